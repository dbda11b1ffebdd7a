// Helpers of the archive writer's tests: archives in temporary files, members from bytes, reading back, streams that fail.
#ifndef TESTS_ZIP_WRITE_ZIPWRITETESTSUPPORT_H
#define TESTS_ZIP_WRITE_ZIPWRITETESTSUPPORT_H

#include "../read/ZipBuilder.h"
#include "../read/ZipReadTestSupport.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Date.h"
#include "zip/platform/FolderItem.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/StringReader.h"
#include "zip/streams/ZipExtraField.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace qmdtest {

inline std::unique_ptr<ZipArchive> OpenArchiveFile(const std::string& path, bool writable, bool mergeDitto = true)
{
    auto archive = std::make_unique<ZipArchive>();
    const FolderItem file(path);
    archive->Open(&file, writable, ZipArchive::EncodedAsUnicode(), false, mergeDitto);
    return archive;
}

// A member of the given bytes, through AddItemByStreams.
inline std::int64_t AddBytes(ZipArchive& archive, std::string_view rawPath, const std::string& data, bool compress,
                             const std::optional<Date>& date = std::nullopt,
                             std::shared_ptr<ZipExtraField> extra = nullptr)
{
    StringReader reader(data);
    return archive.AddItemByStreams(&reader, static_cast<std::int64_t>(data.size()), nullptr, 0, nullptr, rawPath,
                                    std::move(extra), date, compress);
}

// Every member as our reader sees it: raw path to data (or the failure).
using Contents = std::map<std::string, std::string>;

inline Contents ReadBack(ZipArchive& archive)
{
    Contents contents;
    for (std::int64_t i = 1; i <= archive.EntryCount(); ++i) {
        const std::shared_ptr<ZipEntry> entry = archive.Entry(i);
        contents[entry->RawPath()] = entry->IsDirectory() ? std::string() : MemberData(*entry);
    }
    return contents;
}

inline Contents ReadBack(const std::string& path)
{
    std::unique_ptr<ZipArchive> archive = OpenArchiveFile(path, false);
    if (!archive->IsOpen())
        return {{"<not open>", archive->ErrorMessage()}};
    return ReadBack(*archive);
}

inline Contents ReadBackBytes(const std::string& bytes)
{
    std::unique_ptr<ZipArchive> archive = OpenBytes(bytes);
    if (!archive->IsOpen())
        return {{"<not open>", archive->ErrorMessage()}};
    return ReadBack(*archive);
}

// The system's Python: it starts in a tenth of the time a version manager's
// shim takes.
inline std::string Python()
{
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// unzip -t and Python's zipfile (testzip, then every member's bytes) agree
// that the archive holds exactly these members; "" when they do, else what
// went wrong. Folders are listed with empty data. (unzip calls an archive
// without members empty and fails; only Python checks that.)
inline std::string PeersAgree(const std::string& path, const Contents& expected)
{
    if (!expected.empty() && !RunCommand("unzip -tqq '" + path + "' >/dev/null 2>&1"))
        return "unzip -t failed";
    TempFolder temp;
    std::string script = "import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "assert z.testzip() is None\n"
                         "for i in z.infolist():\n"
                         "    sys.stdout.write(i.filename + '\\t' + z.read(i).hex() + '\\n')\n";
    WriteFile(temp / "check.py", script);
    const std::optional<std::string> listing = RunCommand(Python() + " '" + (temp / "check.py") + "' '" + path + "'");
    if (!listing)
        return "Python's zipfile failed";
    std::string wanted;
    for (const auto& [name, data] : expected)
        wanted += name + '\t' + Hex(data) + '\n';
    std::string got;
    std::multimap<std::string, std::string> lines;
    for (const std::string& line : Lines(*listing))
        lines.emplace(line.substr(0, line.find('\t')), line + '\n');
    for (const auto& [name, line] : lines)
        got += line;
    return got == wanted ? std::string() : "Python's zipfile reads:\n" + got + "expected:\n" + wanted;
}

// A stream over memory that keeps its bytes when closed and can refuse
// writes: beyond a length (a full disk), or after some more bytes (a device
// that fails). A refused write changes nothing.
class TestStream : public BinaryStream {
public:
    explicit TestStream(std::string bytes = {}) : BinaryStream(std::move(bytes)) {}

    std::optional<std::uint64_t> capacity;
    std::optional<std::uint64_t> failAfter;
    int refusals = 0;

    bool Write(std::string_view bytes) override
    {
        const bool full = capacity && Position() + bytes.size() > std::max(*capacity, Length());
        const bool broken = failAfter && bytes.size() > *failAfter;
        if (full || broken) {
            ++refusals;
            if (failAfter)
                failAfter = 0;
            return false;
        }
        if (failAfter)
            *failAfter -= bytes.size();
        return BinaryStream::Write(bytes);
    }

    void Close() override
    {
        if (IsOpen())
            mKept = Bytes();
        BinaryStream::Close();
    }

    std::string Bytes()
    {
        if (!IsOpen())
            return mKept;
        const std::uint64_t position = Position();
        SetPosition(0);
        std::string bytes = Read(static_cast<std::int64_t>(Length()));
        SetPosition(position);
        return bytes;
    }

private:
    std::string mKept;
};

// The bytes of a file's local header fields, at a member's offset.
inline std::uint16_t U16At(const std::string& bytes, std::size_t at)
{
    return ByteOrder::LoadLE16(bytes.data() + at);
}

inline std::uint32_t U32At(const std::string& bytes, std::size_t at)
{
    return ByteOrder::LoadLE32(bytes.data() + at);
}

} // namespace qmdtest

#endif // TESTS_ZIP_WRITE_ZIPWRITETESTSUPPORT_H

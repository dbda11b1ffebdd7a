// Helpers of the archive reader's tests: opening built archives from memory or from a file.
#ifndef TESTS_ZIP_READ_ZIPREADTESTSUPPORT_H
#define TESTS_ZIP_READ_ZIPREADTESTSUPPORT_H

#include "ZipBuilder.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/FolderItem.h"
#include "zip/platform/MemoryBlock.h"
#include "zip/read/ZipArchive.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/CRC16.h"
#include "zip/streams/SeqDataOutputStream.h"
#include "zip/streams/ZipProgressNotifier.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace qmdtest {

// An archive opened read-only on the bytes in memory.
inline std::unique_ptr<ZipArchive> OpenBytes(const std::string& bytes, bool mergeDitto = true, bool scan = false)
{
    auto archive = std::make_unique<ZipArchive>();
    archive->Open(std::make_shared<BinaryStream>(bytes), false, nullptr, scan, mergeDitto);
    return archive;
}

inline std::string MemberData(ZipEntry& entry, bool macMetadata = false)
{
    const std::shared_ptr<MemoryBlock> data = entry.Extract(macMetadata);
    return data ? data->ToString() : std::string("<failed: ") + entry.ErrorMessage() + ">";
}

inline mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

inline bool IsLink(const std::string& path)
{
    return S_ISLNK(ModeOf(path));
}

inline std::string LinkTarget(const std::string& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

// A MacBinary II header (III with the signature "mBIN") for a file of the
// given fork lengths.
inline MemoryBlock MacBinaryHeader(std::uint8_t nameLength = 4, std::uint32_t dataLength = 10,
                                   std::uint32_t rsrcLength = 0, const char* signature = nullptr,
                                   std::uint8_t minimumVersion = 129)
{
    MemoryBlock h(128);
    h.SetLittleEndian(false);
    h.SetUInt8Value(1, nameLength);
    h.SetStringValue(2, std::string(nameLength, 'n'));
    h.SetStringValue(65, "TEXTttxt");
    h.SetUInt32Value(83, dataLength);
    h.SetUInt32Value(87, rsrcLength);
    if (signature != nullptr)
        h.SetStringValue(102, signature);
    h.SetUInt8Value(123, minimumVersion);
    h.SetUInt16Value(124, CRC16::CCITT(h, 0, 124));
    return h;
}

// MacBinary data: the header, the data fork and the resource fork, each
// padded to 128 bytes.
inline std::string MacBinaryData(const MemoryBlock& header, const std::string& dataFork, const std::string& rsrcFork)
{
    auto padded = [](std::string s) {
        s.resize((s.size() + 127) / 128 * 128, '\0');
        return s;
    };
    return header.ToString() + padded(dataFork) + padded(rsrcFork);
}

// AppleDouble data of size bytes (at least 26) with these (id, offset,
// length) descriptors; count overrides the number of entries announced.
inline std::string AppleDoubleBytes(const std::vector<std::array<std::uint32_t, 3>>& entries, std::size_t size,
                                    std::uint16_t count = 0)
{
    std::string b(std::max<std::size_t>(size, 26), '\0');
    b.replace(0, 4, std::string("\x00\x05\x16\x07", 4));
    const std::uint16_t n = count != 0 ? count : static_cast<std::uint16_t>(entries.size());
    b[24] = static_cast<char>(n >> 8);
    b[25] = static_cast<char>(n);
    for (std::size_t i = 0; i < entries.size() && 26 + 12 * (i + 1) <= b.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t j = 0; j < 4; ++j)
                b[26 + 12 * i + 4 * k + j] = static_cast<char>(entries[i][k] >> (24 - 8 * j));
    return b;
}

// An output that keeps what it is given and counts what is done to it.
class RecordingStream : public SeqDataOutputStream {
public:
    void ClearError() override {}
    bool Close() override
    {
        ++closes;
        return !failClose;
    }
    bool Flush() override { return true; }
    void GetErrorDescription(std::int64_t& code, std::string& message) override
    {
        code = 0;
        message.clear();
    }
    bool Open() override
    {
        ++opens;
        return !failOpen;
    }
    void PreAllocate(std::uint64_t size) override { preallocated = size; }
    bool Skip(std::uint64_t) override { return true; }
    bool Write(std::string_view bytes) override
    {
        if (failWrite)
            return false;
        data += bytes;
        writes.push_back(bytes.size());
        return true;
    }

    std::string data;
    std::vector<std::size_t> writes;
    std::uint64_t preallocated = 0;
    int opens = 0;
    int closes = 0;
    bool failOpen = false;
    bool failWrite = false;
    bool failClose = false;
};

// A progress receiver that records each report and lets the test answer it.
class ProgressRecorder : public ZipProgressNotifier {
public:
    using Answer = std::function<void(std::size_t call, std::int64_t done, bool& abort)>;
    explicit ProgressRecorder(Answer answer = {}) : mAnswer(std::move(answer)) {}

    void ZipFileError(const FolderItem*, std::int64_t, const std::string&, bool&) override {}
    void ZipFileStarting(const WexFolderItem*, bool&) override {}
    void ZipProgress(const ZipEntry* entry, std::int64_t total, std::int64_t done, bool& abort) override
    {
        entries.push_back(entry);
        calls.emplace_back(total, done);
        if (mAnswer)
            mAnswer(calls.size(), done, abort);
    }

    std::vector<const ZipEntry*> entries;
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;

private:
    Answer mAnswer;
};

} // namespace qmdtest

#endif // TESTS_ZIP_READ_ZIPREADTESTSUPPORT_H

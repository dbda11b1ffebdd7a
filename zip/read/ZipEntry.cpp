// ZipEntry: the public operations on one archive member: accessors, setters, the local extra field and verification.
#include "ZipEntry.h"

#include "ZipArchiveData.h"
#include "ZipReadPrivate.h"

#include "zip/platform/BinaryStream.h"
#include "zip/platform/Exceptions.h"
#include "zip/streams/ZipExtraField.h"

#include <ctime>
#include <limits>

using namespace ZipRead;

ZipEntry::~ZipEntry() = default;

bool ZipEntry::CanExtract() const
{
    const std::int64_t method = CompressionMethod();
    return (method == 0 || method == 8) && !IsEncrypted() && !IsDirectory();
}

std::uint32_t ZipEntry::CompressedSize() const
{
    return header.UInt32Value(kHdrCompressedSize);
}

std::int64_t ZipEntry::CompressionMethod() const
{
    return header.UInt16Value(kHdrMethod);
}

std::uint32_t ZipEntry::ExternalFileAttributes() const
{
    return header.UInt32Value(kHdrExternalAttributes);
}

std::shared_ptr<ZipExtraField> ZipEntry::ExtraField()
{
    const std::shared_ptr<BinaryStream> stream = d->zipStream;
    if (!stream) {
        errmsg = kArchiveIsClosed;
        return nullptr;
    }
    const std::uint64_t position = stream->Position();
    const std::optional<ZipConfig::ShortFileHeader> local =
        ReadLocalHeader(*stream, header.UInt32Value(kHdrLocalHeaderOffset));
    if (!local) {
        stream->SetPosition(position);
        errmsg = kBadLocalHeader;
        return nullptr;
    }
    stream->SetPosition(stream->Position() + local->nameLength);
    auto field = std::make_shared<ZipExtraField>(d, stream->Read(local->extraLength));
    field->Lock();
    stream->SetPosition(position);
    return field;
}

std::shared_ptr<ZipExtraField> ZipEntry::ExtraFieldInCentralDir() const
{
    if (!extra->IsLocked())
        throw RuntimeException();
    return extra;
}

bool ZipEntry::IsEncrypted() const
{
    return (header.UInt16Value(kHdrFlags) & kFlagEncrypted) != 0;
}

bool ZipEntry::IsTextFile() const
{
    return (header.UInt16Value(kHdrInternalAttributes) & 1) != 0;
}

std::string ZipEntry::Name() const
{
    return path.empty() ? std::string() : path.back();
}

std::int64_t ZipEntry::OSMadeBy() const
{
    return header.UInt8Value(kHdrHostSystem);
}

bool ZipEntry::SameRawPath(std::string_view name) const
{
    return d->encodeForZip(name) == zipEncName;
}

void ZipEntry::SetComment(std::string_view comment)
{
    sysEncComment = comment;
    zipEncComment = d->encodeForZip(comment);
    // The header keeps the comment's length in 16 bits.
    if (zipEncComment.size() > std::numeric_limits<std::uint16_t>::max())
        zipEncComment.resize(std::numeric_limits<std::uint16_t>::max());
    d->dirty = true;
}

void ZipEntry::SetExternalFileAttributes(std::int64_t value)
{
    header.SetUInt32Value(kHdrExternalAttributes, static_cast<std::uint32_t>(value));
}

void ZipEntry::SetExtraFieldInCentralDir(std::shared_ptr<ZipExtraField> field)
{
    if (!field)
        field = std::make_shared<ZipExtraField>(d, std::string_view());
    field->Lock();
    extra = std::move(field);
    header.SetUInt16Value(kHdrExtraLength, static_cast<std::uint16_t>(extra->AsData().size()));
    d->dirty = true;
}

void ZipEntry::SetOSMadeBy(std::int64_t value)
{
    header.SetUInt8Value(kHdrHostSystem, static_cast<std::uint8_t>(value));
}

void ZipEntry::SetTextFileFlag(bool isText)
{
    const std::uint16_t attributes = header.UInt16Value(kHdrInternalAttributes);
    header.SetUInt16Value(kHdrInternalAttributes, isText ? attributes | 1 : attributes & ~1);
}

std::uint32_t ZipEntry::Size() const
{
    return header.UInt32Value(kHdrSize);
}

std::optional<Date> ZipEntry::Time() const
{
    const std::uint16_t time = header.UInt16Value(kHdrTime);
    const std::uint16_t date = header.UInt16Value(kHdrDate);
    if (time == 0 && date == 0)
        return std::nullopt;
    Date::Fields fields;
    fields.year = 1980 + (date >> 9);
    fields.month = (date >> 5) & 15;
    fields.day = date & 31;
    fields.hour = time >> 11;
    fields.minute = (time >> 5) & 63;
    fields.second = 2 * (time & 31);
    return Date::FromLocalFields(fields);
}

std::int64_t ZipEntry::UTCOffsetInMinutes() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local.tm_gmtoff / 60;
}

bool ZipEntry::Verify()
{
    try {
        std::optional<MemoryBlock> mbHeader;
        bool aborted = false;
        return z_unzip(nullptr, nullptr, false, false, mbHeader, false, aborted, false);
    } catch (const EndException&) {
        throw;
    } catch (const std::exception&) {
        return Fail(kInternalError);
    }
}

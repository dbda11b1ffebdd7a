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
    // Only methods 0 and 8 (stored and deflated) are readable, and only for an unencrypted member
    // that is not a directory.
    return (method == 0 || method == 8) && !IsEncrypted() && !IsDirectory();
}

std::uint32_t ZipEntry::CompressedSize() const
{
    return HeaderUInt32(kHdrCompressedSize);
}

std::int64_t ZipEntry::CompressionMethod() const
{
    return HeaderUInt16(kHdrMethod);
}

std::uint32_t ZipEntry::ExternalFileAttributes() const
{
    return HeaderUInt32(kHdrExternalAttributes);
}

std::shared_ptr<ZipExtraField> ZipEntry::ExtraField()
{
    const std::shared_ptr<BinaryStream> stream = d->zipStream;
    if (!stream) {
        errmsg = kArchiveIsClosed;
        return nullptr;
    }
    // The stream position is saved so that both the failure path and the success path put it back,
    // leaving any reading the caller has in progress undisturbed.
    const std::uint64_t position = stream->Position();
    const std::optional<ZipConfig::ShortFileHeader> local =
        ReadLocalHeader(*stream, HeaderUInt32(kHdrLocalHeaderOffset));
    if (!local) {
        stream->SetPosition(position);
        errmsg = kBadLocalHeader;
        return nullptr;
    }
    // From where ReadLocalHeader leaves the stream, the name is skipped so the read starts at the
    // extra field.
    stream->SetPosition(stream->Position() + local->nameLength);
    auto field = std::make_shared<ZipExtraField>(d, stream->Read(local->extraLength));
    field->Lock();
    stream->SetPosition(position);
    return field;
}

std::shared_ptr<ZipExtraField> ZipEntry::ExtraFieldInCentralDir() const
{
    // The central extra field is built once from the record's bytes and cached in extra, which is
    // why a const method can fill it.
    if (!extra) {
        extra = std::make_shared<ZipExtraField>(d, record.Extra());
        extra->Lock();
    }
    if (!extra->IsLocked())
        throw RuntimeException();
    return extra;
}

bool ZipEntry::IsEncrypted() const
{
    return (HeaderUInt16(kHdrFlags) & kFlagEncrypted) != 0;
}

bool ZipEntry::IsTextFile() const
{
    return (HeaderUInt16(kHdrInternalAttributes) & 1) != 0;
}

void ZipEntry::GetPath(std::vector<std::string>& components) const
{
    components = z_pathComponents();
}

std::string ZipEntry::Name() const
{
    std::vector<std::string> components = z_pathComponents();
    // A member with no path components has an empty name.
    return components.empty() ? std::string() : std::move(components.back());
}

std::int64_t ZipEntry::OSMadeBy() const
{
    return HeaderUInt8(kHdrHostSystem);
}

bool ZipEntry::SameRawPath(std::string_view name) const
{
    // The text is encoded, then compared with the stored bytes. A character the archive encoding
    // cannot hold may therefore match bytes it was never written as.
    return d->encodeForZip(name) == record.Name();
}

const std::string& ZipEntry::Comment() const
{
    static const std::string none;
    return sysEncComment ? *sysEncComment : none;
}

void ZipEntry::SetComment(std::string_view comment)
{
    // The comment is kept as given, while the stored copy is encoded and capped at 65535 bytes, so
    // Comment still returns the full text after a long comment is cut.
    sysEncComment = std::make_unique<std::string>(comment);
    std::string stored = d->encodeForZip(comment);
    // The header keeps the comment's length in 16 bits.
    if (stored.size() > std::numeric_limits<std::uint16_t>::max())
        stored.resize(std::numeric_limits<std::uint16_t>::max());
    // The record is shared with the other entries read with this one: the
    // entry gets a record of its own.
    record = ZipDirectoryRecord::Make(record.HeaderView(), record.Name(), record.Extra(), stored);
    d->dirty = true;
}

void ZipEntry::SetExternalFileAttributes(std::int64_t value)
{
    z_Header().SetUInt32Value(kHdrExternalAttributes, static_cast<std::uint32_t>(value));
}

void ZipEntry::SetExtraFieldInCentralDir(std::shared_ptr<ZipExtraField> field)
{
    // A null field stands for an empty extra field, so the header's extra length becomes 0.
    if (!field)
        field = std::make_shared<ZipExtraField>(d, std::string_view());
    field->Lock();
    extra = std::move(field);
    z_Header().SetUInt16Value(kHdrExtraLength, static_cast<std::uint16_t>(extra->AsData().size()));
    d->dirty = true;
}

void ZipEntry::SetOSMadeBy(std::int64_t value)
{
    z_Header().SetUInt8Value(kHdrHostSystem, static_cast<std::uint8_t>(value));
}

void ZipEntry::SetTextFileFlag(bool isText)
{
    const std::uint16_t attributes = HeaderUInt16(kHdrInternalAttributes);
    // Only bit 0, the text flag, changes. The other internal attribute bits are kept.
    z_Header().SetUInt16Value(kHdrInternalAttributes, isText ? attributes | 1 : attributes & ~1);
}

std::uint32_t ZipEntry::Size() const
{
    return HeaderUInt32(kHdrSize);
}

std::optional<Date> ZipEntry::Time() const
{
    const std::uint16_t time = HeaderUInt16(kHdrTime);
    const std::uint16_t date = HeaderUInt16(kHdrDate);
    // A date and a time that are both zero mean the member has no time.
    if (time == 0 && date == 0)
        return std::nullopt;
    Date::Fields fields;
    // The year is counted from 1980 in the date's top 7 bits.
    fields.year = 1980 + (date >> 9);
    fields.month = (date >> 5) & 15;
    fields.day = date & 31;
    // Hours sit in bits 11 to 15, minutes in bits 5 to 10, and seconds are stored halved in bits 0
    // to 4: 0x6DAF gives 13:45:30, so an odd second cannot be kept.
    fields.hour = time >> 11;
    fields.minute = (time >> 5) & 63;
    fields.second = 2 * (time & 31);
    return Date::FromLocalFields(fields);
}

std::int64_t ZipEntry::UTCOffsetInMinutes() const
{
    // This is the machine's current offset, not one stored with the member. tm_gmtoff is in
    // seconds, so 3600 gives 60.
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

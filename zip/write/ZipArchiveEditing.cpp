// ZipArchive: editing an archive in memory: removing and replacing entries, fake duplicates, the comment, mark and rollback.
#include "zip/read/ZipArchive.h"

#include "ZipWritePrivate.h"

#include "zip/platform/Exceptions.h"
#include "zip/read/ZipArchiveData.h"
#include "zip/read/ZipEntry.h"
#include "zip/streams/ZipConfig.h"
#include "zip/streams/ZipExtraField.h"

using namespace ZipWrite;

namespace {

constexpr std::string_view kForeignEntry = "The entry belongs to another archive";

} // namespace

std::optional<MemoryBlock> ZipArchiveBase::z_cloneMB(const MemoryBlock& block) const
{
    if (block.Size() < 1)
        return std::nullopt;
    return block;
}

bool ZipArchive::RemoveEntry(std::int64_t index)
{
    if (!writeMode) {
        z_noWriteMsg();
        return false;
    }
    if (!entriesRead)
        throw RuntimeException();
    if (index < 1)
        throw OutOfBoundsException("No archive entry " + std::to_string(index));
    marked = false;
    d->dirty = true;
    if (index > d->EntryCount())
        throw OutOfBoundsException("No archive entry " + std::to_string(index));
    // Its AppleDouble partner, if any, goes with it.
    d->entries_1.erase(d->entries_1.begin() + index);
    return true;
}

// The entry list must never hold none, and every record must describe a
// member of this archive's own file: other entries are refused.
std::shared_ptr<ZipEntry> ZipArchive::ReplaceEntry(std::int64_t index, std::shared_ptr<ZipEntry> entry)
{
    if (!writeMode) {
        z_noWriteMsg();
        return nullptr;
    }
    if (!entriesRead)
        throw RuntimeException();
    if (index < 1)
        throw OutOfBoundsException("No archive entry " + std::to_string(index));
    if (!entry || !entry->z_belongsTo(*d)) {
        errmsg = entry ? kForeignEntry : "no entry reference given";
        return nullptr;
    }
    marked = false;
    d->dirty = true;
    if (index > d->EntryCount())
        throw OutOfBoundsException("No archive entry " + std::to_string(index));
    std::swap(d->entries_1[static_cast<std::size_t>(index)], entry);
    return entry;
}

// The duplicate's record is its source's with bit 3 set, another name and
// perhaps another date: both point at one local header. Its flags otherwise
// stay the source's, the UTF-8 name flag included, since readers compare
// them with that shared header.
std::int64_t ZipArchive::AddFakeDuplicate(const std::shared_ptr<ZipEntry>& source, std::string_view newName,
                                          const std::optional<Date>& date, std::shared_ptr<ZipExtraField> extra)
{
    if (!writeMode) {
        z_noWriteMsg();
        return 0;
    }
    if (!source) {
        errmsg = "no entry reference given";
        return 0;
    }
    if (!source->z_belongsTo(*d)) {
        errmsg = kForeignEntry;
        return 0;
    }
    if (!RoomForOneMoreRecord(*d)) {
        errmsg = kTooManyMembers;
        return 0;
    }
    try {
        std::string name = d->encodeForZip(newName);
        // A sequential output cannot be read back: the member's extra field
        // is taken from its record, which holds the same bytes.
        if (!extra)
            extra = writeSequentially ? source->ExtraFieldInCentralDir() : source->ExtraField();
        const std::string extraBytes = extra ? extra->AsData() : std::string();
        if (name.size() > kMaxField16 || extraBytes.size() > kMaxField16) {
            errmsg = "The member name or extra field is longer than 65,535 bytes";
            return 0;
        }
        MemoryBlock header = z_cloneMB(source->z_Header()).value();
        ZipConfig::LongFileHeader fields;
        fields.SetStringValue(true, header.View());
        fields.nameLength = static_cast<std::uint16_t>(name.size());
        if (date) {
            fields.dosTime = DosTime(*date);
            fields.dosDate = DosDate(*date);
        }
        fields.flags |= kFlagDataDescriptor;
        if (extra)
            extra->Lock();
        fields.extraLength = static_cast<std::uint16_t>(extraBytes.size());
        header.SetStringValue(0, fields.StringValue(true));
        auto duplicate = std::make_shared<ZipEntry>(d, std::move(header), std::move(name), std::move(extra),
                                                    source->z_origEncodedComment());
        d->entries_1.push_back(std::move(duplicate));
        d->dirty = true;
        return d->EntryCount();
    } catch (const EndException&) {
        throw;
    } catch (const std::exception& e) {
        errmsg = "An unexpected error occured while adding a duplicate item: " + ZipConfig::ShortDescription(&e);
        return -1;
    }
}

bool ZipArchive::SetComment(std::string_view comment)
{
    if (!writeMode) {
        z_noWriteMsg();
        return false;
    }
    if (comment.size() > kMaxField16) {
        errmsg = "The archive comment is longer than 65,535 bytes";
        return false;
    }
    comment_ = comment;
    d->dirty = true;
    return true;
}

void ZipArchive::Mark()
{
    markDirStart = startOfDirInArchive;
    markEntries = d->EntryCount();
    marked = true;
}

// Drops every entry added since the mark; the next member or the directory
// is written over their bytes. A sequential output cannot take back what
// went out, so there nothing is rolled back.
bool ZipArchive::Rollback()
{
    const bool possible = marked && !writeSequentially && startOfDirInArchive >= markDirStart
                          && d->EntryCount() >= markEntries;
    if (!possible) {
        marked = false;
        if (writeSequentially)
            errmsg = "An archive written sequentially cannot be rolled back";
        return false;
    }
    startOfDirInArchive = markDirStart;
    d->entries_1.resize(static_cast<std::size_t>(markEntries) + 1);
    d->dirty = true;
    return true;
}

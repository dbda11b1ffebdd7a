// FolderItem: Finder information, type, creator, visibility and resource-fork length, kept in the AppleDouble file.
#include "FolderItem.h"

#include "AppleDoubleFile.h"
#include "ByteOrder.h"

#include <cerrno>
#include <memory>

namespace {

// Offsets into the 32 bytes: type in bytes 0 to 3, creator in 4 to 7, the big-endian Finder flags
// word in 8 and 9.
constexpr std::size_t kTypeOffset = 0;
constexpr std::size_t kCreatorOffset = 4;
constexpr std::size_t kFlagsOffset = 8;
constexpr std::uint16_t kIsInvisible = 0x4000;

} // namespace

bool FolderItem::GetFinderInfo(FinderInfo& info) const
{
    // The buffer is zeroed first, so a failure leaves all zeros for the caller.
    info.fill(0);
    if (!Exists())
        return false;
    // The AppleDouble call's result becomes LastErrorCode; only 0 counts as success.
    mLastErrorCode = AppleDoubleFile::ReadFinderInfo(mPath, info);
    return mLastErrorCode == 0;
}

bool FolderItem::SetFinderInfo(const FinderInfo& info) const
{
    if (!Exists())
        return false;
    mLastErrorCode = AppleDoubleFile::WriteFinderInfo(mPath, info);
    return mLastErrorCode == 0;
}

std::string FolderItem::FinderBytes(std::size_t offset) const
{
    FinderInfo info{};
    // The result is ignored: after any failure the zeroed buffer gives four zero bytes.
    GetFinderInfo(info);
    return std::string(reinterpret_cast<const char*>(info.data()) + offset, 4);
}

bool FolderItem::SetFinderBytes(std::size_t offset, std::string_view bytes) const
{
    FinderInfo info{};
    // Read, change and write back, so the other 28 bytes stay as they were.
    if (!GetFinderInfo(info))
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        info[offset + i] = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
    return SetFinderInfo(info);
}

std::string FolderItem::MacType() const { return FinderBytes(kTypeOffset); }
bool FolderItem::SetMacType(std::string_view type) const { return SetFinderBytes(kTypeOffset, type); }
std::string FolderItem::MacCreator() const { return FinderBytes(kCreatorOffset); }
bool FolderItem::SetMacCreator(std::string_view creator) const { return SetFinderBytes(kCreatorOffset, creator); }

bool FolderItem::Visible() const
{
    // A leading dot hides the item whatever the flags say, and no AppleDouble file is read.
    if (Name().starts_with('.'))
        return false;
    FinderInfo info{};
    GetFinderInfo(info);
    // With no Finder information the flags are 0, so the item is visible.
    return (ByteOrder::LoadBE16(&info[kFlagsOffset]) & kIsInvisible) == 0;
}

bool FolderItem::SetVisible(bool visible) const
{
    FinderInfo info{};
    if (!GetFinderInfo(info))
        return false;
    // A leading "." hides the item already: an item without Finder
    // information gets no AppleDouble file only to say so again.
    if (!visible && info == FinderInfo{} && Name().starts_with('.'))
        return true;
    std::uint16_t flags = ByteOrder::LoadBE16(&info[kFlagsOffset]);
    // Only the invisible bit changes: hiding turns flags 0x0100 into 0x4100.
    flags = visible ? flags & ~kIsInvisible : flags | kIsInvisible;
    ByteOrder::StoreBE16(&info[kFlagsOffset], flags);
    return SetFinderInfo(info);
}

std::uint64_t FolderItem::ResourceForkLength() const
{
    if (!Exists())
        return 0;
    std::unique_ptr<AppleDoubleFile> file;
    const int rc = AppleDoubleFile::Open(mPath, false, file);
    // A missing AppleDouble file is not an error: the length is 0 and LastErrorCode is 0.
    mLastErrorCode = rc == ENOENT ? 0 : rc;
    return file ? file->ForkLength() : 0;
}

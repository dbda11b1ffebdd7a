// FolderItem: a file-system item named by a POSIX path, with the operations the zip component needs.
#ifndef ZIP_PLATFORM_FOLDERITEM_H
#define ZIP_PLATFORM_FOLDERITEM_H

#include "Date.h"
#include "FSRef.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A value: copying an item copies its path. It names a path whether or not
// anything is there; the queries ask the file system each time.
//
// Errors: operations answer False (or an empty value) and leave the errno of
// the failed call in LastErrorCode (0 after a success); none raises.
//
// Mac metadata stand-ins (Linux has none of them):
//  - Finder information (type, creator, Finder flags such as invisible) and
//    the resource fork live in the AppleDouble "._name" file beside the item,
//    as macOS keeps them on volumes without forks (AppleDoubleFile). Deleting
//    or renaming an item takes its AppleDouble file along.
//  - There are no aliases: IsAlias is False and Child resolves nothing.
//  - The creation date can be read (when the file system records it) but
//    not set: SetCreationDate answers False with ENOTSUP.
//  - A locked item is one without write permission.
//
// Not thread-safe for one object; distinct objects may be used anywhere.
class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(std::string nativePath);
    virtual ~FolderItem();
    FolderItem(const FolderItem&) = default;
    FolderItem& operator=(const FolderItem&) = default;

    // The path as given (trailing slashes removed, "/" kept).
    const std::string& NativePath() const noexcept { return mPath; }
    // The last path component; "" for "/" and for an empty item.
    std::string Name() const;
    // The containing folder; an empty item for "/" and for a bare name.
    FolderItem Parent() const;
    // The item called name inside this folder. Without aliases both forms
    // are the same.
    FolderItem Child(std::string_view name) const { return TrueChild(name); }
    FolderItem TrueChild(std::string_view name) const;

    // Whether something is at the path; a symbolic link counts itself, even
    // when its target is missing (lstat).
    virtual bool Exists() const;
    // A folder, or a symbolic link to one (stat follows the link).
    bool IsFolder() const;
    // A symbolic link itself (lstat).
    bool IsSymbolicLink() const;
    bool IsAlias() const { return false; }
    bool IsWriteable() const;
    // Length in bytes: of a file's data, or of a link's target text (lstat);
    // 0 when nothing is there.
    virtual std::uint64_t Length() const;
    // The items of a folder by name order, without "." and ".."; empty for
    // anything else.
    std::vector<FolderItem> Children() const;

    // Makes the folder (mode 0777 less the umask); False when something is
    // already there.
    bool CreateAsFolder() const;
    // Removes a file or a symbolic link itself, or an empty folder, and its
    // AppleDouble file.
    virtual bool Delete();
    // Renames within the same folder; the AppleDouble file follows.
    bool Rename(std::string_view newName);

    std::optional<Date> ModificationDate() const;
    bool SetModificationDate(const Date& date) const;
    std::optional<Date> CreationDate() const;
    bool SetCreationDate(const Date& date) const;

    // Finder information (32 bytes: FInfo then FXInfo, big-endian); all
    // zeros when the item has none.
    using FinderInfo = std::array<std::uint8_t, 32>;
    bool GetFinderInfo(FinderInfo& info) const;
    bool SetFinderInfo(const FinderInfo& info) const;
    // The four-byte Finder type and creator (four zero bytes when unset).
    std::string MacType() const;
    bool SetMacType(std::string_view type) const;
    std::string MacCreator() const;
    bool SetMacCreator(std::string_view creator) const;
    // Hidden by a leading "." in its name or by the Finder's invisible flag.
    bool Visible() const;
    bool SetVisible(bool visible) const;
    bool Locked() const;
    bool SetLocked(bool locked) const;
    std::uint64_t ResourceForkLength() const;

    // A reference for the fork and Finder-information calls; none when
    // nothing is at the path.
    std::optional<FSRef> Reference() const;

    int LastErrorCode() const noexcept { return mLastErrorCode; }
    // Lets the platform layer's own operations report on a const item.
    void SetLastErrorCode(int code) const noexcept { mLastErrorCode = code; }

private:
    bool SetFinderBytes(std::size_t offset, std::string_view bytes) const;
    std::string FinderBytes(std::size_t offset) const;
    bool Report(bool ok) const;

    std::string mPath;
    mutable int mLastErrorCode = 0;
};

#endif // ZIP_PLATFORM_FOLDERITEM_H

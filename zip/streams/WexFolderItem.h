// WexFolderItem: the zip component's file item, with a cached POSIX view (lstat mode, link flag) and link-safe operations.
#ifndef ZIP_STREAMS_WEXFOLDERITEM_H
#define ZIP_STREAMS_WEXFOLDERITEM_H

#include "zip/platform/FSRef.h"
#include "zip/platform/FolderItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The view (mode, link flag, alias flag, path) is refreshed with lstat before
// a query when it is stale; a new item is stale, and CreateSymlink, Delete and
// SetUnixPermissions make it stale again. A failed refresh (nothing at the
// path) leaves it stale, so the next query looks again. Changes made through
// FolderItem's own operations, or by anyone else, do not make it stale.
//
// Every operation reports through LastErrorCode (0 or the errno of the failed
// call) and raises nothing. One thread uses an item at a time.
class WexFolderItem : public FolderItem {
public:
    explicit WexFolderItem(const FolderItem& item);

    // Stale view: refreshes and answers whether lstat succeeded (a dangling
    // link exists). Fresh view: whether stat on the path succeeds (a link is
    // followed), without touching the view or the last error.
    bool Exists() const override;
    bool IsMacAlias() const;
    bool IsSymlink() const;
    // Whether lstat finds a folder: a symbolic link to a folder is a link,
    // never entered or stored as a folder.
    bool IsRealFolder() const;
    // lstat's st_mode: type and permission bits; 0 before any successful
    // refresh.
    std::uint16_t UnixStatMode() const;
    // UnixStatMode AND 0o7777.
    std::uint16_t UnixPermissions() const;
    std::string UnixPath() const;

    // Makes the item a symbolic link to target, byte for byte. Fails with
    // EEXIST when something is already there (it stays untouched), and with
    // EINVAL for a target holding a zero byte, which no link can hold.
    void CreateSymlink(std::string_view target);
    // A symbolic link is removed itself (its target stays; whether that
    // worked shows only through Exists); anything else as FolderItem deletes
    // it. Answers whether the item is gone.
    bool Delete() override;
    // Applies mode AND 0o7777 (a full st_mode may be given). There is no
    // lchmod here: a symbolic link keeps its bits and counts as success.
    void SetUnixPermissions(std::uint16_t mode);

    // The calling thread's errno.
    static int Errno();
    // The item's Finder type (four bytes).
    static std::string GetMacType(const FolderItem& item);
    static void SetMacType(const FolderItem& item, std::string_view type);
    // The reference the fork calls take; none for a missing item (or none
    // given).
    static std::optional<FSRef> FSRefOfFolderItem(const FolderItem* item);
    using FolderItem::NativePath;
    // The item's native path; raises NilObjectException for none.
    static std::string NativePath(const FolderItem* item);
    // The same object (two nones included): True. Exactly one none: False.
    // Otherwise their native paths compared exactly, letter case counting.
    static bool SameFolderItem(const FolderItem* a, const FolderItem* b);

private:
    void Refresh() const;
    void RefreshIfStale() const;

    mutable std::string mPath;
    mutable std::uint16_t mMode = 0;
    mutable bool mIsSymlink = false;
    mutable bool mIsAlias = false;
    mutable bool mNeedsUpdate = true;
};

#endif // ZIP_STREAMS_WEXFOLDERITEM_H

// WexFolderItem: the zip component's file item, with a cached POSIX view (lstat mode, link flag) and link-safe operations.
#include "WexFolderItem.h"

#include "zip/platform/Exceptions.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// fchmodat2 (Linux 6.6) is the one chmod that can refuse to follow a link.
// Older system headers lack its number, which is 452 wherever the shared
// system-call table is used.
#if defined(SYS_fchmodat2)
#define QMD_SYS_FCHMODAT2 SYS_fchmodat2
#elif defined(__linux__)
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__) || defined(__riscv)
#define QMD_SYS_FCHMODAT2 452
#endif
#endif

namespace {

constexpr std::uint16_t kTypeMask = 0xF000;
constexpr std::uint16_t kTypeSymlink = 0xA000;
constexpr std::uint16_t kTypeFolder = 0x4000;
constexpr std::uint16_t kPermissionMask = 07777;

// Applies mode to the item at path itself, never through a symbolic link,
// in one call: 0 or the errno. ENOSYS where neither kernel nor headers have
// fchmodat2 (glibc's own fchmodat with AT_SYMLINK_NOFOLLOW takes four
// system calls instead); a link answers EOPNOTSUPP.
int ChmodItself(const std::string& path, mode_t mode)
{
#ifdef QMD_SYS_FCHMODAT2
    // An older kernel answers ENOSYS once; it is not asked again.
    static std::atomic<bool> missing{false};
    if (!missing.load(std::memory_order_relaxed)) {
        if (::syscall(QMD_SYS_FCHMODAT2, AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0)
            return 0;
        if (errno != ENOSYS)
            return errno;
        missing.store(true, std::memory_order_relaxed);
    }
#else
    (void)path;
    (void)mode;
#endif
    return ENOSYS;
}

} // namespace

WexFolderItem::WexFolderItem(const FolderItem& item) : FolderItem(item) {}

void WexFolderItem::Refresh() const
{
    SetLastErrorCode(0);
    mPath = FolderItem::NativePath();
    struct stat st {};
    if (::lstat(mPath.c_str(), &st) != 0) {
        SetLastErrorCode(errno);
        return;
    }
    mMode = static_cast<std::uint16_t>(st.st_mode);
    mIsSymlink = (mMode & kTypeMask) == kTypeSymlink;
    if (!mIsSymlink)
        mIsAlias = IsAlias();
    mNeedsUpdate = false;
}

void WexFolderItem::RefreshIfStale() const
{
    if (mNeedsUpdate)
        Refresh();
}

bool WexFolderItem::Exists() const
{
    if (mNeedsUpdate) {
        Refresh();
        return !mNeedsUpdate;
    }
    struct stat st {};
    return ::stat(mPath.c_str(), &st) == 0;
}

bool WexFolderItem::IsMacAlias() const
{
    RefreshIfStale();
    return mIsAlias;
}

bool WexFolderItem::IsSymlink() const
{
    RefreshIfStale();
    return mIsSymlink;
}

bool WexFolderItem::IsRealFolder() const
{
    return (UnixStatMode() & kTypeMask) == kTypeFolder;
}

std::uint16_t WexFolderItem::UnixStatMode() const
{
    RefreshIfStale();
    return mMode;
}

std::uint16_t WexFolderItem::UnixPermissions() const
{
    return UnixStatMode() & kPermissionMask;
}

std::string WexFolderItem::UnixPath() const
{
    RefreshIfStale();
    return mPath;
}

void WexFolderItem::CreateSymlink(std::string_view target)
{
    RefreshIfStale();
    const std::string text(target);
    if (text.find('\0') != std::string::npos)
        SetLastErrorCode(EINVAL);
    else
        SetLastErrorCode(::symlink(text.c_str(), mPath.c_str()) == 0 ? 0 : errno);
    mNeedsUpdate = true;
}

bool WexFolderItem::Delete()
{
    bool gone;
    if (IsSymlink())
        gone = ::unlink(mPath.c_str()) == 0;
    else
        gone = FolderItem::Delete();
    mNeedsUpdate = true;
    return gone;
}

void WexFolderItem::SetUnixPermissions(std::uint16_t mode)
{
    const auto bits = static_cast<mode_t>(mode & kPermissionMask);
    if (mNeedsUpdate) {
        // A stale view would be refreshed only to see whether the item is a
        // link: a chmod that never follows one spares that look, and leaves
        // no moment between looking and changing. Any failure (a link among
        // them) goes the long way below, which tells the cases apart.
        mPath = FolderItem::NativePath();
        if (ChmodItself(mPath, bits) == 0) {
            SetLastErrorCode(0);
            return;
        }
    }
    RefreshIfStale();
    // Linux has no lchmod that changes a link's own bits; chmod would follow
    // the link, so a link is left as it is.
    if (IsSymlink())
        SetLastErrorCode(0);
    else
        SetLastErrorCode(::chmod(mPath.c_str(), bits) == 0 ? 0 : errno);
    mNeedsUpdate = true;
}

int WexFolderItem::Errno()
{
    return errno;
}

std::string WexFolderItem::GetMacType(const FolderItem& item)
{
    return item.MacType();
}

void WexFolderItem::SetMacType(const FolderItem& item, std::string_view type)
{
    item.SetMacType(type);
}

std::optional<FSRef> WexFolderItem::FSRefOfFolderItem(const FolderItem* item)
{
    if (item == nullptr)
        return std::nullopt;
    return item->Reference();
}

std::string WexFolderItem::NativePath(const FolderItem* item)
{
    if (item == nullptr)
        throw NilObjectException("WexFolderItem.NativePath of no item");
    return item->NativePath();
}

bool WexFolderItem::SameFolderItem(const FolderItem* a, const FolderItem* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->NativePath() == b->NativePath();
}

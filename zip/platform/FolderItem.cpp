// FolderItem: a file-system item named by a POSIX path, with the operations the zip component needs.
#include "FolderItem.h"

#include "AppleDoubleFile.h"
#include "FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Trailing slashes are stripped so that Name and Parent split on the last real separator; the loop
// stops at one character, so "a/b//" becomes "a/b" and "///" becomes "/".
FolderItem::FolderItem(std::string nativePath) : mPath(std::move(nativePath))
{
    while (mPath.size() > 1 && mPath.back() == '/')
        mPath.pop_back();
}

FolderItem::~FolderItem() = default;

// Stores the errno of the system call just made when it failed, or 0 when it succeeded, and passes
// ok through so each query can wrap its call in one expression; it must run right after that call,
// before anything else can change errno.
bool FolderItem::Report(bool ok) const
{
    mLastErrorCode = ok ? 0 : errno;
    return ok;
}

std::string FolderItem::Name() const
{
    if (mPath == "/")
        return {};
    // For "a/b" rfind finds index 1 and the name is "b"; a bare name without a slash is returned
    // whole.
    const std::size_t slash = mPath.rfind('/');
    return slash == std::string::npos ? mPath : mPath.substr(slash + 1);
}

FolderItem FolderItem::Parent() const
{
    const std::size_t slash = mPath.rfind('/');
    // A bare name has no slash and so no parent; for "a/b" the parent is "a".
    if (mPath == "/" || slash == std::string::npos)
        return FolderItem();
    // For "/a" the slash sits at index 0, so the parent is "/" rather than an empty path.
    return FolderItem(slash == 0 ? std::string("/") : mPath.substr(0, slash));
}

FolderItem FolderItem::TrueChild(std::string_view name) const
{
    std::string path = mPath;
    // No second separator is added after "/", so "/" plus "x" gives "/x"; an empty item plus "x"
    // gives "/x" as well.
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return FolderItem(std::move(path));
}

bool FolderItem::Exists() const
{
    // An empty item answers ENOENT without a system call.
    if (mPath.empty()) {
        mLastErrorCode = ENOENT;
        return false;
    }
    struct stat st {};
    return Report(::lstat(mPath.c_str(), &st) == 0);
}

bool FolderItem::IsFolder() const
{
    struct stat st {};
    // Report runs before the type test, so a plain file answers false with LastErrorCode 0.
    return Report(::stat(mPath.c_str(), &st) == 0) && S_ISDIR(st.st_mode);
}

bool FolderItem::IsSymbolicLink() const
{
    struct stat st {};
    return Report(::lstat(mPath.c_str(), &st) == 0) && S_ISLNK(st.st_mode);
}

bool FolderItem::IsWriteable() const
{
    // AT_EACCESS makes the check use the effective user and group IDs rather than the real ones.
    return Report(::faccessat(AT_FDCWD, mPath.c_str(), W_OK, AT_EACCESS) == 0);
}

std::uint64_t FolderItem::Length() const
{
    struct stat st {};
    // A failed lstat gives 0 with its errno kept, so a 0 length and a missing item differ only in
    // LastErrorCode.
    if (!Report(::lstat(mPath.c_str(), &st) == 0))
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::vector<FolderItem> FolderItem::Children() const
{
    std::vector<std::string> names;
    // The deleter closes the directory on every way out, including an exception from emplace_back.
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(mPath.c_str()), ::closedir);
    // On failure LastErrorCode holds opendir's errno, e.g. ENOTDIR for a file, and the list is
    // empty.
    if (!Report(folder != nullptr))
        return {};
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    // readdir order depends on the file system, so the names are sorted byte by byte; "B" comes
    // before "a".
    std::sort(names.begin(), names.end());
    std::vector<FolderItem> items;
    items.reserve(names.size());
    for (const std::string& name : names)
        items.push_back(TrueChild(name));
    return items;
}

bool FolderItem::CreateAsFolder() const
{
    // mkdir fails with EEXIST when anything, even a dangling link, is already at the path.
    return Report(::mkdir(mPath.c_str(), 0777) == 0);
}

bool FolderItem::Delete()
{
    struct stat st {};
    // lstat, so a link is removed itself: S_ISDIR is false for a link to a folder and unlink is
    // used.
    if (!Report(::lstat(mPath.c_str(), &st) == 0))
        return false;
    const bool folder = S_ISDIR(st.st_mode);
    if (!Report((folder ? ::rmdir(mPath.c_str()) : ::unlink(mPath.c_str())) == 0))
        return false;
    // Only a real AppleDouble file is taken along; anything else under the
    // "._" name is not ours to remove.
    const std::string sidecar = AppleDoubleFile::SidecarPath(mPath);
    if (!sidecar.empty() && AppleDoubleFile::IsAppleDouble(sidecar))
        ::unlink(sidecar.c_str());
    // The result reflects the item's own removal; the AppleDouble step does not change it.
    mLastErrorCode = 0;
    return true;
}

bool FolderItem::Rename(std::string_view newName)
{
    // An empty name, ".", "..", or one holding '/' would leave the folder or name another entry,
    // and an item with no name ("/" or empty) cannot be renamed; each case gives EINVAL.
    if (newName.empty() || newName == "." || newName == ".." || newName.find('/') != std::string_view::npos
        || Name().empty()) {
        mLastErrorCode = EINVAL;
        return false;
    }
    const FolderItem parent = Parent();
    // A bare name has an empty parent, so the target is the new bare name, relative to the working
    // directory.
    const FolderItem target = parent.mPath.empty() ? FolderItem(std::string(newName)) : parent.TrueChild(newName);
    // RENAME_NOREPLACE makes the call fail with EEXIST instead of replacing an existing target.
    if (!Report(::renameat2(AT_FDCWD, mPath.c_str(), AT_FDCWD, target.mPath.c_str(), RENAME_NOREPLACE) == 0))
        return false;
    // The sidecar path is taken from the old path, after the item itself has moved; its move does
    // not affect the result.
    const std::string sidecar = AppleDoubleFile::SidecarPath(mPath);
    if (!sidecar.empty() && AppleDoubleFile::IsAppleDouble(sidecar))
        ::renameat2(AT_FDCWD, sidecar.c_str(), AT_FDCWD, AppleDoubleFile::SidecarPath(target.mPath).c_str(),
                    RENAME_NOREPLACE);
    // Only a successful rename moves the object to the new path; on failure it still names the old
    // one.
    mPath = target.mPath;
    mLastErrorCode = 0;
    return true;
}

std::optional<Date> FolderItem::ModificationDate() const
{
    struct stat st {};
    if (!Report(::lstat(mPath.c_str(), &st) == 0))
        return std::nullopt;
    // Only whole seconds are kept; the nanoseconds are dropped.
    return Date::FromUnixSeconds(st.st_mtim.tv_sec);
}

bool FolderItem::SetModificationDate(const Date& date) const
{
    // AT_SYMLINK_NOFOLLOW: a link gets its own date; its target is not touched.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(date.UnixSeconds()), 0}};
    // UTIME_OMIT leaves the access time as it is; the new modification time gets zero nanoseconds.
    return Report(::utimensat(AT_FDCWD, mPath.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0);
}

std::optional<Date> FolderItem::CreationDate() const
{
    struct statx stx {};
    if (!Report(::statx(AT_FDCWD, mPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &stx) == 0))
        return std::nullopt;
    // statx can succeed without a birth time when the file system records none; the answer is then
    // empty with LastErrorCode 0.
    if ((stx.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    return Date::FromUnixSeconds(stx.stx_btime.tv_sec);
}

bool FolderItem::SetCreationDate(const Date&) const
{
    // No system call is made; every call fails the same way.
    mLastErrorCode = ENOTSUP;
    return false;
}

bool FolderItem::Locked() const
{
    struct stat st {};
    // Locked means no write bit for owner, group or others: 0444 is locked, 0644 is not.
    return Report(::lstat(mPath.c_str(), &st) == 0) && (st.st_mode & 0222) == 0;
}

bool FolderItem::SetLocked(bool locked) const
{
    struct stat st {};
    if (!Report(::lstat(mPath.c_str(), &st) == 0))
        return false;
    // chmod follows links, so changing a link would change its target; links are refused with
    // ENOTSUP.
    if (S_ISLNK(st.st_mode)) {
        mLastErrorCode = ENOTSUP;
        return false;
    }
    // Locking clears every write bit and keeps the set-id and sticky bits (0664 becomes 0444);
    // unlocking adds only the owner's write bit (0444 becomes 0644).
    const mode_t mode = locked ? (st.st_mode & 07555) : (st.st_mode & 07777) | 0200;
    return Report(::chmod(mPath.c_str(), mode) == 0);
}

std::optional<FSRef> FolderItem::Reference() const
{
    // Exists leaves its errno in LastErrorCode; the reference carries only the path.
    if (!Exists())
        return std::nullopt;
    return FSRef{mPath};
}

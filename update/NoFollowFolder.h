// NoFollowFolder: a folder of the library opened from its root one name at a time, never through a symbolic link.
#ifndef UPDATE_NOFOLLOWFOLDER_H
#define UPDATE_NOFOLLOWFOLDER_H

#include "zip/platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the install stage writes or deletes in the product folder it reaches
// through one of these: the folder stays open while the work is done, so no
// link planted or swapped in on the way afterwards can redirect a write or a
// deletion out of the library. The root itself may be a link (the user may
// keep the library on another disk); nothing below it is followed.
//
// Names and components are texts as DiskPath reads names of the file
// system: each reaches the very bytes it was read from, also where they are
// not UTF-8.
//
// Errors are errno values. Any thread; one object per thread.
class NoFollowFolder {
public:
    // What is done where a folder on the way is missing.
    enum class Missing {
        Fail, // ENOENT
        Make, // it is made (mode 0777 less the umask)
        // A folder standing there under another letter case takes the
        // wanted spelling (FolderSpelling; a link so spelled is ELOOP), and
        // only where there is none is it made.
        MakeOrRespell,
    };

    // The folder named by components below the folder open on rootFd (a
    // second descriptor of that folder itself when components is empty).
    // Nothing but rootFd is looked up by a path, so whatever happens to the
    // paths that lead to it, the folder is found inside that very folder.
    // Fails with ELOOP when a component is a symbolic link, ENOTDIR when it
    // is anything else but a folder, ENOENT when it is missing and missing
    // is Fail, and EINVAL for a component that is empty, ".", "..", or holds
    // "/" or NUL.
    static std::optional<NoFollowFolder> below(int rootFd, const QStringList& components, Missing missing, int& error);
    // The same below the folder that the path root leads to. With create, a
    // missing folder on the way is made.
    static std::optional<NoFollowFolder> open(const QString& root, const QStringList& components, bool create,
                                              int& error);
    // The folder open on folder (a descriptor opened with O_DIRECTORY).
    static NoFollowFolder adopt(FileDescriptor folder) { return NoFollowFolder(std::move(folder)); }

    int fd() const { return m_fd.Get(); }

    // The regular file called name, opened for reading; a link is not
    // followed (ELOOP) and anything but a regular file is refused (EINVAL).
    FileDescriptor openFile(const QString& name, int& error) const;
    // Its whole content when it holds at most limit bytes (EFBIG beyond).
    std::optional<QByteArray> readFile(const QString& name, qint64 limit, int& error) const;

    // Removes the file (or the link itself) called name; never a folder.
    // 0, or the errno of the failure (ENOENT when nothing is there).
    int removeFile(const QString& name) const;

    // Whether name is a valid single component: not empty, ".", "..", and
    // holding neither "/" nor NUL.
    static bool isPlainName(const QString& name);

    // Whether the library's files can be written here at all: 0 when the
    // user may enter and write this folder (it is open to read), else the
    // errno of what refuses: EACCES, EPERM (an immutable folder), EROFS.
    int usable() const;

    // Whether the library's files can be written in root at all: 0 when
    // root is a folder (or a link to one) that the user may enter, read and
    // write; else the errno of what refuses: ENOENT, ENOTDIR, EACCES, EPERM
    // (an immutable folder), EROFS.
    static int usableRoot(const QString& root);

    // A folder on the way that refuses the user: the number of components
    // that name it (0: root itself, or a folder above it), and whether it
    // cannot even be entered or read (then nothing below it can be reached)
    // or only not written (nothing can be made or removed in it; a folder of
    // the user's below it still can).
    struct Refusal {
        qsizetype depth = 0;
        bool entry = false;
    };
    // Once a write or deletion below root failed with permission denied
    // (EACCES), which folder refused it: the first one on the way to the
    // folder components name that cannot be entered or read, else the one
    // that had to make the first missing folder on the way, else that
    // folder itself, when it does not let the user write. None when each of
    // them lets the user in and write: the refusal was one file's own.
    static std::optional<Refusal> refusal(const QString& root, const QStringList& components);

private:
    explicit NoFollowFolder(FileDescriptor fd) : m_fd(std::move(fd)) {}

    FileDescriptor m_fd;
};

#endif // UPDATE_NOFOLLOWFOLDER_H

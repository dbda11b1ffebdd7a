// Helpers shared inside update/: zip file items of paths, errno texts, folder flags, reads of regular files, and the tests' failing file.
#ifndef UPDATE_UPDATEPRIVATE_H
#define UPDATE_UPDATEPRIVATE_H

#include "zip/platform/FileDescriptor.h"
#include "zip/platform/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

#include <fcntl.h>

namespace UpdatePrivate {

// A folder opened to list it or to reach what is in it through its
// descriptor, never through a symbolic link.
inline constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The message shown for an archive without members, which the zip component
// leaves to its caller (its Entry(1) raises).
inline constexpr char kArchiveHasNoMember[] = "The archive has no member";

// The zip component's file item of a path, and back.
FolderItem zipItem(const QString& path);
QString pathOf(const FolderItem& item);
// The zip component's English messages are UTF-8.
QString zipMessage(const std::string& message);

// The value of a hexadecimal digit, either case; -1 for anything else.
int hexValue(char16_t c);

// The system's text for errno error: "Permission denied".
QString systemMessage(int error);
// The same as a message's suffix: " (Permission denied)".
QString reason(int error);
// The same naming the folder that refused: " (/path/to/folder: Permission
// denied)".
QString reason(const QString& folder, int error);

// The bytes of the regular file at path (a symbolic link is not followed)
// when it holds at most limit bytes; none otherwise or on any failure.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit);

// The entry name of the folder open on folderFd, opened to read when it is a
// regular file owned by this user; invalid otherwise. No link is followed,
// and nothing that is not a regular file (a pipe, a device) is opened.
FileDescriptor openOwnRegularFile(int folderFd, const char* name);

// A file that one bad sector keeps from being written or removed, which no
// file system here makes for a test: from this call on, every write of a
// new copy of a file called name (FileReplacement) and every removal of one
// (NoFollowFolder::removeFile) fails with error; none with an empty name.
// Only while no work that writes runs.
void failFileForTesting(const QByteArray& name, int error);
// The errno a write or removal of the file called name fails with: 0 unless
// a test named it.
int failureForTesting(const QByteArray& name);

} // namespace UpdatePrivate

#endif // UPDATE_UPDATEPRIVATE_H

// FileReplacement: a new copy of a file written beside it under a hidden name and renamed over it in one step.
#ifndef UPDATE_FILEREPLACEMENT_H
#define UPDATE_FILEREPLACEMENT_H

#include "zip/platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include <sys/types.h>

// Whoever reads the file sees the old copy or the whole new one, never a
// part: the new copy goes into ".NAME.new-XXXXXX" in the same folder
// (created exclusively, never through a link; the local scan passes over
// names that begin with "."), and only commit() renames it over NAME. A
// replacement dropped without commit() removes its file, so a failure
// leaves the old copy as it was. Should the program be killed in between,
// the hidden file stays and the old copy is untouched; a later run's scan
// removes it (removeAbandonedCopies) by the marker it carries, never by its
// name alone: the extended attribute kMarkerName with kMarkerValue, set on
// the new file right after its exclusive creation, before its first byte,
// and taken off just before commit() renames it, so an installed file
// carries nothing of it. Where the file system refuses the attribute (user
// extended attributes not supported, ENOTSUP) the copy is written without
// it and nothing fails for that; only, should the run be killed there, its
// hidden file is never swept and stays, harmless, beside the file.
//
// The folder is borrowed as a descriptor (NoFollowFolder) and must stay
// open. Errors are errno values: the first failure sticks, and commit()
// then refuses. Any thread; one object per thread.
class FileReplacement {
public:
    // The marker of a new copy not yet put in place.
    static constexpr char kMarkerName[] = "user.quillmandrel.new-copy";
    static constexpr char kMarkerValue[] = "a new copy not yet in place";

    // mode: the new file's permissions (less the umask).
    FileReplacement(int folderFd, const QString& name, mode_t mode = 0644);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // 0 while nothing has failed.
    int error() const { return m_error; }

    bool write(const void* data, std::size_t size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), std::size_t(bytes.size())); }
    // Everything left to read from sourceFd. A failed read sets error() too.
    bool copyFrom(int sourceFd);
    // The bytes written so far.
    std::uint64_t written() const { return m_written; }

    // Takes what was written to the disk (fsync), so that a check made
    // right before commit() comes as near the rename as it can.
    bool sync();

    // Closes the new copy (after fsync when sync is set, so the rename never
    // reaches the disk before the data) and renames it over NAME, which may
    // be missing, a file or a link (a link is replaced, not followed). A
    // folder standing at NAME is not replaced. False, with error() set and
    // the new copy removed, on any failure.
    bool commit(bool sync);

    // Whether name is one this class gives a new copy: ".NAME.new-" or, for
    // a name too long to take it, ".new-", then six lower-case letters or
    // digits.
    static bool isNewCopyName(const QByteArray& name);
    // Removes the new copies that runs killed before their commit left below
    // root: regular files of such a name, owned by this user and carrying
    // the marker, in root and every folder below it that the local scan
    // walks (none whose name begins with "."). Nothing else is removed: not
    // a file of the user's that only has such a name, not another user's
    // copy, not a link of such a name nor what it points to. No folder is
    // entered through a link (root itself may be one), and nothing is
    // reported. Any thread.
    static void removeAbandonedCopies(const QString& root);

private:
    void discard();

    int m_folder;
    QByteArray m_name;
    QByteArray m_hiddenName;
    FileDescriptor m_fd;
    std::uint64_t m_written = 0;
    int m_error = 0;
    bool m_marked = false; // the new copy carries the marker
    bool m_committed = false;
};

#endif // UPDATE_FILEREPLACEMENT_H

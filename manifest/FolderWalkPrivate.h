// Listing and walking folders, following symbolic links only when asked (private to manifest/).
#ifndef MANIFEST_FOLDERWALKPRIVATE_H
#define MANIFEST_FOLDERWALKPRIVATE_H

#include <QByteArray>

#include <atomic>
#include <functional>
#include <vector>

namespace FolderWalk {

// What an entry is itself; a link is never resolved. Unlisted: a folder
// whose entries could not be read.
enum class Type { Folder, Link, File, Other, Unlisted };

struct Entry {
    QByteArray name; // the name as the file system holds it
    Type type = Type::Other;
};

// The entries of the folder open on dirFd (or at path), "." and ".." left
// out, sorted by their names' bytes so that every run sees one order. An
// unreadable folder gives no entries (one that fails midway, those read so
// far), and false in listed when given.
std::vector<Entry> list(int dirFd, bool* listed = nullptr);
std::vector<Entry> list(const QByteArray& path, bool* listed = nullptr);

// Walks the tree below root, last entry first in each folder, depth first.
// Names beginning with "." are left out, and everything below such a folder.
// Folders (never links to folders) are entered; visit gets every other entry
// with its path relative to root ("a/b/c.obj"), and so does a folder whose
// entries cannot be read, as Unlisted (the root as ""). The walk ends early,
// giving false, once cancel is set; no folder is held open while visit runs.
bool walk(const QByteArray& root, const std::function<void(const QByteArray& relativePath, Type type)>& visit,
          const std::atomic_bool* cancel);

// As walk, but a symbolic link to a folder is entered as the folder, for
// reading only (the DSF scan: scenery packages are often links). Each folder
// is entered once, known by its device and inode, so a link cycle ends and a
// folder reached two ways is walked once. Links to files, dangling links and
// the rest reach visit as in walk.
bool walkFollowingLinks(const QByteArray& root,
                        const std::function<void(const QByteArray& relativePath, Type type)>& visit,
                        const std::atomic_bool* cancel);

} // namespace FolderWalk

#endif // MANIFEST_FOLDERWALKPRIVATE_H

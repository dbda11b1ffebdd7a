// TemporaryFolder: the run's own private folder for downloads and extracted files.
#ifndef UPDATE_TEMPORARYFOLDER_H
#define UPDATE_TEMPORARYFOLDER_H

#include "zip/platform/FileDescriptor.h"

#include <QString>

#include <optional>

// Made in the platform's temporary folder with mode 0700 when the object is
// made, and removed with everything in it when the object goes (the program
// quits). Nobody else can read what is downloaded into it or plant anything
// there. Removal never follows a symbolic link found inside and never leaves
// the folder's own mount (FolderEmptying): a disk or a folder mounted inside
// is left as it is, with the folders that hold it and the marker, and a
// folder that is itself a mount point is not emptied. While the
// object lives the folder is locked (flock), which tells other runs it is in
// use; the lock goes with the process however it ends, so the folder of a
// run that was killed is known as stale (removeStaleFolders) whatever
// process has its number since. Right after the lock is taken, and before
// anything else goes in, the folder is given its marker (kMarkerName), the
// proof that it is a run's own: a folder without it is never swept, whatever
// its name. One per run; user-interface thread.
class TemporaryFolder {
public:
    // The marker: a regular file of this name, with a text of the class's
    // own, in each run's folder.
    static constexpr char kMarkerName[] = ".quillmandrel-installer-run";

    // base: the folder to make it in; the platform's temporary folder when
    // empty.
    explicit TemporaryFolder(const QString& base = {});
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // False when the folder could not be made; every path below is then
    // none.
    bool isValid() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }

    // A path in the folder that no file of this run has had: "stem-N".
    // Nothing is created; open it exclusively.
    std::optional<QString> newFilePath(const QString& stem);
    // A new empty folder in it ("stem-XXXXXX", mode 0700).
    std::optional<QString> newFolder(const QString& stem);
    // Removes a folder that newFolder gave, with everything in it, never
    // through a link nor on another mount.
    void removeFolder(const QString& folder);

    // Removes, beside own (a run's folder, left alone), the folders of runs
    // that have ended: folders of this class's naming ("quillmandrel-
    // installer-" and six letters or digits), owned by this user, that hold
    // the marker (a regular file owned by this user with the marker's text;
    // never reached through a link) and whose lock can be taken. Anything
    // else is left alone: a link of such a name, a folder of the user's that
    // only has such a name, a marker that is a link, another user's or
    // cannot be read. Nothing is followed through a link, and a folder is
    // removed as at the end of a run: what stays on another mount keeps the
    // folder and its marker, for a later sweep. True when a folder another
    // live run holds stands there. Any thread.
    static bool removeStaleFolders(const QString& own);

private:
    QString m_path;
    FileDescriptor m_lock; // the folder, open and locked while the run lives
    unsigned m_counter = 0;
};

#endif // UPDATE_TEMPORARYFOLDER_H

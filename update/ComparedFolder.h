// ComparedFolder: the product folder the comparison read, known by where it is and found there again before every change.
#ifndef UPDATE_COMPAREDFOLDER_H
#define UPDATE_COMPAREDFOLDER_H

#include "update/NoFollowFolder.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

#include <sys/types.h>

// The comparison's lists hold for the folder the local scan read and for no
// other. A disk unmounted (or pulled), the folder deleted, moved or replaced
// by another folder or a link, or a disk mounted over it leaves its path
// leading elsewhere: a write there would land where X-Plane never looks (an
// empty mount point on the system disk, filling it), and a deletion would
// remove files the comparison never saw. So the scan records where the path
// leads as it starts to read (device, inode and mount), and from the
// comparison to the library definition every change first finds the path
// leading there still, then works inside the folder it found. A folder
// made anew in the same place is another, though it may get the inode of
// the folder deleted before it: its time of birth tells them apart where
// the file system records one. Links on the way are followed: a product folder or "Custom Scenery" kept on another
// disk through a link that stays in place leads where it led.
//
// Where the scan found no product folder (it went after the set-up), the
// folder that holds it ("Custom Scenery") is recorded instead: open() makes
// the product folder there, never where anything stands already, and
// records the new folder from then on.
//
// A value, cheap to copy; any thread, one object per thread.
class ComparedFolder {
public:
    // Which folder one is: device and inode; the mount, since a disk
    // unmounted and another mounted may give the new root the old one's
    // device and inode; its birth, where the file system records it.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        std::uint64_t mount = 0;
        std::optional<std::pair<std::int64_t, std::uint32_t>> birth; // seconds, nanoseconds

        friend bool operator==(const Identity&, const Identity&) = default;
    };

    // What the path is found to lead to.
    enum class Found {
        Same,    // the folder recorded (or made just now where none was)
        Changed, // another folder or none: the comparison never read it
        Refused, // the folder recorded, which refuses the user
    };

    // Nothing recorded for path (none given, or the scan saw it change
    // while it read): never found again.
    ComparedFolder() = default;
    explicit ComparedFolder(QString path);

    // Where path leads now: the product folder, else the folder that holds
    // it, else nothing.
    static ComparedFolder record(const QString& path);

    const QString& path() const { return m_path; }

    // Opens the folder through its path, when the path leads to the folder
    // recorded: Same, with folder open. Where the folder that holds it was
    // recorded, with make the product folder is made in that folder now
    // (Same; without make, Changed). Changed also when a folder stands there
    // now, made by another hand. Refused, with error the errno, when the
    // folder recorded cannot be entered, read or written (EACCES, EPERM for
    // an immutable folder, EROFS; where it could be opened to read, folder
    // holds it all the same), or the product folder cannot be made (EACCES,
    // EPERM, EROFS; ENOTDIR for a file in its place, ENOENT for a link to
    // nothing).
    Found open(bool make, std::optional<NoFollowFolder>& folder, int& error);

    // Whether the path still leads to the folder recorded: one statx, for
    // the moment before a deletion, a request or a file put in place.
    bool holds() const;

    // The same path, recorded alike.
    bool operator==(const ComparedFolder& other) const;

private:
    enum class Kind { Nothing, Folder, Parent };

    QString m_path;
    Kind m_kind = Kind::Nothing;
    Identity m_identity;
};

#endif // UPDATE_COMPAREDFOLDER_H

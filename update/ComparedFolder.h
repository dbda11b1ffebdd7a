// ComparedFolder: the product folder the comparison read, held from the scan and found again through its path before every change.
#ifndef UPDATE_COMPAREDFOLDER_H
#define UPDATE_COMPAREDFOLDER_H

#include "update/NoFollowFolder.h"

#include <QString>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class FileDescriptor;

// The comparison's lists hold for the folder the local scan read and for no
// other. A disk unmounted (or pulled), the folder deleted, moved or replaced
// by another folder or a link, or a disk mounted over it leaves its path
// leading elsewhere: a write there would land where X-Plane never looks (an
// empty mount point on the system disk, filling it), and a deletion would
// remove files the comparison never saw. So the scan holds the folder its
// path leads to as it starts to read (a descriptor that only names it), and
// from the comparison to the library definition every change first finds
// the path leading to that very folder still, then works inside the folder
// it found. Links on the way are followed: a product folder or "Custom
// Scenery" kept on another disk through a link that stays in place leads
// where it led.
//
// What the path leads to and the folder held are looked at together, by
// device, inode and mount: the numbers a file system gives a folder may
// change while nobody holds it (exFAT and FAT number a folder afresh each
// time the kernel has dropped it from memory), but not while it is held;
// overlayfs keeps them when it copies a folder up; and none of them, nor the
// mount's id, goes to another folder or disk while this one is held, since a
// folder deleted, or a disk pulled, stays for its holder.
//
// A disk that fails every access (pulled without being unmounted, dying, a
// FUSE file system whose process is gone) is not a folder changed: while the
// system still answers for the folder from what it keeps in memory, it is
// found as ever, and once it must ask the disk, the path cannot be looked up
// and the folder held cannot be looked at (diskFails). That is told apart
// (Failing, with the system's errno), so that the user learns that the disk
// fails, not that the folder changed.
//
// Holding the folder keeps its disk from being unmounted plainly (the system
// answers that it is busy), as for any program working in a folder. The
// hold goes with the last copy of the value, or with release(): the engine
// lets it go once the library definition is written, at a new scan, and when
// it goes.
//
// Where the scan found no product folder (it went after the set-up), the
// folder that holds it ("Custom Scenery") is held instead: open() makes the
// product folder in it, never where anything stands already, once its path
// is found leading there, and holds the new folder from then on.
//
// A value, cheap to copy: the copies share the hold. Any thread, one object
// per thread.
class ComparedFolder {
public:
    // What the path is found to lead to.
    enum class Found {
        Same,    // the folder recorded (or made just now where none was)
        Changed, // another folder or none: the comparison never read it
        Refused, // the folder recorded, which refuses the user
        Failing, // the path, or the folder recorded, cannot be looked at: its disk fails
    };

    // Whether errno error is one of a disk that fails every access: an
    // input/output error (a disk pulled without being unmounted, or dying),
    // or a FUSE file system whose process is gone (ENOTCONN).
    static bool diskFails(int error) { return error == EIO || error == ENOTCONN; }

    // Nothing recorded for path (none given, or the scan saw it change
    // while it read): never found again.
    ComparedFolder() = default;
    explicit ComparedFolder(QString path);

    // The folder path leads to now, held: the product folder, else the
    // folder that holds it, else nothing.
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
    // nothing). Failing, with error the errno, when the path, the folder
    // recorded or the folder made cannot be had since their disk fails
    // (diskFails); folder is then none.
    Found open(bool make, std::optional<NoFollowFolder>& folder, int& error);

    // Whether the path still leads to the folder recorded: a statx of each,
    // for the moment before a deletion, a request or a file put in place.
    // Same; Changed when it leads to another folder or to none (ENOENT,
    // ENOTDIR, ELOOP...), or when the product folder was missing at the scan
    // and has not been made; Failing, with error the errno, when the path
    // cannot be looked up, or the folder recorded looked at, since the disk
    // fails (diskFails), unless the path leads to a folder of another disk
    // (Changed). error is 0 but for Failing.
    Found holds(int& error) const;

    // Lets the folder go: nothing recorded from now on (the path stays).
    // The other copies keep it until they go too.
    void release();

    // The same path, recorded alike: the same folder held.
    bool operator==(const ComparedFolder& other) const;

private:
    enum class Kind { Nothing, Folder, Parent };

    // open() but for the folder of a failing disk, found as refusing.
    Found openFolder(bool make, std::optional<NoFollowFolder>& folder, int& error);

    // Holds the folder open on held from now on, and records its disk.
    void hold(FileDescriptor held);

    QString m_path;
    Kind m_kind = Kind::Nothing;
    // The folder recorded, shared by the copies and closed with the last.
    std::shared_ptr<const FileDescriptor> m_held;
    // The disk it was on when it was held, device and mount id, which stay
    // its own while it is held: a path found leading to another disk leads
    // to another folder, even once the folder held cannot be looked at.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_disk;
};

#endif // UPDATE_COMPAREDFOLDER_H

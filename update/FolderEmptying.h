// FolderEmptying: what a folder holds removed without leaving the folder's own mount or following a link.
#ifndef UPDATE_FOLDEREMPTYING_H
#define UPDATE_FOLDEREMPTYING_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// The emptying of an older product folder and of the run's temporary folder
// (its own at the end, and those of killed runs). A folder mounted inside
// (another disk, or a folder of anywhere mounted there, bind mounts of the
// same disk too) is another mount: it is never entered nor changed, and it
// stays with the folders that hold it. Works on the calling thread with
// plain file-system calls; what cannot be removed stays, and nothing is
// reported beyond Emptied.
namespace FolderEmptying {

// Where an item is. Device and inode tell it from every other item; the
// mount tells a folder mounted inside another (a bind mount of the same disk
// too) from that other folder's own content.
struct Place {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t mount = 0; // 0 where the system does not tell
    mode_t type = 0;         // S_IFDIR, S_IFLNK, ...
    mode_t permissions = 0;  // the mode's permission bits (07777)

    bool operator==(const Place& other) const { return device == other.device && inode == other.inode; }
    // Whether other lies on this one's mount (without a mount's id, on its
    // device).
    bool sameMount(const Place& other) const
    {
        return device == other.device && (mount == 0 || other.mount == 0 || mount == other.mount);
    }
};

// The place of path, taken from dirFd as statx takes it (flags:
// AT_SYMLINK_NOFOLLOW, AT_EMPTY_PATH for the folder open on dirFd itself).
std::optional<Place> placeOf(int dirFd, const char* path, int flags);

struct Entry {
    std::string name;
    bool folder = false; // a folder itself, never a link to one
};

// The entries of the folder open on dirFd, "." and ".." left out, in the
// order of their names' bytes. An unreadable folder gives none.
std::vector<Entry> entriesOf(int dirFd);

enum class Emptied {
    All,     // nothing is left
    Kept,    // something was left (a folder it may not enter, with the
             // folders that hold it; with goOnPastFailures, an entry that
             // could not be removed)
    Stopped, // an entry could not be removed: it and the entries after it
             // stay
};

// How a folder is emptied.
struct Rules {
    // The folder emptied; nothing off its mount is entered.
    Place top;
    // A folder never entered nor removed, wherever it is met (the product
    // folder, when an older folder holds it).
    std::optional<Place> spared;
    // A folder on top's mount whose owner lacks read, write or search
    // permission on it (as an extracted archive may leave one) is given them
    // before it is emptied, and its mode back when something in it stays.
    bool makeFoldersWritable = false;
    // An entry that cannot be removed is passed by and the others still go
    // (Kept); otherwise the emptying stops there (Stopped).
    bool goOnPastFailures = false;
    // An entry of top itself removed after all others, and only once they
    // are all gone (a marker that must stay while the folder does).
    const char* removedLast = nullptr;

    // Whether emptying may enter the folder at place: only one on top's
    // mount that is not the spared folder.
    bool mayEnter(const std::optional<Place>& place) const;
};

// Empties the folder open on dirFd (rules.top; dirFd stays open and its
// owner's). Every step goes through an open descriptor and O_NOFOLLOW, so a
// link is removed as a link and a folder swapped for a link while we work is
// never entered; a folder it may not enter is left whole, with its mode.
Emptied empty(int dirFd, const Rules& rules);

} // namespace FolderEmptying

#endif // UPDATE_FOLDEREMPTYING_H

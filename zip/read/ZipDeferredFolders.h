// ZipDeferredFolders: extraction of several members, whose folders get their own permissions and dates once the members below them are in.
#ifndef ZIP_READ_ZIPDEFERREDFOLDERS_H
#define ZIP_READ_ZIPDEFERREDFOLDERS_H

#include "zip/platform/Date.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class FolderItem;
class ZipEntry;

// Extracting members one after another, a folder member's permissions would
// shut out the members below it (nothing can be written into a folder of mode
// 0555), and its date would give way to the time of every member written into
// it afterwards. Extracted through this object, a folder member's folder stays
// open to its owner (read, write and search) and its permissions and dates
// wait for Finish, which applies them deepest folder first, as unzip does.
// Everything else is ZipEntry::Extract with a destination alone; extracting
// one member by itself needs none of this.
//
// Finish runs at the latest when the object goes away. A folder's permissions
// and dates are set without following a symbolic link. One thread at a time;
// the entries may come from several archives.
class ZipDeferredFolders {
public:
    ZipDeferredFolders();
    // Finishes the folders still waiting.
    ~ZipDeferredFolders();
    ZipDeferredFolders(const ZipDeferredFolders&) = delete;
    ZipDeferredFolders& operator=(const ZipDeferredFolders&) = delete;

    // ZipEntry::Extract(destination) with the folder's permissions and dates
    // held back: the same result and ErrorMessage.
    bool Extract(ZipEntry& entry, const FolderItem& destination);
    // Gives each folder held back its permissions and, when its member had
    // one, its date, deepest folders first; then forgets them.
    void Finish();

private:
    friend class ZipEntry;

    struct Folder {
        std::uint16_t permissions = 0;
        std::optional<Date> date;
    };

    // The folder at path gets these permissions and date at Finish (a later
    // call for the same path replaces an earlier one); until then its owner
    // may read, write and search it.
    void Defer(const std::string& path, std::uint16_t permissions, const std::optional<Date>& date);

    std::map<std::string, Folder> mFolders;
};

#endif // ZIP_READ_ZIPDEFERREDFOLDERS_H

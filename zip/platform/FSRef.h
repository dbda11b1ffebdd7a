// FSRef: a reference to an existing file-system item, as the fork and Finder-information calls take it.
#ifndef ZIP_PLATFORM_FSREF_H
#define ZIP_PLATFORM_FSREF_H

#include <string>

// Made only for an item that exists (FolderItem::Reference); it names the
// item by its native path at that moment.
struct FSRef {
    std::string path;
};

#endif // ZIP_PLATFORM_FSREF_H

// ZipProgressNotifier: the optional receiver of an archive's progress and error reports.
#ifndef ZIP_STREAMS_ZIPPROGRESSNOTIFIER_H
#define ZIP_STREAMS_ZIPPROGRESSNOTIFIER_H

#include <cstdint>
#include <string>

class FolderItem;
class WexFolderItem;
class ZipEntry;

// Set on an archive by its client; every call comes on the thread that runs
// the archive operation, and setting abort to True asks that operation to
// stop. The item and the entry may be none (nullptr).
class ZipProgressNotifier {
public:
    virtual ~ZipProgressNotifier() = default;

    // An item failed to be handled, with the component's code and English
    // message.
    virtual void ZipFileError(const FolderItem* item, std::int64_t code, const std::string& message,
                              bool& abort) = 0;
    // The archive is about to handle the item.
    virtual void ZipFileStarting(const WexFolderItem* item, bool& abort) = 0;
    // Progress on one member (or on the whole archive when entry is none):
    // done bytes out of total.
    virtual void ZipProgress(const ZipEntry* entry, std::int64_t total, std::int64_t done, bool& abort) = 0;
};

#endif // ZIP_STREAMS_ZIPPROGRESSNOTIFIER_H

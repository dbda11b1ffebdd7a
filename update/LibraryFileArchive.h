// LibraryFileArchive: a received library file's archive extracted, checked against the server's manifest and put in its place.
#ifndef UPDATE_LIBRARYFILEARCHIVE_H
#define UPDATE_LIBRARYFILEARCHIVE_H

#include "update/ComparedFolder.h"
#include "update/NoFollowFolder.h"
#include "update/StatusMessage.h"

#include "manifest/Md5.h"

#include <QString>
#include <QStringList>

#include <optional>

class Value;

// What the server's manifest says a library file is.
struct ExpectedFile {
    quint64 size = 0;
    Md5::Digest digest{};

    // The entry's "size" (a whole number, 0 or more) and "digest" (32
    // hexadecimal digits, either case); none when it has no usable pair.
    static std::optional<ExpectedFile> of(const Value* entry);
};

// The handling of one library file's archive once it is on disk, without a
// network (the install stage calls it for each answer with status 200).
//
// The library file is never lost: the archive's first member is inflated
// straight into a new copy beside the file's place in the product folder
// (FileReplacement), hashed on the way, and only when it is a regular file
// of the manifest's size and MD5 digest is it renamed over the old copy, in
// one step, and only while the product folder's path still leads to the
// folder the comparison read (ComparedFolder). Every failure leaves the old
// copy as it was. Nothing outside the product folder is created, changed or
// deleted: every folder is reached from the product folder's own descriptor,
// and no symbolic link inside it is followed (NoFollowFolder); a folder on
// the way that stands under another letter case takes the path's spelling.
// The member's own path and Mac metadata play no part: the file goes where
// its manifest path says.
//
// Keeps the folder of the last file open, so a run of files in one folder
// walks the product folder once. Reads and writes on the calling thread
// (the install stage's worker), one call at a time.
class LibraryFileArchive {
public:
    struct Outcome {
        enum class Kind {
            Installed,
            // The file is not installed: message says why, in the words the
            // Install page shows.
            Failed,
            // The file's place in the product folder cannot be had (an
            // empty, ".", ".." or NUL component, or a symbolic link on the
            // way): the stage stops.
            NoPlace,
            // The product folder's path no longer leads to the folder the
            // comparison read: the stage stops.
            FolderChanged,
            // The product folder's path cannot be looked up, or the folder
            // looked at, since its disk fails (ComparedFolder::Failing,
            // error the errno): the stage stops.
            FolderFailing,
        };
        Kind kind = Kind::Installed;
        StatusMessage message;
        // The system's errno when writing into the product folder failed
        // ("wndMain.kErrorWritingFile"), or with FolderFailing; 0 otherwise.
        int error = 0;
    };

    // folder: the product folder the comparison read, and product, that
    // folder open; both borrowed.
    LibraryFileArchive(const ComparedFolder& folder, const NoFollowFolder& product);
    ~LibraryFileArchive();

    // The messages of a failure:
    // - "wndMain.kError" with the archive's message: it does not open, it
    //   has no member, or it does not close; with "Unexpected error
    //   (exception)" when the zip component raises;
    // - "wndMain.kExtractionFailed" with the member's stored path and the
    //   zip component's message, or ours: the member is a folder or a
    //   symbolic link, or its size or digest is not the manifest's;
    // - "wndMain.kErrorWritingFile" with the system's reason in brackets as
    //   its suffix: the new copy cannot be written or renamed into place.
    Outcome install(const QString& archiveFile, const QString& manifestPath, const ExpectedFile& expected);

private:
    // The folder below the root that folders name, open; null with the
    // errno when it cannot be had.
    const NoFollowFolder* folderFor(const QStringList& folders, int& error);

    const ComparedFolder& m_folder;
    const NoFollowFolder& m_product;
    QStringList m_lastFolders;
    std::optional<NoFollowFolder> m_lastFolder;
};

#endif // UPDATE_LIBRARYFILEARCHIVE_H

// DSFReader: the library's object paths named in an X-Plane DSF scenery file.
#ifndef MANIFEST_DSFREADER_H
#define MANIFEST_DSFREADER_H

#include <QString>
#include <QStringList>

#include <optional>

// Reads the object definitions string table (the first OBJT atom at or after
// the DEFN atom) and keeps the paths that begin with "quillmandrel/" (letter
// case aside), each less its first 12 characters, so each begins with "/".
// Paths are read as UTF-8. A file is read once, in pieces: no length it
// declares sizes a buffer. A file that is a 7-Zip archive (as most scenery
// ships its DSF files) is read as the first file inside it, decompressed as
// it is read and never held whole; at most 64 MiB of it are decoded, far past
// where any object table stands, so a small archive that would decode to
// gigabytes costs no more. One thread at a time.
class DSFReader {
public:
    // load's results.
    static constexpr int kRead = 1;
    static constexpr int kNotDSF = -1;
    static constexpr int kCannotOpen = -2;
    static constexpr int kOtherVersion = -3;

    // An object path longer than this names no file; such a string is
    // passed over rather than collected.
    static constexpr qsizetype kMaxObjectPathBytes = 4096;

    explicit DSFReader(std::optional<QString> file);

    void clear();
    const QStringList& getPaths() const { return pQMDObjectPaths; }

    // Reads the file and appends the paths found to the list (without
    // emptying it first). kRead (possibly with no paths; a file cut short
    // gives what its table holds); kNotDSF when the first eight bytes (of
    // the file, or of the file inside a 7-Zip archive) are not "XPLNEDSF", or
    // the archive cannot be read or holds no file; kCannotOpen without a
    // file or when it cannot be opened as a regular file; kOtherVersion for a
    // version other than 1.
    int load();

    std::optional<QString> pFolderItem;
    QStringList pQMDObjectPaths;
};

#endif // MANIFEST_DSFREADER_H

// DSFReader: the library's object paths named in an X-Plane DSF scenery file.
#ifndef MANIFEST_DSFREADER_H
#define MANIFEST_DSFREADER_H

#include <QString>
#include <QStringList>

#include <atomic>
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
    static constexpr int kMalformed = -4;
    static constexpr int kCannotRead = -5;
    static constexpr int kCancelled = -6;

    // An object path longer than this names no file; such a string is
    // passed over rather than collected.
    static constexpr qsizetype kMaxObjectPathBytes = 4096;

    explicit DSFReader(std::optional<QString> file);

    void clear();
    const QStringList& getPaths() const { return pQMDObjectPaths; }

    // A flag that another thread may set to stop load soon (it is looked at
    // between atoms and between pieces of what is read); none by default.
    void setCancel(const std::atomic_bool* cancel) { m_cancel = cancel; }

    // Reads the file and appends the paths found to the list (without
    // emptying it first). A whole DSF file's atoms end exactly where the
    // 16-byte digest that ends it begins (the MD5 of everything before it).
    // kRead (possibly with no paths): the table was read whole and the atoms
    // end there; or, with no table, the atoms end there and the digest is
    // the file's own, so nothing is missing. In a 7-Zip archive, whose rest
    // could only be had by decoding it all, the reading ends with a table
    // read whole: the table and every atom before it lie before the digest,
    // by the length the archive gives. kNotDSF when the first eight bytes
    // (of the file, or of the file inside a 7-Zip archive) are there and
    // are not "XPLNEDSF", or the archive holds no file; kCannotOpen without
    // a file or when it cannot be opened as a regular file; kOtherVersion
    // for a version other than 1. kMalformed for a damaged file: one (or
    // the file inside a 7-Zip archive) of fewer than eight bytes, whatever
    // they are, too short to tell whether it is a DSF file (a copy cut
    // short or still under way); an atom that runs into the digest or past
    // the end (cut short, at an atom's end too, or without its digest);
    // atoms that end short of the digest; an atom shorter than its own
    // 8-byte head, after which nothing can be found; or a file without a
    // table that ends in a digest not its own; what the table held is
    // appended. kCannotRead when the bytes could not all be had: a read
    // error, or a 7-Zip archive that cannot be decoded (cut short, damaged,
    // encrypted, a method not supported), that gives no length for its
    // file, or whose file goes on past what is decoded; what was read of
    // the table is appended. kCancelled, appending nothing, once the cancel
    // flag is set.
    int load();

    std::optional<QString> pFolderItem;
    QStringList pQMDObjectPaths;

private:
    const std::atomic_bool* m_cancel = nullptr;
};

#endif // MANIFEST_DSFREADER_H

// FolderManifest: comparing, narrowing, locating, loading and saving.
#include "manifest/FolderManifest.h"

#include "manifest/CaseFold.h"
#include "manifest/DiskPath.h"
#include "manifest/FileCloserPrivate.h"
#include "manifest/FolderSpelling.h"
#include "manifest/XMLDictionary.h"

#include <cmath>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Entries match whole paths, letter case aside. An entry that ends in "/"
// names a folder and matches every path below it: as a whole path it could
// equal no file, and "/placeholders/invisible/" is there to keep the
// placeholder sources that the library definition step reads.
bool listHolds(const QStringList& list, QStringView path)
{
    for (const QString& entry : list) {
        if (entry.endsWith(u'/') ? path.size() > entry.size() && CaseFold::equal(path.left(entry.size()), entry)
                                 : CaseFold::equal(entry, path))
            return true;
    }
    return false;
}

// Sizes compare by numeric value, whatever kind of number holds them: a size
// loaded from a document and one gathered from disk are equal when they are
// the same number, 2 GiB and beyond included.
bool sameNumber(const Value* a, const Value* b)
{
    if (!a || !b)
        return false;
    const qint64* ai = a->as<qint64>();
    const qint64* bi = b->as<qint64>();
    if (ai && bi)
        return *ai == *bi;
    const double* ad = a->as<double>();
    const double* bd = b->as<double>();
    if (ad && bd)
        return *ad == *bd;
    const qint64* whole = ai ? ai : bi;
    const double* real = ad ? ad : bd;
    if (!whole || !real || !std::isfinite(*real) || std::trunc(*real) != *real)
        return false;
    if (*real < -9223372036854775808.0 || *real >= 9223372036854775808.0)
        return false;
    return qint64(*real) == *whole;
}

bool sameText(const Value* a, const Value* b)
{
    if (!a || !b)
        return false;
    const QString* at = a->as<QString>();
    const QString* bt = b->as<QString>();
    return at && bt && CaseFold::equal(*at, *bt);
}

// Two folder entries describe the same file content. An entry that is not a
// folder entry never matches, so its file is fetched again.
bool sameFile(const Value& mine, const Value& theirs)
{
    const Dictionary* a = mine.dictionary();
    const Dictionary* b = theirs.dictionary();
    if (!a || !b)
        return false;
    return sameNumber(a->value(u"size"), b->value(u"size")) && sameText(a->value(u"digest"), b->value(u"digest"));
}

bool isFolderEntry(const Value& entry)
{
    const Dictionary* record = entry.dictionary();
    return record && record->hasKey(u"size") && record->hasKey(u"digest");
}

} // namespace

FolderManifest::FolderManifest()
    : pIntersectionExclusions{QStringLiteral("/ReadMe.html"),         QStringLiteral("/doc/all.css"),
                              QStringLiteral("/doc/cc_logo.png"),     QStringLiteral("/doc/ie7.css"),
                              QStringLiteral("/doc/ReleaseNotes.html"), QStringLiteral("/doc/versioninfo.js"),
                              QStringLiteral("/placeholders/invisible/")}
    , pDifferenceExclusions{QStringLiteral("/quillmandrel/placeholder.fac"), QStringLiteral("/quillmandrel/placeholder.for"),
                            QStringLiteral("/quillmandrel/placeholder.lin"), QStringLiteral("/quillmandrel/placeholder.obj"),
                            QStringLiteral("/quillmandrel/placeholder.png"), QStringLiteral("/quillmandrel/placeholder.pol"),
                            QStringLiteral("/quillmandrel/placeholder.net"), QStringLiteral("/quillmandrel/placeholder.str"),
                            // The rest of what the Summary page writes itself: were they compared, every run
                            // after a complete install would delete them, and a run stopped before Summary
                            // would leave X-Plane without its library definition.
                            QStringLiteral("/quillmandrel/placeholder_decal.png"),
                            QStringLiteral("/quillmandrel/placeholder.agp"),
                            QStringLiteral("/quillmandrel/placeholder.dcl"), QStringLiteral("/library.txt")}
{
}

void FolderManifest::getDifferences(const FolderManifest& other, QStringList& pending, QStringList& deleted) const
{
    pManifest.forEach([&](const QString& path, const Value& entry) {
        if (listHolds(pDifferenceExclusions, path))
            return;
        if (const Value* theirs = other.pManifest.value(path)) {
            if (!sameFile(entry, *theirs))
                pending.append(path);
        } else {
            deleted.append(path);
        }
    });
    other.pManifest.forEach([&](const QString& path, const Value&) {
        if (!listHolds(pDifferenceExclusions, path) && !pManifest.hasKey(path))
            pending.append(path);
    });
}

void FolderManifest::intersect(const FolderManifest& other)
{
    const QStringList paths = pManifest.keys();
    for (const QString& path : paths) {
        if (!listHolds(pIntersectionExclusions, path) && !other.pManifest.hasKey(path))
            pManifest.remove(path);
    }
}

std::optional<QString> FolderManifest::getLocalFolderItem(const QString& manifestPath) const
{
    if (!pRootFolderItem)
        return std::nullopt;
    const QStringList parts = manifestPath.split(u'/');
    if (parts.size() < 2)
        return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(QChar(0)))
            return std::nullopt;
    }

    QString item = *pRootFolderItem;
    if (item.endsWith(u'/') && item.size() > 1)
        item.chop(1);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        item += (item.endsWith(u'/') ? QString() : QStringLiteral("/")) + parts[i];
        if (i == parts.size() - 1)
            break;
        const QByteArray native = DiskPath::bytes(item);
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0) {
            // A link planted on the way could lead the item out of the root.
            if (S_ISLNK(st.st_mode))
                return std::nullopt;
            continue; // an existing part is used whatever its kind
        }
        // Under another letter case, the folder takes the path's spelling.
        const QString parent = item.left(item.size() - parts[i].size() - 1);
        const int parentFd = ::open(DiskPath::bytes(parent.isEmpty() ? QStringLiteral("/") : parent).constData(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        FolderSpelling::Outcome spelling = FolderSpelling::Outcome::Missing;
        if (parentFd >= 0) {
            const FileCloser closer(parentFd);
            spelling = FolderSpelling::converge(parentFd, parts[i]);
        }
        switch (spelling) {
        case FolderSpelling::Outcome::Renamed:
            continue;
        case FolderSpelling::Outcome::Link:
            return std::nullopt;
        case FolderSpelling::Outcome::Missing:
            // A folder that cannot be made is not reported here: the
            // caller's write into it fails and is reported there.
            ::mkdir(native.constData(), 0777);
            break;
        }
    }
    return item;
}

bool FolderManifest::acceptLoadedManifest(bool loaded)
{
    bool valid = loaded;
    if (valid) {
        pManifest.forEach([&](const QString&, const Value& entry) { valid = valid && isFolderEntry(entry); });
    }
    if (!valid)
        pManifest.clear();
    return valid;
}

void FolderManifest::gatherManifestFromXMLFile(const QFileInfo& file)
{
    pManifest.clear();
    acceptLoadedManifest(XMLDictionary::LoadXML(pManifest, file));
}

bool FolderManifest::gatherManifestFromXMLString(const QString& text)
{
    pManifest.clear();
    return acceptLoadedManifest(XMLDictionary::LoadXML(pManifest, text));
}

bool FolderManifest::gatherManifestFromXMLString(QByteArray bytes)
{
    pManifest.clear();
    return acceptLoadedManifest(XMLDictionary::LoadXML(pManifest, std::move(bytes)));
}

bool FolderManifest::save(const QFileInfo& file) const
{
    return XMLDictionary::SaveXML(pManifest, file, false, true);
}

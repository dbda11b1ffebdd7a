// CaseConvergence: the library's files and folders take the server's letter case.
#include "update/CaseConvergence.h"

#include "update/NoFollowFolder.h"

#include "manifest/DiskPath.h"
#include "manifest/FolderManifest.h"

#include <QHash>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

enum class Kind { None, Folder, Other };

// The renames made below one root, by the paths the scan found: a file's
// place now is its scanned path with the deepest renamed part replaced.
// Every path is taken from the root's descriptor.
class Renames {
public:
    explicit Renames(int rootFd)
        : m_root(rootFd)
    {
    }

    // Where the item scanned at path (a manifest path) is now.
    QString current(const QString& path) const
    {
        for (QStringView prefix = path; !prefix.isEmpty();) {
            const auto it = m_moved.constFind(prefix.toString());
            if (it != m_moved.constEnd())
                return *it + path.mid(prefix.size());
            prefix = prefix.left(std::max<qsizetype>(prefix.lastIndexOf(u'/'), 0));
        }
        return path;
    }

    // Moves the file scanned at path to wanted, which differs from it in
    // letter case alone: renames each folder on the way whose wanted name is
    // free, then the file itself.
    void converge(const QString& path, const QString& wanted)
    {
        const QStringList from = path.split(u'/');
        const QStringList to = wanted.split(u'/');
        if (from.size() != to.size() || from.size() < 2)
            return;
        bool foldersConverged = true;
        QString scanned;
        for (qsizetype i = 1; i + 1 < from.size(); ++i) {
            scanned += u'/' + from[i];
            const QString now = current(scanned);
            const qsizetype slash = now.lastIndexOf(u'/');
            if (QStringView(now).mid(slash + 1) == to[i])
                continue;
            const QString target = now.left(slash) + u'/' + to[i];
            if (kindOf(native(now)) == Kind::Folder && renameFree(native(now), native(target))) {
                m_moved.insert(scanned, target);
                continue;
            }
            foldersConverged = false;
            break;
        }

        const QString now = current(path);
        if (now == wanted)
            return;
        if (!foldersConverged && !makeFolders(wanted))
            return;
        if (renameFree(native(now), native(wanted)))
            m_moved.insert(path, wanted);
    }

private:
    // A manifest path ("/objects/a.obj") as a path from the root.
    static QByteArray native(const QString& path) { return '.' + DiskPath::bytes(path); }

    Kind kindOf(const QByteArray& path) const
    {
        struct stat st {};
        if (::fstatat(m_root, path.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::None;
        return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
    }

    bool renameFree(const QByteArray& from, const QByteArray& to) const
    {
        return ::renameat2(m_root, from.constData(), m_root, to.constData(), RENAME_NOREPLACE) == 0;
    }

    // The folders of wanted's own spelling, made where missing; false when
    // one cannot be made or is not a real folder (a link is never entered).
    bool makeFolders(const QString& wanted) const
    {
        QByteArray folder = ".";
        const QStringList parts = wanted.split(u'/');
        for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
            folder += '/' + DiskPath::bytes(parts[i]);
            Kind kind = kindOf(folder);
            if (kind == Kind::None && ::mkdirat(m_root, folder.constData(), 0777) == 0)
                kind = Kind::Folder;
            if (kind != Kind::Folder)
                return false;
        }
        return true;
    }

    int m_root;
    QHash<QString, QString> m_moved; // scanned path -> path now, exact spellings
};

// How near path comes to the server's spelling wanted: 2 spelled so, 1 its
// name spelled so (in folders spelled otherwise), 0 neither.
int closeness(QStringView path, QStringView wanted)
{
    if (path == wanted)
        return 2;
    return path.mid(path.lastIndexOf(u'/')) == wanted.mid(wanted.lastIndexOf(u'/')) ? 1 : 0;
}

struct LocalFile {
    QString path;
    Value entry;
};

} // namespace

CaseConvergence::CaseConvergence(const FolderManifest& server)
    : m_server(server)
{
}

void CaseConvergence::makeSpelling()
{
    if (m_spellingMade)
        return;
    m_server.pManifest.forEach([&](const QString& path, const Value&) { m_spelling.insert(path, path); });
    m_spellingMade = true;
}

QString CaseConvergence::serverSpelling(const QString& path) const
{
    const QString* spelling = m_spelling.find(path);
    return spelling ? *spelling : path;
}

bool CaseConvergence::spelledAsTheServer(const FolderManifest& local) const
{
    if (!local.pCaseVariants.isEmpty())
        return false;
    // Exact texts hash far faster than folded ones: the letter case is
    // looked at only for the paths the server does not hold as they stand.
    QSet<QStringView> exact;
    exact.reserve(m_server.pManifest.count());
    m_server.pManifest.forEach([&](const QString& path, const Value&) { exact.insert(path); });
    bool same = true;
    local.pManifest.forEach([&](const QString& path, const Value&) {
        same = same && (exact.contains(path) || !m_server.pManifest.hasKey(path));
    });
    return same;
}

QList<CaseConvergence::Variant> CaseConvergence::converge(FolderManifest& local, const NoFollowFolder& root)
{
    if (local.pManifest.isEmpty() || spelledAsTheServer(local))
        return {};
    makeSpelling();

    // The case variants by the key they share.
    CaseInsensitiveTable<std::vector<qsizetype>> variants;
    for (qsizetype i = 0; i < local.pCaseVariants.size(); ++i) {
        const QString& path = local.pCaseVariants[i].first;
        if (std::vector<qsizetype>* list = variants.find(path))
            list->push_back(i);
        else
            variants.insert(path, {i});
    }

    // One file per manifest path stays: the one the server spells exactly,
    // or else one whose name it spells so (its folders are renamed), or else
    // the one in the table.
    std::vector<LocalFile> kept;
    kept.reserve(std::size_t(local.pManifest.count()));
    QList<Variant> extras;
    bool changed = !local.pCaseVariants.isEmpty();
    local.pManifest.forEach([&](const QString& path, const Value& entry) {
        const QString* wanted = m_spelling.find(path);
        LocalFile keeper{path, entry};
        if (const std::vector<qsizetype>* others = variants.find(path)) {
            const qsizetype first = extras.size();
            for (qsizetype i : *others) {
                const auto& [variantPath, variantEntry] = local.pCaseVariants[i];
                if (wanted && closeness(variantPath, *wanted) > closeness(keeper.path, *wanted)) {
                    extras.append(Variant{keeper.path, {}});
                    keeper = LocalFile{variantPath, variantEntry};
                } else {
                    extras.append(Variant{variantPath, {}});
                }
            }
            for (qsizetype i = first; i < extras.size(); ++i)
                extras[i].kept = keeper.path;
        }
        if (wanted && keeper.path != *wanted)
            changed = true;
        kept.push_back(std::move(keeper));
    });
    if (!changed)
        return {};

    Renames renames(root.fd());
    for (const LocalFile& file : kept) {
        const QString* wanted = m_spelling.find(file.path);
        if (wanted && file.path != *wanted)
            renames.converge(file.path, *wanted);
    }

    Dictionary table;
    for (LocalFile& file : kept)
        table.setValue(renames.current(file.path), std::move(file.entry));
    local.pManifest = std::move(table);
    local.pCaseVariants.clear();
    for (Variant& variant : extras) {
        variant.path = renames.current(variant.path);
        variant.kept = renames.current(variant.kept);
    }
    return extras;
}

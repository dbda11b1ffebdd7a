// The X-Plane folder: the test every candidate must pass, and the search below the Steam folder.
#include "XPlaneFolder.h"

#include "manifest/CaseFold.h"

#include <QDir>
#include <QFileInfo>

namespace XPlaneFolder {

namespace {

// The entry of folder named name letter case aside, as it is spelled on
// disk; the exact spelling first, then the first in name order.
QString entryIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (CaseFold::equal(entry, name))
            return entry;
    }
    return {};
}

// The path below base that relative names, letter case aside, or an empty
// text when some component is missing.
QString resolveIgnoringCase(const QString &base, const QString &relative)
{
    QString path = base;
    for (const QString &component : relative.split(u'/', Qt::SkipEmptyParts)) {
        const QString entry = entryIgnoringCase(path, component);
        if (entry.isEmpty())
            return {};
        path = QDir(path).filePath(entry);
    }
    return path;
}

} // namespace

bool isValid(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo folder(path);
    return folder.exists() && folder.isDir() && QFileInfo::exists(QDir(path).filePath(QStringLiteral("Custom Scenery")));
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

SteamSearch searchSteam(const QString &dataFolder)
{
    SteamSearch search;
    search.candidates = QString::fromUtf8(kSteamCandidates).split(u'\n');
    for (QString &candidate : search.candidates) {
        const QString relative = candidate;
        candidate = dataFolder + relative;
        if (!QDir::isAbsolutePath(dataFolder)) {
            search.unsupportedPath = true;
            return search;
        }
        const QString folder = resolveIgnoringCase(dataFolder, relative);
        if (isValid(folder)) {
            search.found = nativePath(folder);
            return search;
        }
    }
    return search;
}

} // namespace XPlaneFolder

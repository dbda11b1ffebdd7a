// LibraryFilePath: a library file's manifest path checked, and the address of its archive on the download host.
#include "update/LibraryFilePath.h"

#include "update/NoFollowFolder.h"
#include "update/ServerSettings.h"

#include "manifest/Utilities.h"

namespace LibraryFilePath {

std::optional<QStringList> components(const QString& manifestPath)
{
    QStringList parts = Utilities::normaliseFilePath(manifestPath).split(u'/');
    // The empty text before the leading "/"; a path without it is refused.
    if (parts.size() < 2 || !parts.first().isEmpty())
        return std::nullopt;
    parts.removeFirst();
    for (const QString& part : parts) {
        if (!NoFollowFolder::isPlainName(part))
            return std::nullopt;
    }
    return parts;
}

QUrl archiveAddress(const QUrl& downloadHost, const QStringList& components)
{
    QString path = QStringLiteral("/repository");
    for (const QString& component : components)
        path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(component));
    path += QStringLiteral(".zip");
    return ServerSettings::address(downloadHost, path);
}

} // namespace LibraryFilePath

// LibraryFilePath: a library file's manifest path checked, and the address of its archive on the download host.
#ifndef UPDATE_LIBRARYFILEPATH_H
#define UPDATE_LIBRARYFILEPATH_H

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A manifest path from the server names a file below the product folder as
// "/"-separated components after a leading "/" ("/objects/trees/oak.obj").
// Before anything is requested for it, the path is taken apart with every
// ":" turned into "/" (the download address is built so) and refused unless
// it begins with "/" and every component after that is a plain name: not
// empty, ".", "..", and without NUL. Such a path could not be placed inside
// the product folder, so the install stage stops on it before its request.
namespace LibraryFilePath {

// The components of an acceptable path ("objects", "trees", "oak.obj"),
// or none.
std::optional<QStringList> components(const QString& manifestPath);

// "/repository", then "/" and each component percent-encoded (everything
// but letters, digits and "-._~"), then ".zip", on the download host:
// /objects/trees/oak.obj gives /repository/objects/trees/oak.obj.zip.
QUrl archiveAddress(const QUrl& downloadHost, const QStringList& components);

} // namespace LibraryFilePath

#endif // UPDATE_LIBRARYFILEPATH_H

// Small shared operations: hexadecimal text of bytes, manifest path normalisation, emptying a folder.
#ifndef MANIFEST_UTILITIES_H
#define MANIFEST_UTILITIES_H

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Utilities {

// Each byte as two upper-case hexadecimal digits, each followed by the
// separator (the last one too): {0x0A, 0xFF} with ":" gives "0A:FF:".
QString binToHex(QByteArrayView bytes, QStringView separator);

// The path with every ":" turned into "/"; nothing else changes.
QString normaliseFilePath(const QString& path);

// Deletes every entry of the folder, emptying subfolders first; the folder
// itself stays. A symbolic link is deleted itself: what it points to is never
// entered. Entries are taken in name order, and the first one that cannot be
// deleted ends the work, leaving it and the entries after it in place.
// Reports nothing. Any thread may call it.
void deleteContentsOfFolder(const QString& folder);

} // namespace Utilities

#endif // MANIFEST_UTILITIES_H

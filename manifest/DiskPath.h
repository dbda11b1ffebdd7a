// DiskPath: a name or path as the file system holds it (bytes) and as the manifest keys it (text), without loss.
#ifndef MANIFEST_DISKPATH_H
#define MANIFEST_DISKPATH_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Names on Linux are bytes, most often UTF-8 but not always (a Latin-1 name
// unpacked from an old archive: "M\xfcnchen.obj"). The folder walks key a
// file by the text of its path, and every later step (the comparison, the
// renames of letter case, the deletions) reaches the file again from that
// text, so the text must give back the very bytes it came from:
// - UTF-8 reads as UTF-8, and writes back as the same bytes;
// - a byte that is no part of a valid UTF-8 sequence (an overlong form, an
//   encoded surrogate and a code point beyond U+10FFFF count as invalid)
//   reads as the unpaired low surrogate U+DC00 plus the byte, which no valid
//   UTF-8 and no XML document can hold: such a text never equals a name the
//   server's manifest gives, nor the text of another name;
// - for the user, that character shows as U+FFFD (shown).
// For a text of no such character, bytes() is QFile::encodeName's UTF-8.
namespace DiskPath {

// The text of a name or path of the file system.
QString text(QByteArrayView bytes);

// The name or path a text stands for: text()'s bytes back. A surrogate that
// text() never gives becomes U+FFFD, as Qt writes it.
QByteArray bytes(QStringView text);

// The text as the user sees it: each byte that is not UTF-8 as U+FFFD.
QString shown(QStringView text);

} // namespace DiskPath

#endif // MANIFEST_DISKPATH_H

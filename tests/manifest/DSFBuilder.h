// DSFBuilder: DSF scenery files built byte by byte, for the tests of the manifest model, the update engine and the wizard.
#ifndef TESTS_MANIFEST_DSFBUILDER_H
#define TESTS_MANIFEST_DSFBUILDER_H

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace DSFBuilder {

inline QByteArray le32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// An atom as DSF writes it: the id "DEFN" as a little-endian 32-bit value
// (so "NFED" on disk), the length counting the 8 header bytes, the content.
// declared replaces the true length.
inline QByteArray atom(const char* id, const QByteArray& content, std::optional<std::uint32_t> declared = std::nullopt)
{
    const std::uint32_t value = std::uint32_t(std::uint8_t(id[0])) << 24 | std::uint32_t(std::uint8_t(id[1])) << 16
                                | std::uint32_t(std::uint8_t(id[2])) << 8 | std::uint32_t(std::uint8_t(id[3]));
    return le32(value) + le32(declared.value_or(std::uint32_t(content.size() + 8))) + content;
}

// The 12-byte header and the atoms, without the digest that ends a DSF file.
inline QByteArray unsealed(std::initializer_list<QByteArray> atoms, std::uint32_t version = 1)
{
    QByteArray bytes = "XPLNEDSF" + le32(version);
    for (const QByteArray& a : atoms)
        bytes += a;
    return bytes;
}

// bytes ended by the digest that ends a DSF file: the MD5 of bytes.
inline QByteArray sealed(const QByteArray& bytes)
{
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// A whole DSF file: the header, the atoms, the digest.
inline QByteArray dsf(std::initializer_list<QByteArray> atoms, std::uint32_t version = 1)
{
    return sealed(unsealed(atoms, version));
}

// Zero-ended strings, as a string table holds them.
inline QByteArray strings(const QStringList& list)
{
    QByteArray bytes;
    for (const QString& s : list)
        bytes += s.toUtf8() + '\0';
    return bytes;
}

// A whole DSF file, laid out as X-Plane's tools write one, whose object
// definitions name paths.
inline QByteArray dsfNaming(const QStringList& paths)
{
    return dsf({atom("HEAD", atom("PROP", QByteArray("sim/west\0" "12\0", 12))),
                atom("DEFN", atom("TERT", {}) + atom("OBJT", strings(paths)) + atom("POLY", {})),
                atom("GEOD", QByteArray(16, '\0')), atom("CMDS", QByteArray::fromHex("0200"))});
}

} // namespace DSFBuilder

#endif // TESTS_MANIFEST_DSFBUILDER_H

// Fuzz target of the XML dictionary reader and writer: any bytes read as the manifest and the preferences are, written back, read again.
#include "manifest/Dictionary.h"
#include "manifest/FolderManifest.h"
#include "manifest/XMLDictionary.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& written)
{
    std::fprintf(stderr, "XML dictionary: %s\n--- written ---\n%s\n", what, written.toUtf8().constData());
    std::abort();
}

// A property list has no element for nothing, files and colours (nor the
// writer for single-precision reals): they are written, and read back, as false.
Value::Kind kindIn(const Value& value, bool propertyList)
{
    const Value::Kind kind = value.kind();
    if (propertyList
        && (kind == Value::Kind::Nil || kind == Value::Kind::File || kind == Value::Kind::Colour
            || kind == Value::Kind::SingleReal))
        return Value::Kind::Boolean;
    return kind;
}

bool equal(const Value& a, const Value& b, bool propertyList);

bool equal(const Dictionary& a, const Dictionary& b, bool propertyList)
{
    if (a.count() != b.count())
        return false;
    bool same = true;
    a.forEach([&](const QString& key, const Value& value) {
        const Value* other = b.value(key);
        same = same && other && equal(value, *other, propertyList);
    });
    return same;
}

bool equal(const Value& a, const Value& b, bool propertyList)
{
    const Value::Kind kind = kindIn(a, propertyList);
    if (kind != kindIn(b, propertyList))
        return false;
    switch (kind) {
    case Value::Kind::Nil: return true;
    case Value::Kind::Boolean: {
        const bool* x = a.as<bool>();
        const bool* y = b.as<bool>();
        return (x ? *x : false) == (y ? *y : false);
    }
    case Value::Kind::Integer: return *a.as<qint64>() == *b.as<qint64>();
    case Value::Kind::Real: {
        const double x = *a.as<double>();
        const double y = *b.as<double>();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case Value::Kind::SingleReal: return true; // written as nothing in xmldict
    case Value::Kind::Date: return *a.as<QDateTime>() == *b.as<QDateTime>();
    case Value::Kind::Text: return *a.as<QString>() == *b.as<QString>();
    case Value::Kind::Bytes: return *a.as<QByteArray>() == *b.as<QByteArray>();
    case Value::Kind::Dictionary: return equal(*a.dictionary(), *b.dictionary(), propertyList);
    case Value::Kind::Array: {
        const ValueArray& x = *a.array();
        const ValueArray& y = *b.array();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!equal(x[i], y[i], propertyList))
                return false;
        }
        return true;
    }
    case Value::Kind::File: return a.as<FileReference>()->path == b.as<FileReference>()->path;
    case Value::Kind::Colour: return a.as<Colour>()->value == b.as<Colour>()->value;
    }
    return false;
}

// With QMD_FUZZ_PLIST_OUT set (replaying), every property list written goes
// into that folder too, so that a peer (Python's plistlib) can read them all.
void keepForPeer(const QString& text)
{
    static const QByteArray folder = qgetenv("QMD_FUZZ_PLIST_OUT");
    if (folder.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    QFile out(QString::fromLocal8Bit(folder) + u'/'
              + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()) + ".plist");
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The server's manifest, as its bytes and as a text.
    FolderManifest manifest;
    if (!manifest.gatherManifestFromXMLString(bytes) && !manifest.pManifest.isEmpty())
        fail("a refused manifest left entries", QString());
    if (!manifest.gatherManifestFromXMLString(QString::fromUtf8(bytes)) && !manifest.pManifest.isEmpty())
        fail("a refused manifest left entries", QString());

    // The preferences file's bytes; what is read must read back equal from
    // what the writer writes, in both vocabularies, laid out or not.
    Dictionary first;
    if (!XMLDictionary::LoadXML(first, bytes))
        return 0;
    for (const bool propertyList : {false, true}) {
        if (!XMLDictionary::Writable(first, propertyList))
            continue;
        for (const bool indent : {true, false}) {
            const QString written = XMLDictionary::ExportXMLString(first, propertyList, indent);
            Dictionary second;
            if (!XMLDictionary::LoadXML(second, written.toUtf8()))
                fail("what the writer wrote is refused", written);
            if (!equal(first, second, propertyList))
                fail("what the writer wrote reads back different", written);
            if (propertyList && indent)
                keepForPeer(written);
        }
    }
    return 0;
}

// A value of an XML dictionary: nothing, Boolean, number, date, text, bytes, container, file or colour.
#ifndef MANIFEST_VALUE_H
#define MANIFEST_VALUE_H

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

class Dictionary;
class Value;

using DictionaryPtr = std::shared_ptr<Dictionary>;
using ValueArray = std::vector<Value>;
using ArrayPtr = std::shared_ptr<ValueArray>;

// A single-precision number. The document vocabularies have no element for
// it, so the writer writes it as "false" or "null".
struct SingleReal {
    float value = 0;
};

// A colour as a packed 32-bit value: transparency in the high byte, then red,
// green and blue.
struct Colour {
    quint32 value = 0;
};

// A file item, held by its absolute path. Its persistent reference in a
// document is that path in UTF-8.
struct FileReference {
    QString path;
};

// Dictionaries and arrays are held by shared pointer: a container has an
// identity, and the same container may stand in several places (or inside
// itself). Every other kind is held by value.
class Value {
public:
    enum class Kind { Nil, Boolean, Integer, Real, SingleReal, Date, Text, Bytes, Dictionary, Array, File, Colour };

    Value() = default;
    Value(bool v) : m_data(v) {}
    Value(int v) : m_data(qint64(v)) {}
    Value(qint64 v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(SingleReal v) : m_data(v) {}
    Value(const QDateTime& v) : m_data(v) {}
    Value(const QString& v) : m_data(v) {}
    Value(const char* utf8) : m_data(QString::fromUtf8(utf8)) {}
    Value(const QByteArray& v) : m_data(v) {}
    Value(DictionaryPtr v);
    Value(ArrayPtr v);
    Value(const FileReference& v) : m_data(v) {}
    Value(Colour v) : m_data(v) {}

    Kind kind() const noexcept { return Kind(m_data.index()); }
    bool isNil() const noexcept { return kind() == Kind::Nil; }

    // The held value of type T, or null when the value is of another kind.
    template <typename T>
    const T* as() const noexcept
    {
        return std::get_if<T>(&m_data);
    }

    const Dictionary* dictionary() const noexcept;
    DictionaryPtr dictionaryPtr() const noexcept;
    const ValueArray* array() const noexcept;
    ArrayPtr arrayPtr() const noexcept;

private:
    // The order of the alternatives is the order of Kind.
    std::variant<std::monostate, bool, qint64, double, SingleReal, QDateTime, QString, QByteArray, DictionaryPtr,
                 ArrayPtr, FileReference, Colour>
        m_data;
};

#endif // MANIFEST_VALUE_H

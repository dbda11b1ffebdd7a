// LooseVersion: a version text split into numbers and letter runs, ordered by its numbers.
#ifndef MANIFEST_LOOSEVERSION_H
#define MANIFEST_LOOSEVERSION_H

#include <QList>
#include <QString>

#include <compare>
#include <variant>

// Any text gives a version: runs of the digits 0-9 become numbers, runs of
// the letters a-z (either case) become texts, and every other character only
// separates. Two versions order position by position by their numbers alone;
// a letter run and a missing position count as 0. Immutable once made, so it
// may be shared between threads.
class LooseVersion {
public:
    using Component = std::variant<double, QString>;

    LooseVersion() = default;
    explicit LooseVersion(const QString& text);

    // -1, 0 or 1 as this version orders before, alike or after other.
    int Operator_Compare(const LooseVersion& other) const;
    // The text the version was made from.
    QString Operator_Convert() const { return vstring; }

    explicit operator QString() const { return vstring; }
    std::strong_ordering operator<=>(const LooseVersion& other) const { return Operator_Compare(other) <=> 0; }
    bool operator==(const LooseVersion& other) const { return Operator_Compare(other) == 0; }

    const QList<Component>& components() const { return version; }

private:
    void parse(const QString& text);

    QList<Component> version;
    QString vstring;
};

#endif // MANIFEST_LOOSEVERSION_H

// Dictionary: text keys (letter case aside) to values, in the order the keys were stored.
#ifndef MANIFEST_DICTIONARY_H
#define MANIFEST_DICTIONARY_H

#include "manifest/CaseInsensitiveTable.h"
#include "manifest/Value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <utility>

// The dictionary of the XML dictionary documents, the preferences and the
// manifests. Keys compare as CaseFold says; see CaseInsensitiveTable for the
// order and for what storing under a present key does. Held by DictionaryPtr
// wherever it is a value, so that containers keep an identity.
class Dictionary {
public:
    static DictionaryPtr create() { return std::make_shared<Dictionary>(); }

    qsizetype count() const noexcept { return m_table.size(); }
    bool isEmpty() const noexcept { return m_table.isEmpty(); }
    bool hasKey(QStringView key) const { return m_table.contains(key); }

    // The value under key, or null when the key is absent. A present key may
    // hold a nil value.
    const Value* value(QStringView key) const { return m_table.find(key); }
    Value* value(QStringView key) { return m_table.find(key); }

    void setValue(const QString& key, Value value) { m_table.insert(key, std::move(value)); }
    bool remove(QStringView key) { return m_table.remove(key); }
    void clear() { m_table.clear(); }
    QStringList keys() const { return m_table.keys(); }

    // Calls f(key, value) for every pair in order; f must not change the dictionary.
    template <typename F>
    void forEach(F&& f) const
    {
        m_table.forEach(std::forward<F>(f));
    }

private:
    CaseInsensitiveTable<Value> m_table;
};

#endif // MANIFEST_DICTIONARY_H

// Insertion-ordered table whose text keys are compared without regard to letter case.
#ifndef MANIFEST_CASEINSENSITIVETABLE_H
#define MANIFEST_CASEINSENSITIVETABLE_H

#include "manifest/CaseFold.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <utility>
#include <vector>

// Keys are compared with CaseFold::equal. The table gives its pairs in the
// order the keys were first stored; storing under a key that is present
// (letter case aside) replaces the value and keeps the key's place and its
// first spelling. Lookups cost O(1); a removal leaves a gap that is closed
// once gaps outnumber the pairs.
//
// Pointers and references to values stay valid until the next insertion or
// removal. Not thread-safe: one thread at a time.
template <typename V>
class CaseInsensitiveTable {
public:
    struct Slot {
        QString key;
        V value;
        std::uint32_t hash = 0;
        bool live = true;
    };

    qsizetype size() const noexcept { return m_live; }
    bool isEmpty() const noexcept { return m_live == 0; }

    void clear()
    {
        m_slots.clear();
        m_index.clear();
        m_live = 0;
    }

    const V* find(QStringView key) const
    {
        const qsizetype at = findSlot(key, hashOf(key));
        return at < 0 ? nullptr : &m_slots[std::size_t(at)].value;
    }
    V* find(QStringView key)
    {
        const qsizetype at = findSlot(key, hashOf(key));
        return at < 0 ? nullptr : &m_slots[std::size_t(at)].value;
    }
    bool contains(QStringView key) const { return find(key) != nullptr; }

    V& insert(const QString& key, V value)
    {
        const std::uint32_t h = hashOf(key);
        const qsizetype at = findSlot(key, h);
        if (at >= 0) {
            V& held = m_slots[std::size_t(at)].value;
            held = std::move(value);
            return held;
        }
        m_slots.push_back(Slot{key, std::move(value), h, true});
        ++m_live;
        if (m_slots.size() > kLinearLimit) {
            if (m_slots.size() * 2 > m_index.size())
                rebuildIndex();
            else
                place(m_slots.size() - 1);
        }
        return m_slots.back().value;
    }

    bool remove(QStringView key)
    {
        const qsizetype at = findSlot(key, hashOf(key));
        if (at < 0)
            return false;
        Slot& slot = m_slots[std::size_t(at)];
        slot.live = false;
        slot.key = QString();
        slot.value = V();
        --m_live;
        const std::size_t dead = m_slots.size() - std::size_t(m_live);
        if (dead > 16 && dead > std::size_t(m_live))
            compact();
        return true;
    }

    QStringList keys() const
    {
        QStringList list;
        list.reserve(m_live);
        for (const Slot& slot : m_slots) {
            if (slot.live)
                list.append(slot.key);
        }
        return list;
    }

    // Calls f(key, value) for every pair in order. f must not change the table.
    template <typename F>
    void forEach(F&& f) const
    {
        for (const Slot& slot : m_slots) {
            if (slot.live)
                f(slot.key, slot.value);
        }
    }

private:
    // Small tables (the "size"/"digest" records of a manifest) are searched
    // without an index, which keeps them a single allocation.
    static constexpr std::size_t kLinearLimit = 8;

    static std::uint32_t hashOf(QStringView key) { return std::uint32_t(CaseFold::hash(key)); }

    qsizetype findSlot(QStringView key, std::uint32_t h) const
    {
        if (m_index.empty()) {
            for (std::size_t i = 0; i < m_slots.size(); ++i) {
                const Slot& slot = m_slots[i];
                if (slot.live && slot.hash == h && CaseFold::equal(slot.key, key))
                    return qsizetype(i);
            }
            return -1;
        }
        const std::size_t mask = m_index.size() - 1;
        for (std::size_t pos = h & mask;; pos = (pos + 1) & mask) {
            const std::uint32_t entry = m_index[pos];
            if (entry == 0)
                return -1;
            // A removed slot keeps its index entry, so probing goes on past it.
            const Slot& slot = m_slots[entry - 1];
            if (slot.live && slot.hash == h && CaseFold::equal(slot.key, key))
                return qsizetype(entry - 1);
        }
    }

    void place(std::size_t slotIndex)
    {
        const std::size_t mask = m_index.size() - 1;
        std::size_t pos = m_slots[slotIndex].hash & mask;
        while (m_index[pos] != 0)
            pos = (pos + 1) & mask;
        m_index[pos] = std::uint32_t(slotIndex + 1);
    }

    void rebuildIndex()
    {
        m_index.clear();
        if (m_slots.size() <= kLinearLimit)
            return;
        std::size_t capacity = 16;
        while (capacity < m_slots.size() * 2 + 2)
            capacity *= 2;
        m_index.assign(capacity, 0);
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].live)
                place(i);
        }
    }

    void compact()
    {
        std::vector<Slot> kept;
        kept.reserve(std::size_t(m_live));
        for (Slot& slot : m_slots) {
            if (slot.live)
                kept.push_back(std::move(slot));
        }
        m_slots = std::move(kept);
        rebuildIndex();
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_index; // 0: empty; otherwise slot number + 1
    qsizetype m_live = 0;
};

#endif // MANIFEST_CASEINSENSITIVETABLE_H

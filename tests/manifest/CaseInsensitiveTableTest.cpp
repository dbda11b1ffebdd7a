// Tests of the case-insensitive, insertion-ordered table behind Dictionary and the manifests.
#include "manifest/CaseFold.h"
#include "manifest/CaseInsensitiveTable.h"
#include "manifest/Dictionary.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Collects the keys in the order forEach visits them, so the tests can compare the table's
// insertion order against a plain list.
QStringList keysInOrder(const CaseInsensitiveTable<int>& table)
{
    QStringList keys;
    table.forEach([&](const QString& key, int) { keys.append(key); });
    return keys;
}

TEST(CaseFold, FoldsLettersOfEveryScriptAndNothingElse)
{
    struct Row {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    } rows[] = {
        {u"/Objects/A.OBJ", u"/objects/a.obj", true},
        {u"/Ärger/Ÿ", u"/ärger/ÿ", true},
        {u"\U00010400", u"\U00010428", true}, // Deseret, outside the BMP
        {u"ABCDEF0123", u"abcdef0123", true},
        {u"/a.obj", u"/a.ob", false},
        {u"/a-b", u"/a_b", false},
        {u"", u"", true},
        {u"[", u"{", false}, // 0x5B and 0x7B differ by the ASCII case bit but are no letters
    };
    // Hashes are compared only for rows that fold equal, because strings that differ may still
    // share a hash.
    for (const Row& row : rows) {
        EXPECT_EQ(CaseFold::equal(row.a, row.b), row.equal) << QString::fromUtf16(row.a).toStdString();
        if (row.equal) {
            EXPECT_EQ(CaseFold::hash(row.a), CaseFold::hash(row.b));
        }
    }
}

TEST(CaseInsensitiveTable, KeepsFirstPlaceAndSpellingWhenAKeyIsStoredAgain)
{
    CaseInsensitiveTable<int> table;
    table.insert(QStringLiteral("/b"), 1);
    table.insert(QStringLiteral("/A"), 2);
    table.insert(QStringLiteral("/c"), 3);
    // "/a" folds to the stored "/A", so only the value becomes 4. The key keeps its spelling "/A"
    // and its second place, and the size stays 3.
    table.insert(QStringLiteral("/a"), 4);

    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(keysInOrder(table), (QStringList{"/b", "/A", "/c"}));
    ASSERT_NE(table.find(u"/A"), nullptr);
    EXPECT_EQ(*table.find(u"/A"), 4);
}

// Large enough to use the hash index, with removals that force a compaction
// and keys stored again after their removal.
TEST(CaseInsensitiveTable, StaysConsistentThroughRemovalsCompactionAndReinsertion)
{
    CaseInsensitiveTable<int> table;
    const int n = 1000;
    for (int i = 0; i < n; ++i)
        table.insert(QStringLiteral("/Dir/File%1.OBJ").arg(i), i);
    // Removes every i divisible by 3 (0, 3, …, 999), 334 keys in all, each looked up in a spelling
    // other than the stored one.
    for (int i = 0; i < n; i += 3)
        ASSERT_TRUE(table.remove(QStringLiteral("/dir/file%1.obj").arg(i)));
    // "/dir/file0.obj" went in the loop above, so a second removal finds nothing and reports
    // false.
    EXPECT_FALSE(table.remove(u"/dir/file0.obj"));
    // Each multiple of 6 was removed above, so it returns as a new key. It goes to the end of the
    // order in this lower-case spelling.
    for (int i = 0; i < n; i += 6)
        table.insert(QStringLiteral("/dir/file%1.obj").arg(i), -i);

    // Survivors keep their first places; the keys stored again follow, in the order they were
    // inserted.
    QStringList expected;
    for (int i = 0; i < n; ++i) {
        if (i % 3 != 0)
            expected.append(QStringLiteral("/Dir/File%1.OBJ").arg(i));
    }
    for (int i = 0; i < n; i += 6)
        expected.append(QStringLiteral("/dir/file%1.obj").arg(i));
    EXPECT_EQ(keysInOrder(table), expected);
    EXPECT_EQ(table.size(), expected.size());
    for (int i = 0; i < n; ++i) {
        const int* value = table.find(QStringLiteral("/DIR/FILE%1.obj").arg(i));
        if (i % 6 == 0) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, -i);
        } else if (i % 3 == 0) {
            EXPECT_EQ(value, nullptr);
        } else {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, i);
        }
    }

    // Shrinking back below the index threshold keeps every lookup working.
    for (const QString& key : table.keys()) {
        // Removing from the front leaves the last three keys: the reinserted 984, 990 and 996.
        // That is why 990 must still hold -990.
        if (table.size() > 3)
            table.remove(key);
    }
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(*table.find(u"/dir/FILE990.obj"), -990);
}

TEST(Dictionary, HoldsNilUnderAPresentKey)
{
    Dictionary dictionary;
    dictionary.setValue(QStringLiteral("a"), Value());
    ASSERT_TRUE(dictionary.hasKey(u"A"));
    EXPECT_TRUE(dictionary.value(u"a")->isNil());
    // An absent key gives a null pointer, while a present key holding nil gives a nil Value, so
    // the two cases stay distinct.
    EXPECT_EQ(dictionary.value(u"b"), nullptr);
}

} // namespace

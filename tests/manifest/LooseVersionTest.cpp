// Tests of LooseVersion: splitting version texts and ordering them.
#include "manifest/LooseVersion.h"

#include <gtest/gtest.h>

namespace {

struct Ordering {
    QString mine;
    QString other;
    int expected;
};

TEST(LooseVersion, OrdersAsTheWorkedExamplesSay)
{
    const Ordering rows[] = {
        {"2.7.0", "2.7.1", -1},
        {"2.7.1", "2.7.0", 1},
        {"2.7", "2.7.0", 0},
        {"2.7.0", "2.7.0b1", -1},
        {"2.7.0b1", "2.7.0", 1},
        {"2.7.0b1", "2.7.0b2", -1},
        {"2.7.0rc1", "2.7.0b2", -1},
        {"2.7.0a", "2.7.0b", 0},
        {"2.10", "2.9", 1},
        {"V2.7", "2.7", -1},
        {"2.7-1", "2.7.1", 0},
        {"02.07", "2.7", 0},
        {"2.7.0B1", "2.7.0b1", 0},
        {"2.7.0\n", "2.7.0", 0},
        {"", "0.0", 0},
        {"   ", "0.0.0", 0},
        {"1.2.3", "1.2.3.0.0", 0},
        {"1.2.3", "1.2.3.0.1", -1},
        {"10.0", "9.99", 1},
        // The installer 2.7.0 against what the server may publish.
        {"2.7.0", "2.8", -1},
        {"2.7.0", "2.6.9", 1},
        {"2.7.0", "no digits here", 1},
        // Digit runs beyond a double's precision compare at that precision;
        // beyond 64 bits they are held at the largest integer, never undefined.
        {"12345678901234567", "12345678901234568", 0},
        {"99999999999999999999999", "9223372036854775807", 0},
        {QString(400, u'9'), "1", 1},
        // Letters outside a-z, and digits outside 0-9, only separate.
        {"2.7\u00e9\u0663", "2.7", 0},
    };
    for (const Ordering& row : rows) {
        const LooseVersion mine(row.mine);
        const LooseVersion other(row.other);
        EXPECT_EQ(mine.Operator_Compare(other), row.expected) << row.mine.toStdString() << " vs " << row.other.toStdString();
        EXPECT_EQ(other.Operator_Compare(mine), -row.expected);
        EXPECT_EQ(mine < other, row.expected < 0);
        EXPECT_EQ(mine == other, row.expected == 0);
    }
}

TEST(LooseVersion, KeepsItsTextAndSplitsIntoNumbersAndLetterRuns)
{
    const LooseVersion version(QStringLiteral("V2.7-beta"));
    EXPECT_EQ(version.Operator_Convert(), "V2.7-beta");
    EXPECT_EQ(QString(version), "V2.7-beta");
    const QList<LooseVersion::Component> expected{QStringLiteral("V"), 2.0, 7.0, QStringLiteral("beta")};
    EXPECT_EQ(version.components(), expected);

    EXPECT_EQ(LooseVersion(QStringLiteral("007")).components(), QList<LooseVersion::Component>{7.0});
    EXPECT_TRUE(LooseVersion(QString()).components().isEmpty());
    EXPECT_TRUE(LooseVersion(QStringLiteral(" -_+")).components().isEmpty());
    EXPECT_EQ(LooseVersion(QStringLiteral("2.7.0")).Operator_Convert(), "2.7.0");
}

} // namespace

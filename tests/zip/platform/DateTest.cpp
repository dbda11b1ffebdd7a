// Tests of Date: local fields and the Mac's 1904 epoch.
#include "zip/platform/Date.h"

#include <gtest/gtest.h>

TEST(DateTest, LocalFieldsRoundTrip)
{
    const Date date = Date::FromLocalFields({2001, 2, 3, 4, 5, 6});
    const Date::Fields f = date.LocalFields();
    EXPECT_EQ(f.year, 2001);
    EXPECT_EQ(f.month, 2);
    EXPECT_EQ(f.day, 3);
    EXPECT_EQ(f.hour, 4);
    EXPECT_EQ(f.minute, 5);
    EXPECT_EQ(f.second, 6);
}

TEST(DateTest, SecondsSince1904CountLocalTime)
{
    // 1904-01-01 to 1970-01-01 is 24107 days, whatever the time zone, since
    // both ends are local times.
    EXPECT_EQ(Date::FromLocalFields({1970, 1, 1, 0, 0, 0}).Seconds1904(), 2082844800);
    const Date epoch = Date::FromSeconds1904(0);
    EXPECT_EQ(epoch.LocalFields().year, 1904);
    EXPECT_EQ(epoch.LocalFields().hour, 0);
    for (std::int64_t seconds : {std::int64_t{0}, std::int64_t{3'000'000'000}, std::int64_t{4'294'967'295},
                                 std::int64_t{2'082'844'800 + 86'399}})
        EXPECT_EQ(Date::FromSeconds1904(seconds).Seconds1904(), seconds);
}

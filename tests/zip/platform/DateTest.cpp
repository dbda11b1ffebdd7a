// Tests of Date: local fields, the time zone's changes of offset and the Mac's 1904 epoch.
#include "PlatformTestSupport.h"

#include "zip/platform/Date.h"

#include <gtest/gtest.h>

#include <ctime>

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

// Local fields become the moment mktime makes of them, in zones east and
// west, north and south, with odd offsets, around the hours clocks skip or
// repeat, and with fields beyond their ranges (a DOS date can hold month 15,
// hour 31, minute 63, second 62).
TEST(DateTest, LocalFieldsMeanWhatMktimeMakesOfThem)
{
    const char* zones[] = {"UTC0",
                           "CET-1CEST,M3.5.0,M10.5.0/3",
                           "AEST-10AEDT,M10.1.0,M4.1.0/3",
                           "EST5EDT,M3.2.0,M11.1.0",
                           "IST-5:30",
                           "<-0330>3:30",
                           "<+1345>-12:45<+1445>,M9.5.0/2:45,M4.1.0/3:45"};
    const Date::Fields fields[] = {
        {2001, 2, 3, 4, 5, 6},       {1980, 1, 1, 0, 0, 0},       {2107, 12, 31, 23, 59, 58},
        {1904, 1, 1, 0, 0, 0},       {2040, 2, 6, 6, 28, 15},     {1999, 13, 1, 0, 0, 0},
        {2000, 15, 31, 31, 63, 58},  {2000, 0, 0, 0, 0, 0},       {2001, 2, 31, 24, 60, 0},
        {2020, 6, 30, 23, 59, 60},   {2020, 1, 1, 0, 0, 62},      {2021, 3, 28, 1, 59, 59},
        {2021, 3, 28, 2, 30, 0},     {2021, 3, 28, 3, 0, 0},      {2021, 10, 31, 1, 59, 59},
        {2021, 10, 31, 2, 0, 0},     {2021, 10, 31, 2, 30, 0},    {2021, 10, 31, 3, 0, 0},
        {2021, 10, 3, 2, 30, 0},     {2021, 4, 4, 2, 30, 0},      {2021, 3, 14, 2, 30, 0},
        {2021, 11, 7, 1, 30, 0},     {2021, 9, 26, 2, 50, 0},     {2021, 4, 4, 3, 0, 0},
        {2021, 4, 4, 2, 59, 59},     {2021, 10, 31, 2, 59, 60},   {2021, 3, 28, 1, 59, 62},
        {0, 0, 1, 12, 0, 0}};
    for (const char* name : zones) {
        qmdtest::TimeZone zone(name);
        for (const Date::Fields& f : fields) {
            const Date date = Date::FromLocalFields(f);
            std::tm tm{};
            tm.tm_year = f.year - 1900;
            tm.tm_mon = f.month - 1;
            tm.tm_mday = f.day;
            tm.tm_hour = f.hour;
            tm.tm_min = f.minute;
            tm.tm_sec = f.second;
            tm.tm_isdst = -1;
            EXPECT_EQ(date.UnixSeconds(), static_cast<std::int64_t>(std::mktime(&tm)))
                << name << " " << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute
                << ":" << f.second;
        }
    }
}

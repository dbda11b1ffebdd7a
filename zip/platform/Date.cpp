// Date: a point in time, with the local-time views that zip headers and Mac metadata use.
#include "Date.h"

#include <ctime>

namespace {

// Days from 1970-01-01 to the given civil date in the proleptic Gregorian
// calendar (the standard era-based day count).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Date::Fields CivilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    Date::Fields fields;
    fields.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    fields.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    fields.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (fields.month <= 2));
    return fields;
}

const std::int64_t kDays1904To1970 = -DaysFromCivil(1904, 1, 1);

} // namespace

Date Date::FromLocalFields(const Fields& fields)
{
    std::tm tm{};
    tm.tm_year = fields.year - 1900;
    tm.tm_mon = fields.month - 1;
    tm.tm_mday = fields.day;
    tm.tm_hour = fields.hour;
    tm.tm_min = fields.minute;
    tm.tm_sec = fields.second;
    tm.tm_isdst = -1;
    return Date(static_cast<std::int64_t>(std::mktime(&tm)));
}

Date::Fields Date::LocalFields() const
{
    const auto t = static_cast<std::time_t>(mSeconds);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    Fields fields;
    fields.year = tm.tm_year + 1900;
    fields.month = tm.tm_mon + 1;
    fields.day = tm.tm_mday;
    fields.hour = tm.tm_hour;
    fields.minute = tm.tm_min;
    fields.second = tm.tm_sec;
    return fields;
}

Date Date::FromSeconds1904(std::int64_t seconds)
{
    // The count is of local seconds: split it into a local calendar date and
    // time of day, then let mktime place that in the time zone.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    Fields fields = CivilFromDays(days - kDays1904To1970);
    fields.hour = static_cast<int>(rest / 3600);
    fields.minute = static_cast<int>(rest / 60 % 60);
    fields.second = static_cast<int>(rest % 60);
    return FromLocalFields(fields);
}

std::int64_t Date::Seconds1904() const
{
    const Fields f = LocalFields();
    const std::int64_t days = DaysFromCivil(f.year, static_cast<unsigned>(f.month),
                                            static_cast<unsigned>(f.day))
                              + kDays1904To1970;
    return days * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
}

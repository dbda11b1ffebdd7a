// Date: a point in time, with the local-time views that zip headers and Mac metadata use.
#include "Date.h"

#include <ctime>
#include <optional>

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
constexpr std::int64_t kSecondsPerDay = 86400;

// A local date and time as a count of seconds, reckoned as if local time
// were UTC.
std::int64_t LinearSeconds(std::int64_t days, std::int64_t hour, std::int64_t minute, std::int64_t second)
{
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// The local time at t, as LinearSeconds counts it; false when the C library
// cannot convert t.
bool LocalSecondsAt(std::int64_t t, std::int64_t& local)
{
    const auto tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (::localtime_r(&tt, &tm) == nullptr)
        return false;
    local = LinearSeconds(DaysFromCivil(std::int64_t{tm.tm_year} + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                                        static_cast<unsigned>(tm.tm_mday)),
                          tm.tm_hour, tm.tm_min, tm.tm_sec);
    return true;
}

// The one t whose local time is `local`, found with localtime_r alone. None
// when there is no such t (the hour skipped when clocks go forward), more
// than one (the hour repeated when they go back), or the C library cannot
// tell: mktime decides those.
std::optional<std::int64_t> UniqueTimeOf(std::int64_t local)
{
    // t = local - offset(t): from the offset at `local` itself, a step or two
    // settle on t unless the offset changes near it.
    std::int64_t t = local;
    std::int64_t seen = 0;
    for (int step = 0; step < 3; ++step) {
        if (!LocalSecondsAt(t, seen))
            return std::nullopt;
        if (seen == local)
            break;
        t += local - seen;
    }
    if (seen != local)
        return std::nullopt;
    // A second answer would lie on the other side of a change of offset; no
    // time zone changes its offset twice within a day.
    for (const std::int64_t day : {-kSecondsPerDay, kSecondsPerDay}) {
        std::int64_t near = 0;
        if (!LocalSecondsAt(t + day, near))
            return std::nullopt;
        const std::int64_t other = local - (near - (t + day));
        std::int64_t there = 0;
        if (other != t && (!LocalSecondsAt(other, there) || there == local))
            return std::nullopt;
    }
    return t;
}

} // namespace

Date Date::FromLocalFields(const Fields& fields)
{
    // mktime looks for a changed time zone on every call (glibc, with TZ
    // unset, asks the file system about /etc/localtime each time), a system
    // call for every extracted member; localtime_r uses the zone as loaded.
    // Seconds outside 0..59 are left to mktime, which does not simply carry
    // them into minutes.
    if (fields.second >= 0 && fields.second <= 59) {
        // Months beyond 1..12 carry into years, days, hours and minutes
        // count on from the first of the month, as mktime carries them.
        const std::int64_t months = std::int64_t{fields.year} * 12 + (fields.month - 1);
        const std::int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
        const auto month = static_cast<unsigned>(months - year * 12 + 1);
        const std::int64_t local =
            LinearSeconds(DaysFromCivil(year, month, 1) + fields.day - 1, fields.hour, fields.minute, fields.second);
        if (const std::optional<std::int64_t> t = UniqueTimeOf(local))
            return Date(*t);
    }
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

// Date: a point in time, with the local-time views that zip headers and Mac metadata use.
#ifndef ZIP_PLATFORM_DATE_H
#define ZIP_PLATFORM_DATE_H

#include <cstdint>

// Whole seconds since 1970-01-01 00:00:00 UTC. Zip's DOS dates and MacBinary
// dates are local times; the conversions below go through the C library's
// local time zone (localtime_r, and mktime for a local time that is skipped
// or repeated when clocks change), which is thread-safe. A new TZ takes
// effect after tzset(), as for localtime_r.
class Date {
public:
    struct Fields {
        int year = 1970;
        int month = 1;  // 1..12
        int day = 1;    // 1..31
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    constexpr Date() = default;
    static constexpr Date FromUnixSeconds(std::int64_t seconds) { return Date(seconds); }
    // A local date and time; out-of-range fields carry over as mktime does.
    static Date FromLocalFields(const Fields& fields);
    // Seconds since 1904-01-01 00:00:00 local time, the Mac's epoch.
    static Date FromSeconds1904(std::int64_t seconds);

    constexpr std::int64_t UnixSeconds() const { return mSeconds; }
    Fields LocalFields() const;
    std::int64_t Seconds1904() const;

    constexpr bool operator==(const Date& other) const { return mSeconds == other.mSeconds; }
    constexpr bool operator!=(const Date& other) const { return mSeconds != other.mSeconds; }

private:
    explicit constexpr Date(std::int64_t seconds) : mSeconds(seconds) {}

    std::int64_t mSeconds = 0;
};

#endif // ZIP_PLATFORM_DATE_H

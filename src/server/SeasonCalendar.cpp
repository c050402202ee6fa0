/*
 * Converts Unix seconds to day and season numbers and back by whole-number arithmetic, without
 * time zones or daylight saving.
 */
#include "server/SeasonCalendar.h"

#include <ctime>

namespace {
constexpr int64_t kFirstMonday = 4 * SeasonCalendar::kDaySeconds;  // 1970-01-05

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Division in C++ rounds toward zero; this rounds down, so the second before 1970 falls on day
    // -1 and not on day 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

int64_t SeasonCalendar::DayOf(int64_t unixSeconds) { return FloorDiv(unixSeconds, kDaySeconds); }

int64_t SeasonCalendar::SeasonOf(int64_t unixSeconds) { return FloorDiv(unixSeconds - kFirstMonday, kWeekSeconds); }

int64_t SeasonCalendar::SeasonStart(int64_t season) { return kFirstMonday + season * kWeekSeconds; }

std::string SeasonCalendar::IsoUtc(int64_t unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

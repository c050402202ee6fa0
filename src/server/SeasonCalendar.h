#pragma once
#include <cstdint>
#include <string>

// Calendar of the ladder and of the daily refills, in UTC. Seasons last one week and start on
// Monday 00:00 UTC; season numbers count weeks since the Monday of 1970-01-05. Days count from
// 1970-01-01. Times are Unix seconds.
class SeasonCalendar {
public:
    static constexpr int64_t kDaySeconds = 86400;
    static constexpr int64_t kWeekSeconds = 7 * kDaySeconds;

    static int64_t DayOf(int64_t unixSeconds);
    static int64_t SeasonOf(int64_t unixSeconds);
    static int64_t SeasonStart(int64_t season);
    // Start of the season after the one running at that time.
    static int64_t NextReset(int64_t unixSeconds) { return SeasonStart(SeasonOf(unixSeconds) + 1); }
    // "2024-03-11T00:00:00Z"
    static std::string IsoUtc(int64_t unixSeconds);
};

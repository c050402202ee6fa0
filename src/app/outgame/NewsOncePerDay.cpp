/*
 * Stores the local date of the last opening as a day number, and treats the news as due whenever
 * today's number differs.
 */
#include "app/outgame/NewsOncePerDay.h"

#include <chrono>
#include <ctime>

#include "app/outgame/OutgamePopups.h"
#include "platform/PreferenceStore.h"

int NewsOncePerDay::LocalDayNumber() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 70, 0 and day 2 make 2 January 1970, which is
    // day 1.
    const std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900), std::chrono::month(unsigned(local.tm_mon + 1)),
                                           std::chrono::day(unsigned(local.tm_mday))};
    return int(std::chrono::sys_days(date).time_since_epoch().count());
}

// With nothing stored the default -1 cannot equal a present-day number, so the news is due.
bool NewsOncePerDay::IsDue() { return PreferenceStore::Default().GetInt(kNewsShownDayKey, -1) != LocalDayNumber(); }

void NewsOncePerDay::Open(const OutgamePopups& popups) {
    PreferenceStore::Default().SetInt(kNewsShownDayKey, LocalDayNumber());
    popups.OpenNews();
}

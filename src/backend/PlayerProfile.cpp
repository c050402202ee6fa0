/*
 * Parses the backend's date texts into UTC seconds, formats the rating date, cuts the tail off
 * display names and resets the player's fields.
 */
#include "backend/PlayerProfile.h"

#include <fmt/format.h>
#include <cstdio>

// Dates are kept to the second: the year 1 lies far outside the nanosecond clock's range.
std::chrono::sys_seconds PlayerProfile::MinimumDate() {
    using namespace std::chrono;
    return sys_days{year{1} / January / 1};
}

std::optional<std::chrono::sys_seconds> PlayerProfile::ParseDateTime(const std::string& text) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    char sep = 'T';
    int read = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s);
    // A date alone fills 3 fields and leaves the time at 00:00:00; a full date and time fills 7. A
    // time cut short, such as "2024-03-11T10:20", fills 6 and is rejected.
    if (read != 3 && read != 7) return std::nullopt;
    if (read == 7 && sep != 'T' && sep != ' ') return std::nullopt;
    using namespace std::chrono;
    year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // A second of 60, as in a leap second, passes, and the sum below carries it into the next
    // minute.
    if (!date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

std::string PlayerProfile::EloRefreshDateText() const {
    using namespace std::chrono;
    year_month_day date{floor<days>(eloRefreshTime)};
    return fmt::format("{:04}-{:02}-{:02}", int(date.year()), unsigned(date.month()), unsigned(date.day()));
}

// The first max(length - 5, 0) characters, counted in UTF-8 code points.
std::string PlayerProfile::NickNameWithoutTail() const {
    if (!nickName || nickName->empty()) return "";
    std::vector<size_t> starts;  // byte offset of each character
    for (size_t i = 0; i < nickName->size(); ++i)
        if ((static_cast<unsigned char>((*nickName)[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= 5) return "";
    // "Anna#1234" has 9 starts, so the cut falls at starts[4], the "#", and "Anna" remains.
    // Cutting at a start keeps multi-byte characters whole.
    return nickName->substr(0, starts[starts.size() - 5]);
}

// These values match the member initialisers in the header; a default changed there must change
// here too.
void PlayerProfile::ForgetPlayer() {
    AuthKey.reset();
    backendPlayerId.reset();
    nickName.reset();
    coin = adTicket = dailyRewadTicktet = 0;
    campaignProgress = CampaignProgress{};
    elo = 1500;
    tier = 14;
    enemyMultiplayLog.reset();
    enemyFlagId = 0;
    userRank = -1;
    leaderBoardData.clear();
    dailyCount = 0;
}

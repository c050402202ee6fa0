#pragma once

struct OutgamePopups;

// The news popup opens at most once a calendar day of this machine.
class NewsOncePerDay {
public:
    static constexpr const char* kNewsShownDayKey = "news_shown_day";  // the local day the news last opened

    // Today's date on this machine's calendar, as days since 1970-01-01.
    static int LocalDayNumber();
    // The news has not opened today.
    static bool IsDue();
    // Notes today and opens the news popup.
    static void Open(const OutgamePopups& popups);
};

#pragma once

// Asks for a store review after the 3rd, 7th and 15th battle and for a channel subscription after
// the 5th and 25th, each until the player has accepted it once.
class ReviewPrompt {
public:
    static constexpr const char* kPlayCountKey = "stat_play_count";
    static constexpr const char* kReviewedMarketKey = "is_reviewed_market";
    static constexpr const char* kReviewedYoutubeKey = "is_reviewed_youtube";

    // Counts one more battle played on this machine; the new count.
    static int CountPlayedBattle();
    // The prompt due at count battles, if any.
    static void ShowReviewPrompt(int count);
};

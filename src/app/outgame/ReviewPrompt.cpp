/*
 * Keeps a count of battles in the preference store and uses it to decide when to ask for a review
 * or a subscription. The caller passes the number from CountPlayedBattle to ShowReviewPrompt.
 */
#include "app/outgame/ReviewPrompt.h"

#include <string>

#include "app/outgame/PageOpen.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "ui/outgame/OutgameUI.h"

int ReviewPrompt::CountPlayedBattle() {
    PreferenceStore& prefs = PreferenceStore::Default();
    // A missing key reads as 0, so the first battle returns 1. The prompts test for exact counts,
    // so a number that is skipped loses its prompt.
    const int count = prefs.GetInt(kPlayCountKey, 0) + 1;
    prefs.SetInt(kPlayCountKey, count);
    Log::Info("OutgameController.Playcount: " + std::to_string(count));
    return count;
}

void ReviewPrompt::ShowReviewPrompt(int count) {
    PreferenceStore& prefs = PreferenceStore::Default();
    // Declining stores nothing: a player who declines at 3 is asked again at 7, and accepting then
    // silences 15. The two sets of counts share no number, so the else branch never hides a due
    // prompt.
    if ((count == 3 || count == 7 || count == 15) && !prefs.HasKey(kReviewedMarketKey)) {
        OutgameUI::AlertLocalized(
            "UI.Message.review_market",
            [] {
                PageOpen* pages = PageOpen::Find();
                if (pages && Device::Platform() == DevicePlatform::Android) pages->OpenAndroid();
                if (pages && Device::Platform() == DevicePlatform::IPhone) pages->OpeniOSReview();
                PreferenceStore::Default().SetInt(kReviewedMarketKey, 1);
            },
            [] {});
    } else if ((count == 5 || count == 25) && !prefs.HasKey(kReviewedYoutubeKey)) {
        OutgameUI::AlertLocalized(
            "UI.Message.review_youtube",
            [] {
                if (PageOpen* pages = PageOpen::Find()) pages->OpenYoutube();
                PreferenceStore::Default().SetInt(kReviewedYoutubeKey, 1);
            },
            [] {});
    }
}

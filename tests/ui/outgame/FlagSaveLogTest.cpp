// Saving a flag leaves a line in the log, as every other backend call does.
#include "OutgameFixture.h"
#include "ui/outgame/UIPopupFlagSelect.h"

TEST_F(OutgameFixture, SavingAFlagWritesALogLineAndAFailureItsReason) {
    LocalizationService::Instance()->SetCurrentLanguage("en");
    SeedReturningGuest();
    StartGame();
    // Drops the lines written while the game started, so the counts below cover only the saves.
    Log::Clear();
    Find<UIPopupFlagSelect>()->OnFlagButtonClick(40);
    Steps(4);
    EXPECT_EQ(backend.lastWritten, (BackendClient::TextMap{{"flag_id", "40"}}));
    EXPECT_EQ(CountLines("UIPopupFlagSelect.OnFlagButtonClick: flag 40 saved"), 1);

    // Set after the first save, so only flag 41 fails. It must leave the backend's reason in the
    // log once, and no line saying it was saved.
    backend.failures["WritePlayerData"] = BackendError{0, "network", "WritePlayerData: no answer from the backend"};
    Find<UIPopupFlagSelect>()->OnFlagButtonClick(41);
    Steps(4);
    EXPECT_EQ(CountLines("flag 41 saved"), 0);
    EXPECT_EQ(CountLines("WritePlayerData: no answer from the backend"), 1);
}

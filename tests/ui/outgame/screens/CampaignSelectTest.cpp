/*
 * Drives the campaign choice through its two views, the popup and the tab view, by setting the
 * server's progress and pressing the real buttons. Progress decides which tabs are open and how
 * each battle button is marked, but the views take it in only when they are opened or refreshed,
 * so a test sets it first. Pressing a battle that isn't locked stores the camp and index in both
 * the campaign data and the inter-scene data, then starts a campaign battle.
 */
#include "ScreensFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "ui/outgame/screens/ButtonInfoCampaign.h"
#include "ui/outgame/screens/ButtonInfoCampaignTypeTab.h"
#include "ui/outgame/screens/ListCampaign.h"
#include "ui/outgame/screens/UIPopupCampaignSelect.h"
#include "ui/outgame/screens/UITabCampaignSelect.h"

using namespace screens_test;

namespace {
// The three states a battle button can show; StateOf reads them from the widgets, and Expected
// derives them from the progress.
enum class Shown { Cleared, Playable, Locked };

struct CampaignFixture : ScreensFixture {
    UIPopupCampaignSelect* popup = nullptr;

    void SetUp() override {
        ScreensFixture::SetUp();
        popup = screens.campaignSelect;
        // The tests press fixed positions, up to index 6 of the alliance list, so smaller campaign
        // data must stop them before any list is indexed.
        ASSERT_GE(campaigns->TutorialCampaignCount(), 3);
        ASSERT_GE(campaigns->HumanCampaignCount(), 7);
    }
    // Each value is the index of the last cleared battle, counted from 0, with -1 for none.
    void Progress(int tutorial, int human, int monster) {
        server->SetTutorialCampaignProgress(tutorial);
        server->SetHumanCampaignProgress(human);
        server->SetMonsterCampaignProgress(monster);
    }
    // Index 0 is the tutorial, 1 the alliance and 2 the horde, for the lists and the tabs alike.
    ListCampaign* List(int k) const { return popup->campaignParentList[size_t(k)]->GetComponentInChildren<ListCampaign>(); }
    ButtonInfoCampaignTypeTab* Tab(int k) const { return popup->campaignTypeTapButton[size_t(k)]; }
    // Besides reading the state, checks on each call that the two marks exclude each other and
    // that only a locked button refuses presses.
    static Shown StateOf(const ButtonInfoCampaign* b) {
        const bool cleared = b->clearDecoration->activeSelf(), locked = b->lockDecoration->activeSelf();
        EXPECT_FALSE(cleared && locked);
        EXPECT_EQ(b->defaultButton->interactable, !locked);
        return cleared ? Shown::Cleared : locked ? Shown::Locked : Shown::Playable;
    }
    std::vector<Shown> States(const ListCampaign* list) const {
        std::vector<Shown> states;
        for (const ButtonInfoCampaign* b : list->campaignButtonList) states.push_back(StateOf(b));
        return states;
    }
    // With 7 battles and progress 4, indexes 0 to 4 are cleared, 5 is playable and 6 is locked.
    // Progress -1 clears none and makes index 0 playable.
    static std::vector<Shown> Expected(int count, int progress) {
        std::vector<Shown> states;
        for (int i = 0; i < count; ++i)
            states.push_back(i <= progress ? Shown::Cleared : i == progress + 1 ? Shown::Playable : Shown::Locked);
        return states;
    }
};
}  // namespace

TEST_F(CampaignFixture, BattleButtonsFollowTheProgress) {
    Progress(2, 4, -1);
    popup->Open();
    Steps();
    ASSERT_TRUE(popup->IsOpen());
    ASSERT_TRUE(Tab(1)->button->Click());
    ListCampaign* alliance = List(1);
    ASSERT_EQ(int(alliance->campaignButtonList.size()), campaigns->HumanCampaignCount());
    for (size_t i = 0; i < alliance->campaignButtonList.size(); ++i) {
        EXPECT_EQ(alliance->campaignButtonList[i]->Number(), int(i) + 1);
        EXPECT_EQ(alliance->campaignButtonList[i]->defaultButtonNumber->text, std::to_string(i + 1));
    }
    EXPECT_EQ(States(alliance), Expected(campaigns->HumanCampaignCount(), 4));  // 1-5 cleared, 6 playable, later locked

    // with nothing cleared only the first battle is playable
    ASSERT_TRUE(Tab(2)->button->Click());
    EXPECT_EQ(States(List(2)), Expected(campaigns->MonsterCampaignCount(), -1));

    // the buttons are made once; a refresh after progress only changes their marks
    ButtonInfoCampaign* first = alliance->campaignButtonList[0];
    // Changing the progress alone doesn't touch the marks; the refresh on the next line applies
    // it.
    server->SetHumanCampaignProgress(6);
    alliance->RefreshCampaignList();
    // Compares pointers: the same button object must still be there, so the refresh can't have
    // rebuilt the list.
    EXPECT_EQ(alliance->campaignButtonList[0], first);
    EXPECT_EQ(int(alliance->campaignButtonList.size()), campaigns->HumanCampaignCount());
    EXPECT_EQ(States(alliance), Expected(campaigns->HumanCampaignCount(), 6));
}

TEST_F(CampaignFixture, PressingABattleStoresTheChoiceAndStartsACampaignBattle) {
    Progress(2, 4, -1);
    popup->Open();
    Steps();
    ASSERT_TRUE(Tab(1)->button->Click());
    ListCampaign* alliance = List(1);
    // Progress 4 makes index 5 the last one that can be pressed. The refused press must also start
    // nothing.
    EXPECT_FALSE(alliance->campaignButtonList[6]->defaultButton->Click());  // battle 7 is locked
    EXPECT_TRUE(battlesStarted.empty());

    ASSERT_TRUE(alliance->campaignButtonList[2]->defaultButton->Click());  // battle 3, cleared: replayed
    EXPECT_EQ(campaigns->CurrentCamp(), CampaignType::ALLIANCE);
    EXPECT_EQ(campaigns->CurrentCampaignIndex(), 2);
    // The choice is kept in the inter-scene data as well, and both places have to agree on the
    // camp and the index.
    EXPECT_EQ(inter->campaignType, CampaignType::ALLIANCE);
    EXPECT_EQ(inter->currentCampaignIdx, 2);
    EXPECT_EQ(battlesStarted, std::vector<BattleType>{BattleType::CAMPAIGN});

    ASSERT_TRUE(alliance->campaignButtonList[5]->defaultButton->Click());  // battle 6, the playable one
    EXPECT_EQ(campaigns->CurrentCampaignIndex(), 5);
    EXPECT_EQ(battlesStarted.size(), 2u);
}

// The alliance opens once tutorial index 2 is cleared. The horde opens at alliance index 4 in the
// popup but only at index 9 in the tab view, so the rows with 4 and 8 expect the two views to
// differ.
TEST_F(CampaignFixture, TabLocksFollowTheProgress) {
    const struct {
        int tutorial, human;
        bool allianceLocked, hordeLockedInPopup, hordeLockedInTabView;
    } cases[] = {
        {-1, -1, true, true, true}, {1, -1, true, true, true},  {2, -1, false, true, true},  {2, 3, false, true, true},
        {2, 4, false, false, true}, {2, 8, false, false, true}, {2, 9, false, false, false},
    };
    UITabCampaignSelect* view = screens.campaignTab;
    view->gameObject()->SetActive(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tutorial " << c.tutorial << ", alliance " << c.human);
        Progress(c.tutorial, c.human, -1);
        // The popup is opened again for each row, because it has to pick up the new progress.
        popup->Open();
        Steps();
        EXPECT_EQ(Tab(1)->lockButtonUi->activeSelf(), c.allianceLocked);
        EXPECT_EQ(Tab(1)->button->IsInteractable(), !c.allianceLocked);
        EXPECT_EQ(Tab(2)->lockButtonUi->activeSelf(), c.hordeLockedInPopup);
        EXPECT_EQ(Tab(2)->button->IsInteractable(), !c.hordeLockedInPopup);
        EXPECT_FALSE(Tab(0)->lockButtonUi->activeSelf());
        EXPECT_TRUE(Tab(0)->button->IsInteractable());
        // The tab view stays active throughout, so it needs an explicit refresh to follow the new
        // progress.
        view->AARefresh();
        EXPECT_EQ(view->campaignTypeTapButton[1]->lockButtonUi->activeSelf(), c.allianceLocked);
        EXPECT_EQ(view->campaignTypeTapButton[2]->lockButtonUi->activeSelf(), c.hordeLockedInTabView);
        EXPECT_EQ(view->campaignTypeTapButton[2]->button->IsInteractable(), !c.hordeLockedInTabView);
        popup->Close();
        Steps();
    }
}

TEST_F(CampaignFixture, TabPressesSwitchTheListAndItsColours) {
    Progress(2, 4, -1);
    popup->Open();
    Steps();
    // first opening: the tutorial list, its tab in the selected colours
    EXPECT_EQ(popup->lastOpenCampaignList, popup->campaignParentList[0]);
    EXPECT_TRUE(popup->campaignParentList[0]->activeSelf());
    EXPECT_FALSE(popup->campaignParentList[1]->activeSelf());
    EXPECT_EQ(Tab(0)->background->color, Tab(0)->openColor);
    EXPECT_EQ(States(List(0)), Expected(campaigns->TutorialCampaignCount(), 2));

    ASSERT_TRUE(Tab(2)->button->Click());
    EXPECT_EQ(popup->lastSelectedCampaignType, CampaignType::HORDE);
    EXPECT_EQ(popup->lastOpenCampaignList, popup->campaignParentList[2]);
    EXPECT_FALSE(popup->campaignParentList[0]->activeSelf());
    EXPECT_TRUE(popup->campaignParentList[2]->activeSelf());
    // The scroll view has to be handed the new list too, or it would go on scrolling the hidden
    // one.
    EXPECT_EQ(popup->scrollRect->content, popup->campaignParentList[2]);
    EXPECT_FALSE(Tab(2)->button->interactable);
    EXPECT_EQ(Tab(2)->background->color, Tab(2)->openColor);
    // The name takes the closed colour while the background takes the open one, which keeps the
    // text apart from the tab behind it.
    EXPECT_EQ(Tab(2)->tapName->color, Tab(2)->closeColor);
    EXPECT_TRUE(Tab(0)->button->interactable);
    EXPECT_EQ(Tab(0)->background->color, Tab(0)->closeColor);

    // the tab of the list already shown: only the colours are set again
    Tab(2)->SettingInteractable(true);
    popup->OnHordeTabButtonClick();
    EXPECT_FALSE(Tab(2)->button->interactable);
    EXPECT_EQ(popup->lastOpenCampaignList, popup->campaignParentList[2]);
    EXPECT_TRUE(popup->campaignParentList[2]->activeSelf());

    // closing and opening again shows the campaign last chosen, scrolled to the top
    popup->Close();
    Steps();
    auto* rect = popup->campaignParentList[2]->GetComponent<RectTransform>();
    // Only the vertical offset is reset on opening: y goes from 300 to 0, while x keeps its 15.
    rect->anchoredPosition = {15.0f, 300.0f};
    popup->Open();
    Steps();
    EXPECT_EQ(popup->lastOpenCampaignList, popup->campaignParentList[2]);
    EXPECT_FALSE(Tab(2)->button->interactable);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(15.0f, 0.0f));
}

TEST_F(CampaignFixture, TheTabViewSwitchesListsWithoutTabColours) {
    // Alliance progress 9 is needed here, since the tab view keeps the horde locked below it.
    Progress(2, 9, 0);
    UITabCampaignSelect* view = screens.campaignTab;
    view->gameObject()->SetActive(true);
    view->AARefresh();
    EXPECT_EQ(view->lastOpenCampaignList, view->campaignParentList[0]);
    EXPECT_TRUE(view->campaignParentList[0]->activeSelf());
    ASSERT_TRUE(view->campaignTypeTapButton[2]->button->Click());
    EXPECT_FALSE(view->campaignParentList[0]->activeSelf());
    EXPECT_EQ(view->lastOpenCampaignList, view->campaignParentList[2]);
    EXPECT_TRUE(view->campaignTypeTapButton[2]->button->interactable);  // no selected state in the tab view
    auto* horde = view->campaignParentList[2]->GetComponentInChildren<ListCampaign>();
    EXPECT_EQ(States(horde), Expected(campaigns->MonsterCampaignCount(), 0));

    // the tab view's lists start battles the same way
    ASSERT_TRUE(horde->campaignButtonList[1]->defaultButton->Click());
    EXPECT_EQ(campaigns->CurrentCamp(), CampaignType::HORDE);
    EXPECT_EQ(inter->currentCampaignIdx, 1);
    EXPECT_EQ(battlesStarted, std::vector<BattleType>{BattleType::CAMPAIGN});
}

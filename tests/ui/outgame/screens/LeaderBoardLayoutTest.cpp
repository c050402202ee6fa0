/*
 * Checks that a leaderboard row stays readable, whichever marker of its place it carries. One test
 * scripts ten leading players plus a player ranked 57th, opens the popup through the fixture and
 * walks the rows it built. Cup and number must exclude each other, and text must stand out in
 * brightness from its row. The helpers judge visibility, brightness and rectangle overlap from
 * component state, so no image is rendered.
 */
#include <cmath>

#include "ScreensFixture.h"
#include "ui/camera/UIRectLayout.h"
#include "ui/outgame/screens/ListItemRank.h"
#include "ui/outgame/screens/UIPopupLeaderBoard.h"

using namespace screens_test;

namespace {
bool Shown(const Component* c) { return c && c->enabled() && c->gameObject()->activeInHierarchy(); }

float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const UIRectLayout::Rect& a, const UIRectLayout::Rect& b) {
    return a.min.x < b.min.x + b.size.x && b.min.x < a.min.x + a.size.x && a.min.y < b.min.y + b.size.y && b.min.y < a.min.y + a.size.y;
}
}  // namespace

TEST_F(ScreensFixture, LeaderBoardRowsShowEitherACupOrTheirNumberNeverOneOverTheOther) {
    LocalizationService::Instance()->SetCurrentLanguage("en");
    server->nickName = "Me#0042";
    server->elo = 1510;
    backend.top.clear();
    for (int n = 1; n <= 10; ++n)
        backend.top.push_back({n, "Player " + std::to_string(n) + "#000" + std::to_string(n % 10), 2800 - 100 * n});
    backend.around = {{57, "Me#0042", 1510}};
    screens.leaderBoard->Open();
    Steps();
    const std::vector<ListItemRank*> rows = screens.leaderBoard->Rows();
    ASSERT_EQ(rows.size(), 11u);  // the ten best and the player's own row
    for (size_t i = 0; i < rows.size(); ++i) {
        const ListItemRank* row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const bool podium = i < 3;
        EXPECT_EQ(Shown(row->cupIcon), podium);
        EXPECT_EQ(row->rankText->text.empty(), podium);
        // The number and the name read against the row, the player's own row included.
        for (const Text* text : {row->rankText, row->nameText})
            EXPECT_GT(std::fabs(Luminance(text->color) - Luminance(row->background->color)), 0.5f) << text->gameObject()->name;
        // Reached only when one of the two cup and number expectations above has failed. EXPECT
        // lets the test go on, so this adds whether the two also collide on screen.
        if (Shown(row->cupIcon) && !row->rankText->text.empty()) {
            EXPECT_FALSE(Overlap(UIRectLayout::ScreenRect(row->cupIcon->gameObject(), world.screenSize),
                                 UIRectLayout::ScreenRect(row->rankText->gameObject(), world.screenSize)));
        }
    }
    EXPECT_EQ(rows.back()->rankText->text, "57");
}

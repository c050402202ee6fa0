#pragma once
#include "platform/ui/Color.h"

// The interface's colours, shared by the outgame pages, its screens and popups, and the in-game
// HUD. A colour is named after what it means; two names hold different colours only where the
// player is meant to tell them apart. Colours a component is configured with (team, camp and cup
// colours) stay with that component.
struct UIPalette {
    // ---- surfaces
    static constexpr Color kPanel{0.12f, 0.13f, 0.17f, 1.0f};       // popups and panels are opaque: nothing under them reads through
    static constexpr Color kPanelLight{0.20f, 0.22f, 0.28f, 1.0f};  // on a panel: fields, list wells, pressable tabs
    static constexpr Color kCard{0.22f, 0.24f, 0.31f, 1.0f};        // an entry of a list well
    static constexpr Color kBar{0.08f, 0.09f, 0.12f, 0.92f};        // the outgame's top bar
    static constexpr Color kHudBar{0.10f, 0.11f, 0.15f, 0.85f};     // the deployment bar: the battlefield shows through
    static constexpr Color kHint{0.10f, 0.16f, 0.28f, 0.95f};       // the tutorial's hint panel
    static constexpr Color kCostChip{0.05f, 0.06f, 0.09f, 0.85f};   // the cost corner of a unit card
    static constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.6f};          // behind a popup, over what is locked
    static constexpr Color kReceived{0.10f, 0.35f, 0.15f, 0.65f};   // over a reward already received
    static constexpr Color kRow{0.80f, 0.83f, 0.88f, 1.0f};         // a leaderboard row
    static constexpr Color kRowText{0.10f, 0.10f, 0.12f, 1.0f};
    static constexpr Color kLockedPicture{0.38f, 0.38f, 0.40f, 0.45f};  // a unit's picture behind its padlock

    // ---- buttons
    static constexpr Color kAccept{0.20f, 0.55f, 0.25f, 1.0f};      // accept, buy, start, switched on; the sandbox tile
    static constexpr Color kCancel{0.45f, 0.22f, 0.20f, 1.0f};      // close and cancel
    static constexpr Color kDanger{0.55f, 0.22f, 0.20f, 1.0f};      // clear, give up, unlink; the multiplayer tile
    static constexpr Color kButton{0.24f, 0.40f, 0.66f, 1.0f};      // the screens' ordinary action
    static constexpr Color kBlue{0.20f, 0.45f, 0.75f, 1.0f};        // the campaign tile and the sign-in platforms' buttons
    static constexpr Color kGrey{0.32f, 0.34f, 0.40f, 1.0f};        // secondary buttons, switched off
    static constexpr Color kHudButton{0.24f, 0.29f, 0.40f, 1.0f};   // the HUD's buttons, quiet over the battlefield
    static constexpr Color kGoldButton{0.78f, 0.60f, 0.18f, 1.0f};  // the barracks tile and the bonuses a video pays
    static constexpr Color kSelected{0.30f, 0.52f, 0.86f, 1.0f};    // the chosen camp, class tab or unit card
    static constexpr Color kTabOpen{0.95f, 0.82f, 0.45f, 1.0f};     // the open tab's background, a pressable tab's text

    // ---- text and marks
    static constexpr Color kGold{1.0f, 0.84f, 0.35f, 1.0f};    // coins and costs, popup headings
    static constexpr Color kMuted{0.72f, 0.75f, 0.80f, 1.0f};  // captions and explanations
    static constexpr Color kReady{0.30f, 0.85f, 0.35f, 1.0f};  // the opponent's ready mark
    static constexpr Color kPicture{1.0f, 1.0f, 1.0f, 1.0f};   // a picture in its own colours (coins, padlocks)
    static constexpr Color kDragGhost{1.0f, 1.0f, 1.0f, 0.85f};
    static constexpr Color kStick{1.0f, 1.0f, 1.0f, 0.25f};  // the joystick's ring
    static constexpr Color kStickKnob{1.0f, 1.0f, 1.0f, 0.6f};
};

#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

// The flag pictures, identified everywhere by their index in the list. The last picture is the
// placeholder of a player who has not chosen a flag; the others can be chosen. The list is read
// from the text resource "flags" ({"flagResourceList": ["<picture>", ...]}) when the manager wakes
// (or on first use); without that resource, or when it is broken (logged), the list holds
// kDefaultFlagCount placeholders, so that every stored index still shows a picture.
//
// A country's picture is named "Flag/" and its ISO 3166-1 code in lower case ("Flag/kr"); its name
// is the country's name in the player's language. The order of the list never changes: an index is
// what the options, the backend and other players' play logs keep (content/Flag/INDEXES.md).
class FlagDataManager : public Component {
public:
    static constexpr const char* kResourceName = "flags";
    static constexpr int32_t kDefaultFlagCount = 196;
    static constexpr int32_t kNotChosenFlagIdx = 195;  // the option value of a player without a flag
    static constexpr const char* kPlaceholderPicture = "Flag/none";
    static constexpr const char* kNoFlagNameKey = "UI.Flag.None";  // the name shown for the placeholder

    static FlagDataManager* Instance();

    void Awake() override;

    int32_t GetFlagResourceListCount();
    // The picture at idx. An index outside the list is logged as an error and gives the last
    // picture, the placeholder.
    std::string GetFlagResource(int32_t idx);
    // The pictures a player may choose: every one but the last.
    int32_t ChoosableFlagCount() { return std::max(0, GetFlagResourceListCount() - 1); }

    // The opponent's flag index of the current multiplayer battle, written when the start report
    // hands out the opponent; the placeholder until then.
    int32_t opponentFlagIdx = kNotChosenFlagIdx;
    // Where the player's own flag comes from (the options, set by the game); none: not chosen.
    std::function<int32_t()> ownFlagIdx;

    // The ISO 3166-1 code of a country's picture ("Flag/kr" -> "KR"); empty for any other picture.
    static std::string CountryCodeOf(const std::string& picture);
    // The name of the flag at idx in the player's current language: the country's name, or the
    // localised "no flag" text for a picture of no country (the placeholder).
    std::string GetFlagName(int32_t idx);

    std::vector<std::string>& FlagResourceList();
    // Reads the list again from the resource (or the default list).
    void LoadFlagList();

private:
    void EnsureLoaded();
    std::vector<std::string> flagResourceList_;
    bool loaded_ = false;
};

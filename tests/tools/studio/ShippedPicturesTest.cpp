/*
 * Compares the pictures in the content folder with what the game asks for and what the painters
 * make. Names come from a fixed list, the units, the flag list and the widgets of a running first
 * scene, and are resolved through Resources before PngFile decodes them. Painted pictures are
 * compared pixel by pixel with a fresh painting, while unit portraits are checked only for size,
 * opacity and richness of colour.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <set>

#include "PngFile.h"
#include "app/GameScenes.h"
#include "data/FlagDataManager.h"
#include "data/UnitCatalogue.h"
#include "platform/DataFolder.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "tools/BadgePainter.h"
#include "tools/PictureSet.h"

// The pictures kept in the content folder: what the interface asks for is there, and it is what
// the studio makes (`brelvak tool studio --pictures` paints them again, `brelvak tool studio` the
// unit portraits).
namespace {
constexpr const char* kRepaint = " (paint the pictures again with: brelvak tool studio --pictures)";

// The pictures the interface names in its widgets, besides the unit portraits, badges and flags.
const char* const kInterfacePictures[] = {"Lock", "Clear",         "Check",         "Ready Check", "Coin",        "Icon/Coin",  "Cup",
                                          "News", "Joystick Back", "Joystick Knob", "Result/Win",  "Result/Lose", "Result/Draw"};

// Joins two sources, so a unit known only to the folder listing or only to the catalogue still
// needs a portrait. The set drops ids found in both.
std::set<std::string> UnitIds() {
    std::set<std::string> ids;
    // Keeps what follows the first slash: "units/A" becomes "A". A name without a slash stays
    // whole, because npos + 1 wraps to 0.
    for (const std::string& rel : Resources::List("units")) ids.insert(rel.substr(rel.find('/') + 1));
    std::string error;
    std::vector<std::string> problems;
    // If the catalogue does not load, the ids from the listing are still returned, and the error
    // text is not reported here.
    if (auto catalogue = UnitCatalogue::Load(&error, problems))
        for (const auto* list : {&catalogue->humanUnitList, &catalogue->monsterUnitList, &catalogue->epicUnitList})
            for (const UnitModel& unit : *list) ids.insert(unit.characterId);
    return ids;
}

// True only when the name resolves to a .png path and the file decodes, so a damaged picture
// counts as missing. The length test comes before the compare because size() - 4 would wrap around
// on a shorter path.
bool IsPng(const std::string& name) {
    auto path = Resources::PathOf(name);
    return path && path->size() > 4 && path->compare(path->size() - 4, 4, ".png") == 0 && PngFile::Read(*path).has_value();
}

// Gives the largest difference between bytes at the same position. Two bytes differ by 255 at
// most, so 256 for unequal lengths exceeds every real difference and fails any tolerance a caller
// sets.
int MaxDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}
}  // namespace

TEST(ShippedPictures, EveryPictureTheInterfaceAsksForIsThere) {
    std::vector<std::string> names(std::begin(kInterfacePictures), std::end(kInterfacePictures));
    for (int tier = 0; tier < 15; ++tier) names.push_back("Badge/Rank " + std::to_string(tier));
    for (const std::string& id : UnitIds()) names.push_back("Shop Thumbnail/" + id);
    Log::SetSink({});
    World world;
    auto* flags = world.CreateObject("FlagDataManager")->AddComponent<FlagDataManager>();
    // 195 countries and the placeholder make 196. The loop below takes them all, the placeholder
    // included.
    ASSERT_EQ(flags->GetFlagResourceListCount(), 196);
    for (int idx = 0; idx < flags->GetFlagResourceListCount(); ++idx) names.push_back(flags->GetFlagResource(idx));
    for (const std::string& name : names) EXPECT_TRUE(IsPng(name)) << "no picture \"" << name << "\"";
}

// The pictures named by the widgets of the game's first scene once it has settled, shown or not.
TEST(ShippedPictures, TheFirstSceneNamesOnlyPicturesThatAreThere) {
    Log::SetSink({});
    const auto dir = std::filesystem::temp_directory_path() / ("brelvak-studio-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The data folder and the default preferences are shared by the whole process, so they are
    // replaced before the world exists and put back once it is gone.
    SetDataFolder(dir.string());
    PreferenceStore::SetDefault(PreferenceStore::InMemory());
    std::set<std::string> named;
    {
        // The inner block destroys the world before the settings it ran with are reset and its
        // folder is deleted.
        World world(1.0f / 30.0f);
        GameScenes::Register(world);
        world.LoadSceneNow(GameScenes::kFirstScene);
        world.RunFor(3.0f);
        // Object slots can be empty and are skipped. Images without a sprite name are passed over,
        // and the set keeps a repeated name once.
        for (const auto& object : world.Objects())
            if (object)
                for (const auto& component : object->components())
                    if (auto* image = dynamic_cast<const Image*>(component.get()); image && !image->sprite.empty())
                        named.insert(image->sprite);
    }
    PreferenceStore::SetDefault(nullptr);
    SetDataFolder("");
    std::filesystem::remove_all(dir);
    named.erase("Loading");  // the loading spinner is drawn, not a picture
    // Without a minimum, a scene that failed to build its widgets would name nothing and the loop
    // below would pass.
    EXPECT_GE(named.size(), 3u);
    for (const std::string& name : named) EXPECT_TRUE(IsPng(name)) << "no picture \"" << name << "\"";
}

// The 195 country flags, each once and each a different picture, then the placeholder; with the
// licence of the flag set beside them.
TEST(ShippedPictures, TheFlagsAreEveryCountryOnceAndThePlaceholderLast) {
    Log::SetSink({});
    World world;
    auto* flags = world.CreateObject("FlagDataManager")->AddComponent<FlagDataManager>();
    ASSERT_EQ(flags->GetFlagResourceListCount(), 196);
    EXPECT_EQ(flags->GetFlagResource(195), FlagDataManager::kPlaceholderPicture);
    std::set<std::string> countries;
    std::set<std::vector<unsigned char>> pictures;
    // Stops before index 195, the placeholder, which stands for no country.
    for (int idx = 0; idx < 195; ++idx) {
        const std::string picture = flags->GetFlagResource(idx);
        EXPECT_TRUE(countries.insert(FlagDataManager::CountryCodeOf(picture)).second) << idx << " " << picture;
        auto png = PngFile::Read(Resources::PathOf(picture).value_or(""));
        ASSERT_TRUE(png) << picture << " (make the flags with scripts/flags.py)";
        EXPECT_EQ(glm::ivec2(png->width, png->height), glm::ivec2(96, 64)) << picture;
        // Decoded pixels are compared rather than file bytes, so one flag saved under two names is
        // caught even if the files were compressed differently.
        EXPECT_TRUE(pictures.insert(png->rgba).second) << picture << " repeats another flag";
    }
    EXPECT_FALSE(countries.count(""));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Resources::ContentRoot()) / "Flag" / "LICENSE"));
}

TEST(ShippedPictures, TheStoredPicturesAreTheOnesThePaintersMake) {
    const std::filesystem::path root(Resources::ContentRoot());
    for (const PictureSet::Entry& entry : PictureSet::All()) {
        auto stored = PngFile::Read((root / entry.file).string());
        ASSERT_TRUE(stored) << entry.file << " is missing" << kRepaint;
        const PictureCanvas painted = entry.paint();
        // Sizes are compared first because a byte count cannot tell 64 by 128 from 128 by 64. The
        // assert also stops the test before pixels of different shapes are compared.
        ASSERT_EQ(glm::ivec2(stored->width, stored->height), painted.size()) << entry.file << kRepaint;
        // A rounding step of difference is allowed between compilers.
        EXPECT_LE(MaxDifference(stored->rgba, painted.Rgba8()), 2) << entry.file << kRepaint;
    }
}

TEST(ShippedPictures, EveryUnitHasAnOpaqueSquarePortrait) {
    for (const std::string& id : UnitIds()) {
        auto path = Resources::PathOf("Shop Thumbnail/" + id);
        ASSERT_TRUE(path) << id << " (portray it with: brelvak tool studio --unit " << id << ")";
        auto png = PngFile::Read(*path);
        ASSERT_TRUE(png) << *path;
        EXPECT_EQ(png->width, 256) << id;
        EXPECT_EQ(png->height, 256) << id;
        bool opaque = true;
        // Starts at byte 3 and steps by 4, so it reads only alpha. A single value below 255 makes
        // the portrait fail.
        for (size_t i = 3; i < png->rgba.size(); i += 4) opaque = opaque && png->rgba[i] == 255;
        EXPECT_TRUE(opaque) << id;
        // A blank or flatly filled portrait would be opaque and of the right size too; the number
        // of colours tells it from a rendered model.
        EXPECT_GT(png->DistinctColours(), 500) << id;
    }
}

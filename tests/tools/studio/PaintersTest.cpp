/*
 * Checks the picture painters in memory, without the stored pictures. The canvas tests cover
 * filling, encoding and saving, and the rest read back what the badge and icon painters produce.
 * Most checks compare Rgba8 bytes, so equality means the same 8-bit pixels, while At gives the
 * float channels used for edge and alpha checks. PngFile serves as an independent decoder, so a
 * canvas is not judged by its own encoder.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "PngFile.h"
#include "tools/BadgePainter.h"
#include "tools/IconPainter.h"
#include "tools/PictureSet.h"
#include "tools/Sdf.h"

namespace {
// Different RGBA values among the pixels.
size_t DistinctValues(const PictureCanvas& canvas) {
    // Alpha counts here: one colour at two opacities gives two values, unlike
    // PngFile::DistinctColours, which looks at RGB alone.
    const std::vector<unsigned char> rgba = canvas.Rgba8();
    std::set<std::vector<unsigned char>> seen;
    for (size_t i = 0; i < rgba.size(); i += 4) seen.insert(std::vector<unsigned char>(rgba.begin() + long(i), rgba.begin() + long(i) + 4));
    return seen.size();
}

// A file that is neither a badge nor a listed icon gets 0 by 0, so an entry with no known size
// fails the size check instead of slipping through.
glm::ivec2 ExpectedSize(const std::string& file) {
    if (file.rfind("Badge/", 0) == 0) return {128, 128};
    for (const IconSpec& icon : IconPainter::Icons())
        if (icon.file == file) return icon.size;
    return {0, 0};
}
}  // namespace

TEST(PictureCanvas, ShapesGetSoftEdgesAndPaintOverWhatIsThere) {
    PictureCanvas canvas(20, 20);
    // The centre of pixel 16 lies at 16.5, exactly 6 from 10.5, so the distance to the edge is
    // zero and coverage is one half.
    canvas.Fill(Sdf::Circle({10.5f, 10.5f}, 6.0f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(canvas.At(10, 10), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(canvas.At(0, 0).a, 0.0f);
    EXPECT_NEAR(canvas.At(16, 10).a, 0.5f, 0.01f);  // the edge runs through this pixel's centre
    EXPECT_NEAR(canvas.At(16, 10).r, 1.0f, 1e-5f);  // colours stay straight at the edge

    // Half-opaque blue over opaque red mixes to 0.5 red and 0.5 blue, and alpha becomes 0.5 + 1 *
    // 0.5 = 1. Over an empty pixel blue must stay 1 with alpha 0.5, because colours are not
    // premultiplied.
    canvas.Fill(Sdf::Everything(), glm::vec4(0, 0, 1, 0.5f));
    const glm::vec4 over = canvas.At(10, 10), alone = canvas.At(0, 0);
    EXPECT_NEAR(over.r, 0.5f, 1e-5f);
    EXPECT_NEAR(over.b, 0.5f, 1e-5f);
    EXPECT_NEAR(over.a, 1.0f, 1e-5f);
    EXPECT_NEAR(alone.b, 1.0f, 1e-5f);
    EXPECT_NEAR(alone.a, 0.5f, 1e-5f);
}

TEST(PictureCanvas, PngFilesHoldExactlyThePixels) {
    PictureCanvas canvas = BadgePainter::Paint(7);
    auto decoded = PngFile::Decode(canvas.EncodePng());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 128);
    EXPECT_EQ(decoded->height, 128);
    EXPECT_EQ(decoded->rgba, canvas.Rgba8());

    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("brelvak-studio-" + std::to_string(::getpid()));
    // Neither the outer folder nor "new folder" has been made yet, so SavePng has to create both,
    // and cope with spaces in the path.
    const std::string path = (dir / "new folder" / "Badge 7.png").string();
    std::string error;
    ASSERT_TRUE(canvas.SavePng(path, &error)) << error;
    auto read = PngFile::Read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rgba, canvas.Rgba8());
    std::filesystem::remove_all(dir);

    // Folders cannot be created under /proc, even by root, so this save fails wherever the test
    // runs on Linux.
    EXPECT_FALSE(canvas.SavePng("/proc/no such folder/x.png", &error));
    EXPECT_NE(error.find("/proc/no such folder/x.png"), std::string::npos) << error;
}

TEST(StudioPictures, EveryPictureIsTheSameEachTimeAtItsSizeAndDrawn) {
    const std::vector<PictureSet::Entry> entries = PictureSet::All();
    ASSERT_EQ(entries.size(), size_t(BadgePainter::kTierCount) + IconPainter::Icons().size());
    std::set<std::string> files;
    for (const PictureSet::Entry& entry : entries) {
        EXPECT_TRUE(files.insert(entry.file).second) << "two pictures share " << entry.file;
        // Painting twice in one process exposes randomness or state left over from the first call.
        const PictureCanvas first = entry.paint(), second = entry.paint();
        EXPECT_EQ(first.size(), ExpectedSize(entry.file)) << entry.file;
        EXPECT_EQ(first.Rgba8(), second.Rgba8()) << entry.file;
        // More than two values means more than a single flat colour on an empty ground.
        EXPECT_GT(DistinctValues(first), 2u) << entry.file;
    }
}

TEST(StudioPictures, BadgesAndIconsStandOnATransparentGround) {
    std::set<std::vector<unsigned char>> badges;
    for (int tier = 0; tier < BadgePainter::kTierCount; ++tier) {
        const PictureCanvas badge = BadgePainter::Paint(tier);
        badges.insert(badge.Rgba8());
        EXPECT_EQ(badge.At(0, 0).a, 0.0f) << tier;
        EXPECT_EQ(badge.At(64, 64).a, 1.0f) << tier;
    }
    // Equal badges collapse in the set, so a full count proves that no two tiers look alike.
    EXPECT_EQ(badges.size(), size_t(BadgePainter::kTierCount));
    for (const IconSpec& icon : IconPainter::Icons()) {
        if (icon.file == "icons/News.png") continue;  // a picture, not an icon
        const PictureCanvas picture = IconPainter::Paint(icon);
        EXPECT_EQ(picture.At(0, 0).a, 0.0f) << icon.file;
        int solid = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) solid += picture.At(x, y).a > 0.9f ? 1 : 0;
        // The division is whole: a 64 by 64 icon gives 409, so it needs at least 410 nearly opaque
        // pixels.
        EXPECT_GT(solid, picture.width() * picture.height() / 10) << icon.file;
    }
}

TEST(StudioPictures, TintedIconsAreDrawnInGreysSoThatTheTintGivesTheColour) {
    for (const IconSpec& icon : IconPainter::Icons()) {
        if (!icon.tinted) continue;
        const PictureCanvas picture = IconPainter::Paint(icon);
        float spread = 0.0f;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const glm::vec4 c = picture.At(x, y);
                // The gap between the largest and smallest channel is zero for a pure grey. Fully
                // transparent pixels are skipped, since their colour never shows.
                if (c.a > 0.0f) spread = std::max(spread, std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}));
            }
        EXPECT_LT(spread, 0.01f) << icon.file;
    }
}

TEST(StudioPictures, BadgeTiersReadAsMetalAndStars) {
    struct Case {
        int tier, metal, stars;
    };
    // Three tiers share a metal and the stars count down within it: tier 7 gives metal 7 / 3 = 2
    // and 3 - 7 % 3 = 2 stars. Tiers out of range take the nearest end, so -3 reads as 0 and 40 as
    // 14.
    const Case cases[] = {{0, 0, 3}, {2, 0, 1}, {3, 1, 3}, {7, 2, 2}, {11, 3, 1}, {14, 4, 1}, {-3, 0, 3}, {40, 4, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(BadgePainter::MetalOf(c.tier), c.metal) << c.tier;
        EXPECT_EQ(BadgePainter::StarsOf(c.tier), c.stars) << c.tier;
    }
    EXPECT_EQ(BadgePainter::ResourceName(14), "Badge/Rank 14");
    EXPECT_EQ(BadgePainter::Paint(-3).Rgba8(), BadgePainter::Paint(0).Rgba8());
}

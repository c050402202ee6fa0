/*
 * Pairs each file name with a closure that paints it, badges first and then icons. Listing paints
 * nothing; WriteAll paints and saves one entry at a time.
 */
#include "tools/PictureSet.h"

#include <filesystem>

#include "platform/Resources.h"
#include "tools/BadgePainter.h"
#include "tools/IconPainter.h"

std::vector<PictureSet::Entry> PictureSet::All() {
    std::vector<Entry> entries;
    for (int tier = 0; tier < BadgePainter::kTierCount; ++tier)
        entries.push_back({BadgePainter::ResourceName(tier) + ".png", [tier] { return BadgePainter::Paint(tier); }});
    for (const IconSpec& icon : IconPainter::Icons()) entries.push_back({icon.file, [icon] { return IconPainter::Paint(icon); }});
    return entries;
}

bool PictureSet::WriteAll(const std::string& contentFolder, int* written, std::string* error) {
    const std::filesystem::path root(contentFolder);
    int count = 0;
    if (written) *written = 0;
    for (const Entry& entry : All()) {
        // Files saved before a failure stay on disk, and *written already holds their count.
        if (!entry.paint().SavePng((root / entry.file).string(), error)) return false;
        if (written) *written = ++count;
    }
    return true;
}

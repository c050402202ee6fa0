/*
 * Checks and writes tightly packed RGBA pixels as a PNG through stb_image_write, and counts
 * distinct colours; neither method keeps state between calls.
 */
#include "platform/desktop/Screenshot.h"

#include <stb_image_write.h>

#include <cstdint>
#include <unordered_set>

bool Screenshot::SavePng(const std::string& path, const std::vector<unsigned char>& rgba, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0 || rgba.size() < size_t(size.x) * size_t(size.y) * 4) return false;
    return stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4) != 0;
}

int Screenshot::DistinctColours(const std::vector<unsigned char>& rgba, int limit) {
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Alpha is left out of the key, so pixels that differ only in alpha count once.
        seen.insert(uint32_t(rgba[i]) | uint32_t(rgba[i + 1]) << 8 | uint32_t(rgba[i + 2]) << 16);
        if (int(seen.size()) >= limit) break;
    }
    return int(seen.size());
}

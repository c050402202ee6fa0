/*
 * Decodes PNG files or bytes through stb_image, whose implementation is compiled privately into
 * this source. Both ways in ask for four channels and end in FromPixels, so rgba holds width *
 * height * 4 bytes whatever the file's own channel count.
 */
#include "PngFile.h"

#include <set>
#include <tuple>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {
// Takes ownership of the stb buffer: copies it, then frees it. A null buffer means decoding failed
// and gives nullopt.
std::optional<PngFile> FromPixels(unsigned char* pixels, int w, int h) {
    if (!pixels) return std::nullopt;
    PngFile png{w, h, std::vector<unsigned char>(pixels, pixels + size_t(w) * size_t(h) * 4)};
    stbi_image_free(pixels);
    return png;
}
}  // namespace

std::optional<PngFile> PngFile::Read(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    return FromPixels(pixels, w, h);
}

std::optional<PngFile> PngFile::Decode(const std::vector<unsigned char>& bytes) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    return FromPixels(pixels, w, h);
}

int PngFile::DistinctColours() const {
    std::set<std::tuple<unsigned char, unsigned char, unsigned char>> seen;
    // Alpha is left out, so opacity alone adds no colour.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) seen.insert({rgba[i], rgba[i + 1], rgba[i + 2]});
    return int(seen.size());
}

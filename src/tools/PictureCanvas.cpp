/*
 * Rasterises signed distance functions into a float pixel buffer and encodes it as PNG. Fill turns
 * each pixel's distance into an edge coverage and passes it to Blend, which composites onto
 * premultiplied pixels; Stroke is a Fill over a reshaped distance. Reading goes the other way: At
 * divides the alpha out again, Rgba8 quantises what At returns, and EncodePng and SavePng build on
 * that.
 */
#include "tools/PictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

// The encoder is compiled into this file alone, with internal linkage, so that it never clashes
// with another copy linked into the same program.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// Sizes below 1 become 1, so the buffer has at least one pixel and the edge clamping in At has a
// valid range. The straight background is premultiplied here to match what Blend expects.
PictureCanvas::PictureCanvas(int width, int height, glm::vec4 background)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(size_t(width_) * size_t(height_), glm::vec4(glm::vec3(background) * background.a, background.a)) {}

// Premultiplied "over": half coverage of opaque white on a transparent pixel stores (0.5, 0.5,
// 0.5, 0.5), which At gives back as white with alpha 0.5. The index is not checked; Fill derives
// it from its loop bounds.
void PictureCanvas::Blend(size_t index, glm::vec4 colour, float coverage) {
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    glm::vec4& p = pixels_[index];
    p = glm::vec4(glm::vec3(colour) * a, a) + p * (1.0f - a);
}

void PictureCanvas::Fill(const Distance& shape, glm::vec4 colour, float softness) {
    Fill(
        shape, [colour](glm::vec2) { return colour; }, softness);
}

void PictureCanvas::Fill(const Distance& shape, const Shader& shader, float softness) {
    // The floor keeps a softness of 0 or less from dividing by zero or inverting the edge.
    const float soft = std::max(softness, 0.01f);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            // The fade is centred on the edge: with softness 1, a distance of 0 gives 0.5, 0.25
            // gives 0.25, and -0.5 or less gives full coverage.
            const float coverage = std::clamp(0.5f - shape(p) / soft, 0.0f, 1.0f);
            if (coverage > 0.0f) Blend(size_t(y) * size_t(width_) + size_t(x), shader(p), coverage);
        }
}

void PictureCanvas::Stroke(const Distance& shape, float width, glm::vec4 colour) {
    // The absolute distance is 0 on the edge and grows both ways, so subtracting half the width
    // leaves a band that reaches equally far inside and outside.
    const float half = width * 0.5f;
    Fill([&shape, half](glm::vec2 p) { return std::abs(shape(p)) - half; }, colour);
}

glm::vec4 PictureCanvas::At(int x, int y) const {
    // Coordinates off the picture read the nearest edge pixel. A pixel with zero alpha has no
    // colour to recover, so it comes back as transparent black instead of a division by zero.
    const glm::vec4 p = pixels_[size_t(std::clamp(y, 0, height_ - 1)) * size_t(width_) + size_t(std::clamp(x, 0, width_ - 1))];
    return p.a > 0.0f ? glm::vec4(glm::vec3(p) / p.a, p.a) : glm::vec4(0.0f);
}

std::vector<unsigned char> PictureCanvas::Rgba8() const {
    std::vector<unsigned char> out(pixels_.size() * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Clamping first keeps the rounded value within 0 to 255 for the cast, even when a
            // shader painted colours above 1.
            const glm::vec4 c = glm::clamp(At(x, y), 0.0f, 1.0f);
            const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
            for (int k = 0; k < 4; ++k) out[i + size_t(k)] = (unsigned char)std::lround(c[k] * 255.0f);
        }
    return out;
}

namespace {
// Write callback for stb: context is the vector that EncodePng passes in, and the bytes are
// appended to it.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<unsigned char> PictureCanvas::EncodePng() const {
    const std::vector<unsigned char> rgba = Rgba8();
    std::vector<unsigned char> png;
    // The last argument is the row stride in bytes, four per pixel with no padding. When encoding
    // fails the callback does not run and the vector stays empty, which SavePng treats as a
    // failure.
    stbi_write_png_to_func(AppendBytes, &png, width_, height_, 4, rgba.data(), width_ * 4);
    return png;
}

bool PictureCanvas::SavePng(const std::string& path, std::string* error) const {
    const std::filesystem::path file(path);
    std::error_code ec;
    // The error code overload does not throw on a file system error, and its result is not
    // examined: if the folder is missing, opening the file below fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::vector<unsigned char> png = EncodePng();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (png.empty() || !out || !out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

#pragma once
#include <optional>
#include <string>
#include <vector>

// A PNG file read back as 8-bit RGBA, rows from the top.
struct PngFile {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    static std::optional<PngFile> Read(const std::string& path);
    static std::optional<PngFile> Decode(const std::vector<unsigned char>& bytes);
    // How many different colours (RGB) appear among the pixels.
    int DistinctColours() const;
};

#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

// Pictures of the framebuffer: RGBA rows from the top.
class Screenshot {
public:
    // False when the file cannot be written.
    static bool SavePng(const std::string& path, const std::vector<unsigned char>& rgba, glm::ivec2 size);
    // How many different colours appear among the pixels (counted up to `limit`).
    static int DistinctColours(const std::vector<unsigned char>& rgba, int limit = 1000);
};

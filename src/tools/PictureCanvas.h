#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// A small RGBA picture painted with shapes given by signed distance functions, for the pictures
// the studio makes (badges, icons, flags). Points are in pixels with the origin at the top left
// and y down; pixel (x, y) covers [x, x+1) × [y, y+1) and is sampled at its centre. Colours are
// straight (not premultiplied) RGBA in 0..1; painting blends "over" what is there.
class PictureCanvas {
public:
    // Signed distance in pixels from a point to a shape's edge: negative inside, positive outside.
    using Distance = std::function<float(glm::vec2)>;
    using Shader = std::function<glm::vec4(glm::vec2)>;

    PictureCanvas(int width, int height, glm::vec4 background = glm::vec4(0.0f));

    int width() const { return width_; }
    int height() const { return height_; }
    glm::ivec2 size() const { return {width_, height_}; }

    // Paints the shape in one colour. softness is the width in pixels over which the edge fades
    // (1 gives a crisp anti-aliased edge; more gives a blurred one, for shadows and glows).
    void Fill(const Distance& shape, glm::vec4 colour, float softness = 1.0f);
    // Paints the shape with a colour that depends on the point (gradients, shading).
    void Fill(const Distance& shape, const Shader& shader, float softness = 1.0f);
    // Paints a band of the given width in pixels centred on the shape's edge.
    void Stroke(const Distance& shape, float width, glm::vec4 colour);

    glm::vec4 At(int x, int y) const;  // straight RGBA of a pixel
    // 8-bit straight RGBA, rows from the top.
    std::vector<unsigned char> Rgba8() const;
    // Writes the picture as PNG, creating the folder when needed; false with *error when it cannot.
    bool SavePng(const std::string& path, std::string* error) const;
    // The PNG bytes of the picture (the same bytes SavePng writes).
    std::vector<unsigned char> EncodePng() const;

private:
    void Blend(size_t index, glm::vec4 colour, float coverage);
    int width_, height_;
    std::vector<glm::vec4> pixels_;  // premultiplied
};

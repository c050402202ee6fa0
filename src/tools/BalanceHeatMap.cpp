/*
 * Draws a score matrix into a plain pixel buffer and copies that buffer onto a PictureCanvas.
 * Paint derives the layout from the number of labels and the longest one, then works row by row:
 * the row's label on the left, the same label upright above its column, the cells, and the row's
 * mean. The shapes go through Image, whose Set drops pixels outside the picture. Colours and
 * figures come from small helpers that expect a value, so missing scores are handled in Paint.
 */
#include "tools/BalanceHeatMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>

namespace {

// 5 x 7 glyphs, one row per byte from the top, bit 4 the leftmost pixel.
const std::map<char, std::array<unsigned char, 7>>& Font() {
    // Built on the first call and shared by later ones. Lower-case letters have no entry, which is
    // why Text converts to capitals before looking up.
    static const std::map<char, std::array<unsigned char, 7>> font = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    };
    return font;
}

// Side of a matrix cell in pixels. Cell figures are drawn at scale 1, where four characters take
// 24 pixels and still fit.
constexpr int kCell = 30;
constexpr int kScale = 2;             // label glyphs at twice the font's size
constexpr int kAdvance = 6 * kScale;  // glyph width and a column of space
constexpr int kMargin = 10;
constexpr int kGap = 8;

// Pixels are stored row by row from the top left; `pixels` must be sized to width x height before
// anything is drawn.
struct Image {
    int width, height;
    std::vector<glm::vec4> pixels;
    // Clips here so that Rect and Text can run over the edge without checks of their own.
    void Set(int x, int y, glm::vec4 c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
    }
    void Rect(int x0, int y0, int w, int h, glm::vec4 c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) Set(x, y, c);
    }
    // Text from (x, y), its top left; vertical: read from the bottom up, starting at (x, y) as its
    // bottom left.
    void Text(const std::string& text, int x, int y, int scale, glm::vec4 c, bool vertical = false) {
        int pen = 0;
        for (char ch : text) {
            // The cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF. A character without a glyph draws nothing but still advances the
            // pen, leaving a gap.
            auto it = Font().find(char(std::toupper(static_cast<unsigned char>(ch))));
            if (it != Font().end())
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col) {
                        // Shifting 0x10 right by the column tests the bits from the leftmost pixel
                        // to the right.
                        if (!(it->second[size_t(row)] & (0x10 >> col))) continue;
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) {
                                // `u` runs along the line of text and `v` down the glyph. Upright
                                // text maps u to upward and v to rightward, a quarter turn: at
                                // scale 2 the second letter starts at u = 12 and so 12 pixels
                                // above the first.
                                const int u = pen + col * scale + dx, v = row * scale + dy;
                                if (vertical)
                                    Set(x + v, y - u, c);
                                else
                                    Set(x + u, y + v, c);
                            }
                    }
            pen += 6 * scale;
        }
    }
};

// Two straight blends that meet at yellow: 0.25 lies halfway from red to yellow, 0.75 halfway from
// yellow to green. Scores outside 0 to 1 take the end colours.
glm::vec4 ScoreColour(double s) {
    const glm::vec3 red(0.84f, 0.19f, 0.15f), yellow(1.0f, 0.93f, 0.55f), green(0.10f, 0.60f, 0.30f);
    const float t = float(std::clamp(s, 0.0, 1.0));
    const glm::vec3 c = t < 0.5f ? red + (yellow - red) * (t * 2) : yellow + (green - yellow) * ((t - 0.5f) * 2);
    return glm::vec4(c, 1.0f);
}

// Drops the prefix only at the very start: "CharacterOrcPeon" becomes "OrcPeon", and other names
// stay whole.
std::string Short(const std::string& id) { return id.rfind("Character", 0) == 0 ? id.substr(9) : id; }

// Tests the text after rounding, so 0.996 prints as "1.00" and keeps its first digit.
std::string Figure(double v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text[0] == '0' ? std::string(text + 1) : std::string(text);  // ".42", "1.00"
}

}  // namespace

// `score` must be square with one row per label, and `rowMean` as long as `labels`; they are
// indexed without checks.
PictureCanvas BalanceHeatMap::Paint(const std::vector<std::string>& labels, const std::vector<std::vector<std::optional<double>>>& score,
                                    const std::vector<std::optional<double>>& rowMean) {
    const int n = int(labels.size());
    size_t longest = 4;  // "MEAN"
    for (const auto& l : labels) longest = std::max(longest, Short(l).size());
    // The same space is kept on the left and at the top, since each label appears in both places.
    // A longest name of 7 letters gives 7 x 12 + 10 = 94 pixels, which puts the grid at 104.
    const int labelSpace = int(longest) * kAdvance + kMargin;
    const int left = kMargin + labelSpace, top = kMargin + labelSpace;
    const int meanLeft = left + n * kCell + kGap;
    // The extra 10 pixels make the mean column wider than a cell. With the grid at 104 and two
    // units, the mean column starts at 172 and the picture is 222 x 174.
    Image img{meanLeft + kCell + 10 + kMargin, top + n * kCell + kMargin, {}};
    img.pixels.assign(size_t(img.width) * size_t(img.height), glm::vec4(1.0f));
    const glm::vec4 ink(0.1f, 0.1f, 0.12f, 1.0f), grey(0.78f, 0.78f, 0.8f, 1.0f);

    for (int r = 0; r < n; ++r) {
        const std::string name = Short(labels[size_t(r)]);
        // Takes off the blank space after the last letter, so that right-aligned names end evenly
        // at the grid.
        const int textWidth = int(name.size()) * kAdvance - kScale;
        img.Text(name, left - kMargin / 2 - textWidth, top + r * kCell + (kCell - 7 * kScale) / 2, kScale, ink);
        img.Text(name, left + r * kCell + (kCell - 7 * kScale) / 2, top - kMargin / 2, kScale, ink, true);
        for (int c = 0; c < n; ++c) {
            const int x = left + c * kCell, y = top + r * kCell;
            const auto& s = score[size_t(r)][size_t(c)];
            // One pixel is left free on each side, and the white ground showing between cells
            // forms the grid lines. The diagonal stays white to set it apart from the grey of
            // undecided pairs.
            img.Rect(x + 1, y + 1, kCell - 2, kCell - 2, r == c ? glm::vec4(1.0f) : s ? ScoreColour(*s) : grey);
            if (s && r != c) img.Text(Figure(*s), x + 3, y + (kCell - 7) / 2, 1, ink);
        }
        const auto& m = rowMean[size_t(r)];
        img.Rect(meanLeft + 1, top + r * kCell + 1, kCell + 8, kCell - 2, m ? ScoreColour(*m) : grey);
        if (m) img.Text(Figure(*m), meanLeft + 5, top + r * kCell + (kCell - 7) / 2, 1, ink);
    }
    // The 4 moves the heading towards the middle of the wider mean column.
    img.Text("MEAN", meanLeft + (kCell - 7 * kScale) / 2 + 4, top - kMargin / 2, kScale, ink, true);

    PictureCanvas canvas(img.width, img.height, glm::vec4(1.0f));
    // The first function gives -1 at each point; the second cuts the point down to whole pixels
    // and reads the buffer without a bounds check, so points must lie inside the picture.
    canvas.Fill([](glm::vec2) { return -1.0f; },
                [&img](glm::vec2 p) { return img.pixels[size_t(int(p.y)) * size_t(img.width) + size_t(int(p.x))]; });
    return canvas;
}

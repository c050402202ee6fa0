/*
 * Paints flags from a fixed list of designs, each a pattern with up to three colour indexes. The
 * list is made on first use: all colourings of each pattern are generated, shuffled with a
 * constant seed and dealt out one pattern at a time. A flag's index is its place in that list, so
 * changing the palette, the order of the patterns, the candidates or the seed gives existing
 * indexes other pictures. Painting goes through a pen that scales a 96 x 64 design to the canvas
 * and lays the shapes from back to front.
 */
#include "tools/FlagPainter.h"

#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/Sdf.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// The colours of the flags: the first seven are dark, the last four light. Every flag sets a dark
// colour beside a light one so that its pattern reads at any size.
const glm::vec3 kColours[] = {
    {0.80f, 0.13f, 0.16f},  // red
    {0.11f, 0.27f, 0.62f},  // blue
    {0.07f, 0.50f, 0.27f},  // green
    {0.12f, 0.12f, 0.14f},  // black
    {0.42f, 0.18f, 0.55f},  // purple
    {0.52f, 0.10f, 0.16f},  // maroon
    {0.04f, 0.46f, 0.50f},  // teal
    {0.97f, 0.97f, 0.95f},  // white
    {0.99f, 0.78f, 0.13f},  // gold
    {0.45f, 0.72f, 0.93f},  // sky
    {0.96f, 0.52f, 0.10f},  // orange
};
// Must match the order of kColours: indexes 0 to 6 are the dark colours and 7 to 10 the light
// ones. A colour put in the wrong part would break the contrast that Candidates relies on.
constexpr int kDarkCount = 7;
constexpr int kColourCount = 11;
constexpr int kNone = -1;

// The order decides whose turn comes when the designs are dealt out, and kCount must stay last
// because it serves as the number of patterns, 18.
enum class Pattern {
    Bicolour, TricolourH, TricolourV, NordicCross, Cross, Saltire, PerBend, Disc, Star, HoistTriangle,
    Quartered, Canton, Bordure, Bend, Crescent, Stripes, HoistBand, Chevron, kCount
};

struct Design {
    Pattern pattern;
    // What each place means depends on the pattern: the first is the field for most, but the top
    // band for TricolourH and the inner panel for Bordure.
    std::array<int, 3> c;  // colours by index; kNone where the pattern leaves one out
};

std::vector<int> Darks() {
    std::vector<int> v;
    for (int i = 0; i < kDarkCount; ++i) v.push_back(i);
    return v;
}
std::vector<int> Lights() {
    std::vector<int> v;
    for (int i = kDarkCount; i < kColourCount; ++i) v.push_back(i);
    return v;
}

// The designs a pattern can take, in a fixed order.
std::vector<Design> Candidates(Pattern p) {
    std::vector<Design> out;
    auto add = [&](int a, int b, int c = kNone) { out.push_back({p, {a, b, c}}); };
    switch (p) {
        case Pattern::Bicolour:
        case Pattern::PerBend:
        case Pattern::Quartered:
        case Pattern::Stripes:
            // Both orders of each pair are added, which makes 7 * 4 * 2 = 56 designs.
            for (int d : Darks())
                for (int l : Lights()) {
                    add(l, d);
                    add(d, l);
                }
            break;
        case Pattern::TricolourH:
        case Pattern::TricolourV:
            // The light colour stands in the middle, so the two dark bands never touch and may
            // even be the same colour: 4 * 7 * 7 = 196 designs.
            for (int l : Lights())
                for (int a : Darks())
                    for (int b : Darks()) add(a, l, b);
            break;
        case Pattern::NordicCross:
        case Pattern::Cross:
            for (int f : Darks())
                for (int l : Lights()) {
                    add(f, l);
                    // An inner cross in the field's own colour is left out. Each pair gives one
                    // plain cross and six with an inner one.
                    for (int inner : Darks())
                        if (inner != f) add(f, l, inner);
                }
            break;
        case Pattern::HoistTriangle:
            for (int l : Lights())
                for (int b : Darks())
                    for (int t : Darks())
                        if (t != b) add(l, b, t);
            break;
        case Pattern::Canton:
        case Pattern::Bordure:
        case Pattern::HoistBand:
            for (int f : Darks())
                for (int l : Lights()) {
                    add(f, l);
                    add(l, f);
                }
            break;
        // Reached by Saltire, Disc, Star, Bend, Crescent and Chevron, whose painters all cope with
        // a third colour of kNone.
        default:  // a dark field with a light charge, some with a second light colour
            for (int f : Darks())
                for (int l : Lights()) {
                    add(f, l);
                    for (int second : Lights())
                        if (second != l) add(f, l, second);
                }
            break;
    }
    return out;
}

// A small generator of our own so that the order is the same with every standard library.
struct Shuffler {
    uint64_t state;
    uint32_t Next() {
        // Unsigned arithmetic wraps at 64 bits, which is well defined. The result is taken from
        // the top 31 bits because the low bits of such a generator repeat after short cycles.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    template <class T>
    void Shuffle(std::vector<T>& v) {
        // A Fisher-Yates shuffle from the back: each place swaps with itself or an earlier one.
        // Lists of no or one element are left alone.
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[Next() % i]);
    }
};

// The choosable flags: the patterns take turns, each pattern's designs in a shuffled order.
const std::vector<Design>& Designs() {
    static const std::vector<Design> designs = [] {
        std::vector<std::vector<Design>> byPattern;
        // One generator runs through all the patterns, so a change in the number of candidates of
        // one pattern also reorders the patterns after it.
        Shuffler shuffler{0x5eed0f1a95ull};
        for (int p = 0; p < int(Pattern::kCount); ++p) {
            byPattern.push_back(Candidates(Pattern(p)));
            shuffler.Shuffle(byPattern.back());
        }
        std::vector<Design> chosen;
        // Each round takes one design from every pattern. Ten rounds of 18 give 180, and the first
        // 15 patterns supply the rest of the 195, so flag 18 is a Bicolour again, like flag 0. The
        // lists must hold at least kPlaceholder designs between them, or the loop would not end.
        for (size_t round = 0; int(chosen.size()) < FlagPainter::kPlaceholder; ++round)
            for (auto& list : byPattern)
                if (round < list.size() && int(chosen.size()) < FlagPainter::kPlaceholder) chosen.push_back(list[round]);
        return chosen;
    }();
    return designs;
}

// Maps the 96 x 64 design to pixels. Positions stretch with each axis but lengths use the smaller
// scale, so circles stay round: on a 192 x 64 canvas P(48, 32) is (96, 32) while S(10) stays 10.
// It holds a reference, so the canvas must outlive it.
class FlagPen {
public:
    FlagPen(PictureCanvas& canvas) : canvas_(canvas), kx_(float(canvas.width()) / 96.0f), ky_(float(canvas.height()) / 64.0f) {}
    glm::vec2 P(float x, float y) const { return {x * kx_, y * ky_}; }
    float S(float units) const { return units * std::min(kx_, ky_); }
    // A rectangle from (x0, y0) to (x1, y1) in the 96 × 64 design.
    Sdf::Distance Rect(float x0, float y0, float x1, float y1) const {
        // Box wants a centre and half sizes: at 96 x 64, Rect(0, 32, 96, 64) becomes centre (48,
        // 48) with halves (48, 16).
        return Sdf::Box((P(x0, y0) + P(x1, y1)) * 0.5f, (P(x1, y1) - P(x0, y0)) * 0.5f);
    }
    void Paint(const Sdf::Distance& shape, int colour) {
        // Skipping kNone lets PaintCross pass its third colour without a test, and keeps -1 from
        // being used as an index.
        if (colour != kNone) canvas_.Fill(shape, glm::vec4(kColours[colour], 1.0f));
    }
    void Field(int colour) { Paint(Sdf::Everything(), colour); }

private:
    PictureCanvas& canvas_;
    float kx_, ky_;
};

void PaintCross(FlagPen& pen, const Design& d, float centreX) {
    pen.Field(d.c[0]);
    // A cross with an inner one is made wider, so that 4 units of the light colour remain on
    // either side of the inner arms.
    const float w = d.c[2] == kNone ? 6.0f : 8.0f;
    pen.Paint(Sdf::Union(pen.Rect(centreX - w, 0, centreX + w, 64), pen.Rect(0, 32 - w, 96, 32 + w)), d.c[1]);
    pen.Paint(Sdf::Union(pen.Rect(centreX - 4, 0, centreX + 4, 64), pen.Rect(0, 28, 96, 36)), d.c[2]);
}

void PaintStarCharge(FlagPen& pen, glm::vec2 centre, float radius, int colour) {
    // With y growing downwards, the angle -kPi / 2 points up.
    pen.Paint(Sdf::Star(pen.P(centre.x, centre.y), 5, pen.S(radius), pen.S(radius * 0.42f), -kPi / 2), colour);
}

void PaintDesign(FlagPen& pen, const Design& d) {
    const int a = d.c[0], b = d.c[1], c = d.c[2];
    switch (d.pattern) {
        case Pattern::Bicolour:
            pen.Field(a);
            pen.Paint(pen.Rect(0, 32, 96, 64), b);
            break;
        case Pattern::TricolourH:
            // The middle colour is laid as the whole field and the outer bands go over it, so no
            // gap can show between the bands.
            pen.Field(b);
            pen.Paint(pen.Rect(0, 0, 96, 21.33f), a);
            pen.Paint(pen.Rect(0, 42.67f, 96, 64), c);
            break;
        case Pattern::TricolourV:
            pen.Field(b);
            pen.Paint(pen.Rect(0, 0, 32, 64), a);
            pen.Paint(pen.Rect(64, 0, 96, 64), c);
            break;
        case Pattern::NordicCross: PaintCross(pen, d, 34); break;
        case Pattern::Cross: PaintCross(pen, d, 48); break;
        case Pattern::Saltire:
            pen.Field(a);
            pen.Paint(Sdf::Union(Sdf::Segment(pen.P(0, 0), pen.P(96, 64), pen.S(7)), Sdf::Segment(pen.P(0, 64), pen.P(96, 0), pen.S(7))), b);
            if (c != kNone) pen.Paint(Sdf::Circle(pen.P(48, 32), pen.S(9)), c);
            break;
        case Pattern::PerBend:
            pen.Field(a);
            pen.Paint(Sdf::Polygon({pen.P(96, 0), pen.P(96, 64), pen.P(0, 64)}), b);
            break;
        case Pattern::Disc:
            pen.Field(a);
            pen.Paint(Sdf::Circle(pen.P(48, 32), pen.S(19)), b);
            if (c != kNone) pen.Paint(Sdf::Circle(pen.P(48, 32), pen.S(11)), c);
            break;
        case Pattern::Star:
            pen.Field(a);
            // The ring is a disc of radius 24 with a field-coloured disc of 21 on top, which
            // leaves 3 units showing. The star must come after both.
            if (c != kNone) pen.Paint(Sdf::Circle(pen.P(48, 32), pen.S(24)), c);
            if (c != kNone) pen.Paint(Sdf::Circle(pen.P(48, 32), pen.S(21)), a);
            // The centre is at 33 instead of 32 because a five-pointed star reaches less far down
            // than up: with radius 19 it spans from 14 to about 48.
            PaintStarCharge(pen, {48, 33}, 19, b);
            break;
        case Pattern::HoistTriangle:
            pen.Field(a);
            pen.Paint(pen.Rect(0, 32, 96, 64), b);
            pen.Paint(Sdf::Polygon({pen.P(0, 0), pen.P(42, 32), pen.P(0, 64)}), c);
            // The star repeats the light upper field, so it stands out against the dark triangle.
            PaintStarCharge(pen, {13, 32}, 7, a);
            break;
        case Pattern::Quartered:
            pen.Field(a);
            pen.Paint(pen.Rect(48, 0, 96, 32), b);
            pen.Paint(pen.Rect(0, 32, 48, 64), b);
            break;
        case Pattern::Canton:
            pen.Field(a);
            // Both stripes start below the canton, which ends at 32, so the shared colour does not
            // run together.
            pen.Paint(Sdf::Union(pen.Rect(0, 40, 96, 48), pen.Rect(0, 56, 96, 64)), b);
            pen.Paint(pen.Rect(0, 0, 44, 32), b);
            PaintStarCharge(pen, {22, 16}, 10, a);
            break;
        case Pattern::Bordure:
            // The border colour goes down first and the inner panel leaves 7 units of it on each
            // side.
            pen.Field(b);
            pen.Paint(pen.Rect(7, 7, 89, 57), a);
            PaintStarCharge(pen, {48, 33}, 15, b);
            break;
        case Pattern::Bend:
            pen.Field(a);
            // The ends lie outside the picture so that they do not show. The wider band in the
            // third colour goes first and remains as an edge on both sides of the narrower one.
            if (c != kNone) pen.Paint(Sdf::Segment(pen.P(-8, 72), pen.P(104, -8), pen.S(12)), c);
            pen.Paint(Sdf::Segment(pen.P(-8, 72), pen.P(104, -8), pen.S(8)), b);
            break;
        case Pattern::Crescent:
            pen.Field(a);
            // The cutting circle sits 6 units to the right and reaches x = 60, past the disc's
            // edge at 57, so the crescent opens to the right, where the star is placed.
            pen.Paint(Sdf::Subtract(Sdf::Circle(pen.P(40, 32), pen.S(17)), Sdf::Circle(pen.P(46, 32), pen.S(14))), b);
            PaintStarCharge(pen, {58, 32}, 8, c != kNone ? c : b);
            break;
        case Pattern::Stripes:
            pen.Field(a);
            // Of seven equal stripes the second, fourth and sixth are painted, so the field colour
            // shows at the top and the bottom.
            for (int i = 1; i < 7; i += 2) pen.Paint(pen.Rect(0, float(i) * 64.0f / 7.0f, 96, float(i + 1) * 64.0f / 7.0f), b);
            break;
        case Pattern::HoistBand:
            pen.Field(a);
            pen.Paint(pen.Rect(0, 0, 26, 64), b);
            pen.Paint(Sdf::Circle(pen.P(61, 32), pen.S(13)), b);
            break;
        case Pattern::Chevron:
            pen.Field(a);
            pen.Paint(Sdf::Polygon({pen.P(0, 0), pen.P(14, 0), pen.P(56, 32), pen.P(14, 64), pen.P(0, 64)}), b);
            if (c != kNone) {  // a band: the field shows inside it, with a star
                pen.Paint(Sdf::Polygon({pen.P(0, 11), pen.P(36, 32), pen.P(0, 53)}), a);
                PaintStarCharge(pen, {11, 32}, 7, c);
            }
            break;
        case Pattern::kCount: break;
    }
}

// A pale grey cloth with a question mark.
void PaintPlaceholder(PictureCanvas& canvas, FlagPen& pen) {
    canvas.Fill(Sdf::Everything(), glm::vec4(0.80f, 0.81f, 0.83f, 1.0f));
    // Each stripe leans 64 units to the right on its way up, so the first must start at -64 for
    // the upper left corner to be covered.
    for (float x = -64; x < 96; x += 12)
        canvas.Fill(Sdf::Segment(pen.P(x, 64), pen.P(x + 64, 0), pen.S(2)), glm::vec4(0.86f, 0.87f, 0.89f, 1.0f));
    const glm::vec4 mark(0.52f, 0.54f, 0.58f, 1.0f);
    // The hook starts on the left, runs over the top and stops at 72 degrees, below and right of
    // its centre. Its end is given as 2 * kPi + end so that the sweep passes the full turn. The
    // stem starts from that same point, about (51.1, 32.5), so the two join without a gap.
    const float end = 0.4f * kPi;
    const glm::vec2 hookEnd = glm::vec2(48, 23) + 10.0f * glm::vec2(std::cos(end), std::sin(end));
    auto question = Sdf::Union(Sdf::Arc(pen.P(48, 23), pen.S(10), pen.S(6), 0.9f * kPi, 2 * kPi + end),
                               Sdf::Union(Sdf::Segment(pen.P(hookEnd.x, hookEnd.y), pen.P(48, 38), pen.S(3)), Sdf::Segment(pen.P(48, 38), pen.P(48, 41), pen.S(3))));
    canvas.Fill(question, mark);
    canvas.Fill(Sdf::Circle(pen.P(48, 50), pen.S(3.6f)), mark);
}
}  // namespace

std::string FlagPainter::ResourceName(int idx) { return fmt::format("Flag/{:03d}", idx); }

PictureCanvas FlagPainter::Paint(int idx, int width, int height) {
    PictureCanvas canvas(width, height);
    FlagPen pen(canvas);
    // The range test comes before the list is used, so a negative index never becomes a huge
    // size_t.
    if (idx >= 0 && idx < kPlaceholder)
        PaintDesign(pen, Designs()[size_t(idx)]);
    else
        PaintPlaceholder(canvas, pen);
    // A faint darker hem so that light flags keep their edge on light backgrounds.
    canvas.Stroke(Sdf::Box(glm::vec2(width, height) * 0.5f, glm::vec2(width, height) * 0.5f), 2.0f, glm::vec4(0, 0, 0, 0.22f));
    return canvas;
}

std::string FlagPainter::FlagListJson() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // A name's position in the list is the flag's index, and the placeholder is included as the
    // last one. The ordered JSON type keeps keys as they were added.
    for (int i = 0; i < kFlagCount; ++i) list.push_back(ResourceName(i));
    nlohmann::ordered_json root;
    root["flagResourceList"] = list;
    return root.dump(2) + "\n";
}

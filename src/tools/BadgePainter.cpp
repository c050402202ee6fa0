/*
 * Draws a rank badge for a tier as layered distance shapes on a square canvas. Paint picks a metal
 * and a star count from the tier and hands both to one Painter method per metal. Those methods
 * work in 128-unit design coordinates, which P and S turn into pixels, and build their picture
 * from the shared Plate, Inset, Shield and Stars. Later fills cover earlier ones, so the order of
 * calls within a method is the stacking order, with the stars on top.
 */
#include "tools/BadgePainter.h"

#include <cmath>
#include <vector>

#include "tools/Sdf.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDesign = 128.0f;  // the badges are drawn on a 128-unit square and scaled

struct Metal {
    glm::vec3 light, base, dark;
};

// Diamond, gold, silver, bronze, iron.
const Metal kMetals[] = {
    {{0.90f, 0.98f, 1.00f}, {0.50f, 0.82f, 0.98f}, {0.16f, 0.40f, 0.72f}},
    {{1.00f, 0.95f, 0.62f}, {0.98f, 0.76f, 0.20f}, {0.62f, 0.40f, 0.06f}},
    {{0.98f, 0.99f, 1.00f}, {0.76f, 0.79f, 0.85f}, {0.42f, 0.45f, 0.53f}},
    {{0.99f, 0.78f, 0.55f}, {0.80f, 0.50f, 0.26f}, {0.46f, 0.25f, 0.11f}},
    {{0.66f, 0.68f, 0.71f}, {0.46f, 0.48f, 0.52f}, {0.22f, 0.23f, 0.26f}},
};

// Eases from 0 at e0 to 1 at e1 with flat ends; halfway gives 0.5 * 0.5 * (3 - 1) = 0.5. e0 and e1
// must differ.
float Smooth(float e0, float e1, float x) {
    const float t = glm::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Lit from above: light at the top, the base colour in the middle, dark at the bottom, with a
// diagonal sheen.
PictureCanvas::Shader MetalShader(const Metal& m, float top, float bottom) {
    // The shader receives pixel positions, so top and bottom must already be scaled, as Plate does
    // with S. Between 45% and 55% of the height the base colour stands unmixed, apart from the
    // sheen.
    return [m, top, bottom](glm::vec2 p) {
        const float t = glm::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
        glm::vec3 c = glm::mix(m.light, m.base, Smooth(0.0f, 0.45f, t));
        c = glm::mix(c, m.dark, Smooth(0.55f, 1.0f, t));
        // Distance from a slanted line, as a share of the plate's height; the sheen fades out at
        // 12% of it.
        const float band = std::abs((p.x - p.y * 0.6f) - (top * 0.4f + 10.0f)) / (bottom - top);
        c = glm::mix(c, m.light, 0.35f * (1.0f - Smooth(0.0f, 0.12f, band)));
        return glm::vec4(c, 1.0f);
    };
}

class Painter {
public:
    // The scale comes from the width alone, so the canvas should be square: at 256 pixels k_ is 2
    // and P(64, 64) is pixel (128, 128). The canvas is held by reference and must outlive the
    // painter.
    Painter(PictureCanvas& canvas) : canvas_(canvas), k_(float(canvas.width()) / kDesign) {}

    glm::vec2 P(float x, float y) const { return glm::vec2(x, y) * k_; }
    float S(float units) const { return units * k_; }

    // The shape with a soft shadow beneath it, its metal fill and a dark rim.
    void Plate(const Sdf::Distance& shape, const Metal& m, float top, float bottom) {
        canvas_.Fill(Sdf::Move(shape, P(0, 3)), glm::vec4(0, 0, 0, 0.35f), S(5));
        canvas_.Fill(shape, MetalShader(m, S(top), S(bottom)));
        // The outline is drawn in by 1.5 units, half the stroke's width, to keep the rim within
        // the plate's edge.
        canvas_.Stroke(Sdf::Grow(shape, -S(1.5f)), S(3), glm::vec4(m.dark * 0.7f, 1.0f));
    }

    // A lighter inset line inside a plate, for relief.
    void Inset(const Sdf::Distance& shape, const Metal& m, float by) {
        canvas_.Stroke(Sdf::Grow(shape, -S(by)), S(2), glm::vec4(m.light, 0.7f));
    }

    // `count` five-point stars in a row centred at (x, y).
    void Stars(int count, float x, float y, float radius) {
        // With radius 12.5 the spacing is 26.25, so three stars centred at 64 stand at 37.75, 64
        // and 90.25, the middle one 4.375 units higher.
        const float spacing = radius * 2.1f;
        for (int i = 0; i < count; ++i) {
            const float cx = x + (float(i) - float(count - 1) * 0.5f) * spacing;
            // The middle of three stands a little higher.
            const float cy = y - (count == 3 && i == 1 ? radius * 0.35f : 0.0f);
            // Starting at -kPi / 2 turns the first point upwards, since y grows downwards. Each
            // star is a shadow, a slightly larger dark shape as its outline, then the gradient
            // fill.
            auto star = Sdf::Star(P(cx, cy), 5, S(radius), S(radius * 0.45f), -kPi / 2);
            canvas_.Fill(Sdf::Move(star, P(0, 1.5f)), glm::vec4(0, 0, 0, 0.45f), S(2));
            canvas_.Fill(Sdf::Grow(star, S(1.6f)), glm::vec4(0.18f, 0.12f, 0.08f, 1.0f));
            canvas_.Fill(star, [this, cy, radius](glm::vec2 p) {
                const float t = glm::clamp((p.y - S(cy - radius)) / S(radius * 2), 0.0f, 1.0f);
                return glm::vec4(glm::mix(glm::vec3(1.0f, 1.0f, 0.92f), glm::vec3(1.0f, 0.80f, 0.30f), t), 1.0f);
            });
        }
    }

    // A heater shield between x0 and x1, from y0 at the top to its point at yTip.
    Sdf::Distance Shield(float x0, float x1, float y0, float yTip) const {
        // The outline runs along the top edge, down the right side and up the left. Coordinates
        // stay in design units until P scales each point once as it is added.
        std::vector<glm::vec2> outline{P(x0, y0), P(x1, y0)};
        const float mid = (x0 + x1) * 0.5f, shoulder = y0 + (yTip - y0) * 0.38f;
        // A quadratic curve from the right shoulder `a` to the tip `b`, pulled outwards by `c`.
        // For Shield(24, 104, 32, 118) the shoulder lies at 32 + 86 * 0.38 = 64.68.
        const glm::vec2 a(x1, shoulder), c(x1 - (x1 - x0) * 0.02f, yTip - (yTip - y0) * 0.22f), b(mid, yTip);
        for (int i = 0; i <= 12; ++i) {
            const float t = float(i) / 12.0f;
            const glm::vec2 q = (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b;
            outline.push_back(P(q.x, q.y));
        }
        // Mirrors the right side about `mid`. Starting at 11 avoids adding the tip, point 12, a
        // second time.
        for (int i = 11; i >= 0; --i) {
            const float t = float(i) / 12.0f;
            const glm::vec2 q = (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b;
            outline.push_back(P(2 * mid - q.x, q.y));
        }
        return Sdf::Polygon(outline);
    }

    void Diamond(const Metal& m, int stars) {
        auto burst = Sdf::Star(P(64, 64), 8, S(62), S(46), -kPi / 2);
        canvas_.Fill(burst, glm::vec4(glm::mix(m.light, m.base, 0.35f), 0.9f));
        canvas_.Stroke(Sdf::Grow(burst, -S(1)), S(2), glm::vec4(m.dark, 0.8f));
        auto gem = Sdf::RegularPolygon(P(64, 64), 6, S(46), -kPi / 2);
        // The shading runs over the gem's own height: 64 - 46 = 18 to 64 + 46 = 110.
        Plate(gem, m, 18, 110);
        // Facets: a lighter table in the middle and lines to the corners.
        auto table = Sdf::RegularPolygon(P(64, 64), 6, S(26), -kPi / 2);
        canvas_.Fill(table, glm::vec4(m.light, 0.45f));
        for (int i = 0; i < 6; ++i) {
            // Same start angle as the hexagons and steps of 60 degrees, so each line runs from a
            // corner of the table towards the matching corner of the gem.
            const float a = -kPi / 2 + float(i) * kPi / 3;
            const glm::vec2 dir(std::cos(a), std::sin(a));
            canvas_.Fill(Sdf::Segment(P(64, 64) + dir * S(26), P(64, 64) + dir * S(44), S(0.8f)), glm::vec4(m.light, 0.8f));
        }
        canvas_.Stroke(table, S(1.5f), glm::vec4(m.light, 0.8f));
        Stars(stars, 64, 66, 12.5f);
    }

    void Gold(const Metal& m, int stars) {
        // Drawn before the shield, whose top at 32 covers the crown's base at 36 and joins the
        // two.
        std::vector<glm::vec2> crown{P(36, 36), P(36, 14), P(50, 25), P(64, 6), P(78, 25), P(92, 14), P(92, 36)};
        auto crownShape = Sdf::Polygon(crown);
        Plate(crownShape, m, 6, 36);
        for (glm::vec2 tip : {glm::vec2(36, 14), glm::vec2(64, 6), glm::vec2(92, 14)})
            canvas_.Fill(Sdf::Circle(P(tip.x, tip.y), S(4)), glm::vec4(0.85f, 0.15f, 0.2f, 1.0f));
        auto shield = Shield(24, 104, 32, 118);
        Plate(shield, m, 32, 118);
        Inset(shield, m, 7);
        Stars(stars, 64, 70, 12.5f);
    }

    void Silver(const Metal& m, int stars) {
        for (float side : {-1.0f, 1.0f}) {
            for (int f = 0; f < 3; ++f) {
                // Each lower feather is shorter and thinner: y is 44, 59, 74, the reach 60, 54, 48
                // and the radius 6.5, 5.5, 4.5. Their inner ends, 34 units from the centre, lie
                // under the shield painted afterwards.
                const float y = 44.0f + float(f) * 15.0f;
                const float reach = 60.0f - float(f) * 6.0f;
                auto feather = Sdf::Segment(P(64 + side * 34, y + 6), P(64 + side * reach, y - 8 + float(f) * 4), S(6.5f - float(f)));
                Plate(feather, m, y - 14, y + 14);
            }
        }
        auto shield = Shield(24, 104, 26, 118);
        Plate(shield, m, 26, 118);
        Inset(shield, m, 6);
        Stars(stars, 64, 64, 12.5f);
    }

    void Bronze(const Metal& m, int stars) {
        const glm::vec3 cloth(0.70f, 0.16f, 0.18f);
        for (float side : {-1.0f, 1.0f}) {
            // The ribbon's upper edge at 78 to 80 is hidden by the medal, which is painted later
            // and reaches down to 56 + 44 = 100.
            std::vector<glm::vec2> ribbon{P(64 + side * 6, 78), P(64 + side * 28, 80), P(64 + side * 36, 124), P(64 + side * 26, 116),
                                          P(64 + side * 18, 126)};
            auto shape = Sdf::Polygon(ribbon);
            canvas_.Fill(Sdf::Move(shape, P(0, 2)), glm::vec4(0, 0, 0, 0.3f), S(4));
            canvas_.Fill(shape, glm::vec4(cloth, 1.0f));
            canvas_.Stroke(Sdf::Grow(shape, -S(1)), S(2), glm::vec4(cloth * 0.55f, 1.0f));
        }
        auto medal = Sdf::Circle(P(64, 56), S(44));
        Plate(medal, m, 12, 100);
        // A dark ring with a light one just inside it reads as an engraved groove.
        canvas_.Stroke(Sdf::Circle(P(64, 56), S(35)), S(2.5f), glm::vec4(m.dark, 0.7f));
        canvas_.Stroke(Sdf::Circle(P(64, 56), S(33)), S(1.5f), glm::vec4(m.light, 0.7f));
        Stars(stars, 64, 58, 12.5f);
    }

    void Iron(const Metal& m, int stars) {
        auto shield = Shield(24, 104, 22, 116);
        Plate(shield, m, 22, 116);
        for (glm::vec2 rivet : {glm::vec2(33, 30), glm::vec2(95, 30), glm::vec2(64, 104)}) {
            // The larger dark disc sits one unit lower, so its edge shows beneath the light one as
            // shade from the light above.
            canvas_.Fill(Sdf::Circle(P(rivet.x, rivet.y + 1), S(3.2f)), glm::vec4(m.dark * 0.6f, 1.0f));
            canvas_.Fill(Sdf::Circle(P(rivet.x, rivet.y), S(2.6f)), glm::vec4(m.light, 1.0f));
        }
        Stars(stars, 64, 62, 12.5f);
    }

private:
    PictureCanvas& canvas_;
    float k_;
};
}  // namespace

std::string BadgePainter::ResourceName(int tier) { return "Badge/Rank " + std::to_string(tier); }

PictureCanvas BadgePainter::Paint(int tier, int size) {
    PictureCanvas canvas(size, size);
    Painter painter(canvas);
    // MetalOf must give 0 to 4 here, since it indexes kMetals directly. The cases below follow the
    // order of that table, with iron as the default, so a metal added or moved needs both changed.
    const Metal& m = kMetals[MetalOf(tier)];
    switch (MetalOf(tier)) {
        case 0: painter.Diamond(m, StarsOf(tier)); break;
        case 1: painter.Gold(m, StarsOf(tier)); break;
        case 2: painter.Silver(m, StarsOf(tier)); break;
        case 3: painter.Bronze(m, StarsOf(tier)); break;
        default: painter.Iron(m, StarsOf(tier)); break;
    }
    return canvas;
}

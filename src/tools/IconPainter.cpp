/*
 * Draws each icon from layered distance shapes: usually a shadow, a grown copy as the outline, the
 * shape with a gradient, then highlights. Each painter sets up a pen that scales design units to
 * the size of its canvas, so the coordinates do not depend on the pixel size. Two tables are
 * joined by file name: one lists the icons with their sizes, the other maps each file to its
 * painter. Paint makes the canvas from the first and finds the function in the second, so a new
 * icon needs an entry in both with exactly the same name.
 */
#include "tools/IconPainter.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/Sdf.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Icons are drawn on a 100-unit square (the news picture on its own width of 480 units) and scaled.
class Pen {
public:
    // The scale comes from the width alone: a 96-pixel icon on 100 units gives 0.96 for both axes.
    Pen(PictureCanvas& target, float designWidth) : canvas(target), k(float(target.width()) / designWidth) {}
    // A pure scaling without an offset, so it serves for half sizes and shifts as well as for
    // positions.
    glm::vec2 P(float x, float y) const { return glm::vec2(x, y) * k; }
    float S(float units) const { return units * k; }

    // The positions are converted once and captured by value, so the shader does not depend on the
    // pen afterwards. Above y0 and below y1 the end colours simply continue. The two must differ,
    // since their difference is the divisor.
    PictureCanvas::Shader Vertical(glm::vec3 top, glm::vec3 bottom, float y0, float y1, float alpha = 1.0f) const {
        const float a = S(y0), b = S(y1);
        return [=](glm::vec2 p) { return glm::vec4(glm::mix(top, bottom, glm::clamp((p.y - a) / (b - a), 0.0f, 1.0f)), alpha); };
    }
    // Draws a dark copy moved down by `drop`. It has to come before the shape itself, which then
    // covers all but the lower edge.
    void Shadow(const Sdf::Distance& shape, float drop = 3.0f, float alpha = 0.35f) {
        canvas.Fill(Sdf::Move(shape, P(0, drop)), glm::vec4(0, 0, 0, alpha), S(4));
    }

    PictureCanvas& canvas;
    float k;
};

const glm::vec3 kWhite(1.0f), kLightGrey(0.80f), kMidGrey(0.62f), kOutlineGrey(0.30f);

void PaintLock(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    // The half ring of radius 19 about x = 50 ends at 31 and 69, exactly where the legs begin.
    // They run on to y = 54, past the top of the body at 45, so that no gap shows.
    auto shackle = Sdf::Union(
        Sdf::Arc(pen.P(50, 40), pen.S(19), pen.S(10), kPi, 2 * kPi),
        Sdf::Union(Sdf::Segment(pen.P(31, 40), pen.P(31, 54), pen.S(5)), Sdf::Segment(pen.P(69, 40), pen.P(69, 54), pen.S(5))));
    auto keyhole = Sdf::Union(Sdf::Circle(pen.P(50, 62), pen.S(6)),
                              Sdf::Polygon({pen.P(46.5f, 64), pen.P(53.5f, 64), pen.P(55, 79), pen.P(45, 79)}));
    auto body = Sdf::Box(pen.P(50, 68), pen.P(30, 23), pen.S(7));
    // The parts are joined first, because two separate translucent shadows would be darker where
    // they overlap.
    pen.Shadow(Sdf::Union(shackle, body));
    // The shackle is finished before the body is started, so the body hides the ends of the legs.
    canvas.Fill(Sdf::Grow(shackle, pen.S(2.5f)), glm::vec4(kOutlineGrey, 1.0f));
    canvas.Fill(shackle, pen.Vertical(kWhite, kMidGrey, 20, 56));
    // The hole is cut from the outline as well, so what lies behind shows through. The body is
    // then cut with a hole 2.5 units larger, which leaves a dark rim around the keyhole.
    canvas.Fill(Sdf::Subtract(Sdf::Grow(body, pen.S(2.5f)), keyhole), glm::vec4(kOutlineGrey, 1.0f));
    canvas.Fill(Sdf::Subtract(body, Sdf::Grow(keyhole, pen.S(2.5f))), pen.Vertical(kWhite, kLightGrey, 45, 91));
    canvas.Fill(Sdf::Box(pen.P(50, 50), pen.P(24, 2), pen.S(2)), glm::vec4(kWhite, 0.8f));  // a glint along the top
}

// A bold tick from the lower left up to the right.
Sdf::Distance Tick(const Pen& pen, float weight) {
    // Both strokes share the point (42, 72), which makes the corner. The weight is in design
    // units, so the two icons that use this shape can differ in thickness.
    return Sdf::Union(Sdf::Segment(pen.P(22, 52), pen.P(42, 72), pen.S(weight)), Sdf::Segment(pen.P(42, 72), pen.P(79, 29), pen.S(weight)));
}

void PaintCheck(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    auto tick = Tick(pen, 8);
    pen.Shadow(tick);
    canvas.Fill(Sdf::Grow(tick, pen.S(4)), glm::vec4(0.08f, 0.42f, 0.16f, 1.0f));
    canvas.Fill(tick, pen.Vertical(kWhite, glm::vec3(0.86f, 0.97f, 0.86f), 25, 80));
}

// The same tick as in PaintCheck, but bolder, with a thinner rim and in greys only.
void PaintReadyCheck(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    auto tick = Tick(pen, 9);
    pen.Shadow(tick, 2.5f, 0.3f);
    canvas.Fill(Sdf::Grow(tick, pen.S(2.5f)), glm::vec4(glm::vec3(0.55f), 1.0f));
    canvas.Fill(tick, pen.Vertical(kWhite, glm::vec3(0.88f), 25, 80));
}

void PaintClear(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    // The centre is below the middle because the star reaches 45 units up, to y = 8, but only
    // about 36 down, to 89.
    auto star = Sdf::Star(pen.P(50, 53), 5, pen.S(45), pen.S(20), -kPi / 2);
    pen.Shadow(star);
    canvas.Fill(Sdf::Grow(star, pen.S(3)), glm::vec4(kOutlineGrey, 1.0f));
    canvas.Fill(star, pen.Vertical(kWhite, kMidGrey, 8, 96));
    // Growing by a negative amount shrinks the star, so this line runs inside its edge.
    canvas.Stroke(Sdf::Grow(star, -pen.S(7)), pen.S(2.5f), glm::vec4(kWhite, 0.85f));
}

// Built from the back: disc, two rings, then the star with its rim. The translucent gloss is last
// so that it lies over all of them.
void PaintCoin(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    const glm::vec2 c = pen.P(50, 50);
    auto coin = Sdf::Circle(c, pen.S(44));
    pen.Shadow(coin, 3.0f, 0.3f);
    canvas.Fill(coin, pen.Vertical(glm::vec3(1.0f, 0.96f, 0.72f), glm::vec3(0.93f, 0.72f, 0.28f), 6, 94));
    canvas.Stroke(Sdf::Circle(c, pen.S(42)), pen.S(4), glm::vec4(0.68f, 0.46f, 0.12f, 1.0f));
    canvas.Stroke(Sdf::Circle(c, pen.S(33)), pen.S(2.5f), glm::vec4(0.80f, 0.58f, 0.18f, 0.9f));
    auto star = Sdf::Star(c + pen.P(0, 1), 5, pen.S(21), pen.S(9), -kPi / 2);
    canvas.Fill(Sdf::Grow(star, pen.S(2)), glm::vec4(0.68f, 0.46f, 0.12f, 1.0f));
    canvas.Fill(star, pen.Vertical(glm::vec3(1.0f, 0.93f, 0.6f), glm::vec3(0.95f, 0.74f, 0.3f), 28, 72));
    canvas.Fill(Sdf::Ellipse(pen.P(36, 28), pen.P(14, 7)), glm::vec4(1.0f, 1.0f, 1.0f, 0.35f), pen.S(6));
}

void PaintCup(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    // The ellipse is cut off flat at y = 16 and keeps its lower part, which ends at 62. The stem
    // starts at 58, so bowl and stand overlap and the outline runs round them as one shape.
    auto bowl = Sdf::Intersect(Sdf::Ellipse(pen.P(50, 18), pen.P(28, 44)), Sdf::HalfPlane(pen.P(50, 16), glm::vec2(0, -1)));
    // The angles choose the outer half of each ring: the left half for the left handle and the
    // right half for the other.
    auto handles = Sdf::Union(Sdf::Arc(pen.P(24, 34), pen.S(12), pen.S(6), kPi / 2, 3 * kPi / 2),
                              Sdf::Arc(pen.P(76, 34), pen.S(12), pen.S(6), -kPi / 2, kPi / 2));
    auto stand = Sdf::Union(Sdf::Box(pen.P(50, 68), pen.P(5, 10)),
                            Sdf::Union(Sdf::Box(pen.P(50, 80), pen.P(17, 5), pen.S(2)), Sdf::Box(pen.P(50, 89), pen.P(25, 5), pen.S(2))));
    auto cup = Sdf::Union(bowl, Sdf::Union(handles, stand));
    pen.Shadow(cup);
    canvas.Fill(Sdf::Grow(cup, pen.S(2.5f)), glm::vec4(kOutlineGrey, 1.0f));
    // This shader holds the pen by reference, so it must not be kept beyond this function.
    canvas.Fill(cup, [&pen](glm::vec2 p) {
        // Lit from the left: a bright band down the left of the bowl, darker to the right.
        const float x = p.x / pen.S(100);
        // The first term falls from 1 to 0.65 between x = 0.3 and 0.85. The second adds 0.1 within
        // about 0.06 of x = 0.36 and fades out at 0.1. On the band the sum passes 1, about 1.09 at
        // its middle, hence the clamp below.
        const float light = 1.0f - 0.35f * glm::smoothstep(0.3f, 0.85f, x) +
                            0.1f * (1.0f - glm::smoothstep(0.25f, 0.4f, std::abs(x - 0.36f) * 4.0f));
        return glm::vec4(glm::vec3(glm::clamp(light, 0.0f, 1.0f)), 1.0f);
    });
    // Drawn after the bowl so that it covers the flat cut at the top.
    canvas.Fill(Sdf::Box(pen.P(50, 17), pen.P(28, 2.2f), pen.S(2)), glm::vec4(kWhite, 1.0f));  // the rim
    auto star = Sdf::Star(pen.P(50, 36), 5, pen.S(10), pen.S(4.5f), -kPi / 2);
    canvas.Fill(star, glm::vec4(glm::vec3(0.55f), 1.0f));
}

void PaintJoystickBack(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    canvas.Fill(Sdf::Circle(pen.P(50, 50), pen.S(47)), glm::vec4(kWhite, 0.35f));
    canvas.Stroke(Sdf::Circle(pen.P(50, 50), pen.S(46)), pen.S(4), glm::vec4(kWhite, 0.95f));
    for (int i = 0; i < 4; ++i) {  // arrow heads towards the four directions
        const float a = float(i) * kPi / 2;
        // `side` is the direction turned by a quarter. Each head has its tip 40 units from the
        // centre and its base at 32, 7 units to either side, so one formula serves right, down,
        // left and up.
        const glm::vec2 d(std::cos(a), std::sin(a)), side(-d.y, d.x);
        const glm::vec2 tip = pen.P(50, 50) + d * pen.S(40);
        canvas.Fill(Sdf::Polygon({tip, tip - d * pen.S(8) + side * pen.S(7), tip - d * pen.S(8) - side * pen.S(7)}),
                    glm::vec4(kWhite, 0.9f));
    }
}

void PaintJoystickKnob(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    auto knob = Sdf::Circle(pen.P(50, 50), pen.S(44));
    pen.Shadow(knob, 3.0f, 0.3f);
    canvas.Fill(knob, [&pen](glm::vec2 p) {
        // The brightness depends on the distance from a point up and left of the centre. The far
        // edge is about 62 units away, which gives 62 / 80 = 0.78 and a grey of about 0.78, so the
        // darkest value, 0.72, is not reached.
        const float d = glm::length(p - pen.P(38, 36)) / pen.S(80);
        return glm::vec4(glm::vec3(glm::mix(1.0f, 0.72f, glm::clamp(d, 0.0f, 1.0f))), 1.0f);
    });
    canvas.Stroke(Sdf::Circle(pen.P(50, 50), pen.S(43)), pen.S(2.5f), glm::vec4(glm::vec3(0.6f), 1.0f));
}

// A landscape for the news popup: a castle with pennants on a green hill under a bright sky.
void PaintNews(PictureCanvas& canvas) {
    Pen pen(canvas, 480);
    // The height in design units, 184 for a 480 x 184 picture. The ground and the castle are
    // measured up from it, so they stay at the bottom edge if the proportions change.
    const float h = float(canvas.height()) / pen.k;
    auto frame = Sdf::Box(pen.P(240, h / 2), pen.P(240, h / 2), pen.S(14));
    // Cuts a shape to the rounded frame, so that sky, hills and clouds leave the corners empty. It
    // refers to `frame`, which must stay alive while it is used.
    auto clip = [&frame](Sdf::Distance shape) { return Sdf::Intersect(frame, std::move(shape)); };
    canvas.Fill(frame, pen.Vertical(glm::vec3(0.28f, 0.52f, 0.86f), glm::vec3(0.86f, 0.93f, 1.0f), 0, h * 0.75f));
    // The wide faint glow goes first and the sun's disc over it.
    canvas.Fill(clip(Sdf::Circle(pen.P(388, 48), pen.S(46))), glm::vec4(1.0f, 0.95f, 0.7f, 0.35f), pen.S(30));
    canvas.Fill(clip(Sdf::Circle(pen.P(388, 48), pen.S(24))), glm::vec4(1.0f, 0.93f, 0.6f, 1.0f));
    // The vectors hold plain numbers: x, y and scale for a cloud, offset and radius for a puff.
    // The last puff of the second cloud lands at 250 + 24 * 0.8 = 269.2 with a radius of 15 * 0.8
    // = 12.
    for (glm::vec3 cloud : {glm::vec3(90, 40, 1.0f), glm::vec3(250, 28, 0.8f)})
        for (glm::vec3 puff : {glm::vec3(-22, 6, 14), glm::vec3(0, 0, 20), glm::vec3(24, 5, 15)})
            canvas.Fill(clip(Sdf::Circle(pen.P(cloud.x + puff.x * cloud.z, cloud.y + puff.y * cloud.z), pen.S(puff.z * cloud.z))),
                        glm::vec4(1.0f, 1.0f, 1.0f, 0.9f));
    // The ridge runs from left to right, then the two bottom corners close the polygon. The hill
    // painted next covers its lower part.
    std::vector<glm::vec2> far{pen.P(0, 120),  pen.P(60, 78),   pen.P(120, 110), pen.P(190, 70), pen.P(270, 112),
                               pen.P(350, 82), pen.P(430, 108), pen.P(480, 90),  pen.P(480, h),  pen.P(0, h)};
    canvas.Fill(clip(Sdf::Polygon(far)), glm::vec4(0.45f, 0.52f, 0.72f, 1.0f));
    // Both ellipses have their centres below the picture, so only their caps show; the higher one
    // tops out at h + 60 - 110 = h - 50.
    auto hill = clip(Sdf::Union(Sdf::Ellipse(pen.P(170, h + 60), pen.P(260, 110)), Sdf::Ellipse(pen.P(420, h + 40), pen.P(180, 80))));
    canvas.Fill(hill, pen.Vertical(glm::vec3(0.42f, 0.72f, 0.30f), glm::vec3(0.20f, 0.46f, 0.18f), h - 60, h));
    // The castle: a wall between two towers and a keep, with crenellations and pennants.
    const glm::vec3 stone(0.72f, 0.70f, 0.66f), shade(0.52f, 0.50f, 0.48f);
    // Sets merlons 8 units wide every 12 units, which leaves gaps of 4. Each reaches 1 unit below
    // y, so it overlaps the wall it stands on. The first is made outside the loop because the
    // union needs a shape to start from; from 120 to 220 there are eight.
    auto battlements = [&](float x0, float x1, float y) {
        Sdf::Distance merlons = Sdf::Box(pen.P(x0 + 4, y - 4), pen.P(4, 5));
        for (float x = x0 + 16; x < x1 - 4; x += 12) merlons = Sdf::Union(merlons, Sdf::Box(pen.P(x, y - 4), pen.P(4, 5)));
        return merlons;
    };
    // The foot of the castle lies 12 units below the crest of the hill at h - 50, so the building
    // appears to stand in the slope.
    const float base = h - 38;
    auto wall = Sdf::Union(Sdf::Box(pen.P(170, base - 22), pen.P(50, 24)), battlements(120, 220, base - 46));
    auto towers = Sdf::Union(Sdf::Union(Sdf::Box(pen.P(118, base - 40), pen.P(16, 42)), battlements(102, 136, base - 82)),
                             Sdf::Union(Sdf::Box(pen.P(222, base - 40), pen.P(16, 42)), battlements(206, 240, base - 82)));
    auto keep = Sdf::Union(Sdf::Box(pen.P(170, base - 56), pen.P(20, 58)), battlements(150, 190, base - 114));
    // The order sets the depth: the keep is behind, then the towers, and the wall in front.
    for (const Sdf::Distance& part : {keep, towers, wall}) {
        // A darker copy shifted 3 units to the right stays visible as the shaded side once the
        // part is painted over it.
        canvas.Fill(Sdf::Move(part, pen.P(3, 0)), glm::vec4(shade, 1.0f));
        // All the parts share one gradient over the castle's whole height, so equal heights get
        // equal tones where they meet.
        canvas.Fill(part, pen.Vertical(stone, shade, base - 120, base + 4));
    }
    canvas.Fill(Sdf::Box(pen.P(170, base - 10), pen.P(11, 14), pen.S(8)), glm::vec4(0.30f, 0.20f, 0.14f, 1.0f));  // the gate
    for (glm::vec2 window : {glm::vec2(118, base - 58), glm::vec2(222, base - 58), glm::vec2(170, base - 82)})
        canvas.Fill(Sdf::Box(pen.P(window.x, window.y), pen.P(3.5f, 7), pen.S(3)), glm::vec4(0.22f, 0.18f, 0.2f, 1.0f));
    const glm::vec3 pennants[] = {{0.82f, 0.16f, 0.16f}, {0.16f, 0.30f, 0.70f}, {0.82f, 0.16f, 0.16f}};
    // Paired by index with the pennants. The outer poles start below the tops of the tower
    // merlons, at base - 88 against base - 91, so they do not float.
    const glm::vec2 poles[] = {{118, base - 88}, {170, base - 120}, {222, base - 88}};
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 top = poles[i] - glm::vec2(0, 26);
        canvas.Fill(Sdf::Segment(pen.P(poles[i].x, poles[i].y), pen.P(top.x, top.y), pen.S(1.3f)), glm::vec4(0.3f, 0.25f, 0.2f, 1.0f));
        canvas.Fill(Sdf::Polygon({pen.P(top.x + 1, top.y), pen.P(top.x + 24, top.y + 6), pen.P(top.x + 1, top.y + 12)}),
                    glm::vec4(pennants[i], 1.0f));
    }
    // Comes last so that the pale border lies over the landscape at the edges.
    canvas.Stroke(Sdf::Grow(frame, -pen.S(2)), pen.S(4), glm::vec4(1.0f, 1.0f, 1.0f, 0.55f));
}

// The result popup's pictures: a gold medal with a star for a win, a red shield struck through for
// a loss and a silver medal with two equal bars for a draw, each on a 100-unit square.
void PaintMedalBase(PictureCanvas& canvas, Pen& pen, glm::vec3 light, glm::vec3 dark, glm::vec3 rim) {
    // The ribbons are drawn first and end at y = 40, well below the medal's top edge at 12, so the
    // disc hides their ends. The callers add their emblem afterwards, on top of the gloss.
    const glm::vec2 c = pen.P(50, 52);
    auto ribbonLeft = Sdf::Polygon({pen.P(30, 4), pen.P(46, 4), pen.P(54, 40), pen.P(38, 40)});
    auto ribbonRight = Sdf::Polygon({pen.P(54, 4), pen.P(70, 4), pen.P(62, 40), pen.P(46, 40)});
    canvas.Fill(ribbonLeft, glm::vec4(0.16f, 0.32f, 0.72f, 1.0f));
    canvas.Fill(ribbonRight, glm::vec4(0.78f, 0.18f, 0.18f, 1.0f));
    auto medal = Sdf::Circle(c, pen.S(40));
    pen.Shadow(medal, 3.0f, 0.3f);
    canvas.Fill(Sdf::Grow(medal, pen.S(3)), glm::vec4(rim, 1.0f));
    canvas.Fill(medal, pen.Vertical(light, dark, 12, 92));
    canvas.Stroke(Sdf::Circle(c, pen.S(31)), pen.S(2.5f), glm::vec4(rim, 0.85f));
    canvas.Fill(Sdf::Ellipse(pen.P(38, 30), pen.P(13, 6)), glm::vec4(1.0f, 1.0f, 1.0f, 0.35f), pen.S(6));
}

void PaintResultWin(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    PaintMedalBase(canvas, pen, glm::vec3(1.0f, 0.95f, 0.62f), glm::vec3(0.90f, 0.64f, 0.16f), glm::vec3(0.60f, 0.38f, 0.08f));
    // Set 2 units below the medal's centre at 52, since a star with its point up reaches further
    // up than down.
    auto star = Sdf::Star(pen.P(50, 54), 5, pen.S(24), pen.S(10), -kPi / 2);
    canvas.Fill(Sdf::Grow(star, pen.S(2.5f)), glm::vec4(0.60f, 0.38f, 0.08f, 1.0f));
    canvas.Fill(star, pen.Vertical(kWhite, glm::vec3(1.0f, 0.88f, 0.45f), 30, 78));
}

void PaintResultLose(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    // The points mirror each other about x = 50 (14 and 86, 20 and 80, 32 and 68); move them in
    // pairs to keep the shield even.
    auto shield = Sdf::Polygon({pen.P(14, 10), pen.P(50, 4), pen.P(86, 10), pen.P(86, 46), pen.P(80, 64), pen.P(68, 80), pen.P(50, 94),
                                pen.P(32, 80), pen.P(20, 64), pen.P(14, 46)});
    pen.Shadow(shield);
    canvas.Fill(Sdf::Grow(shield, pen.S(3)), glm::vec4(0.30f, 0.08f, 0.08f, 1.0f));
    canvas.Fill(shield, pen.Vertical(glm::vec3(0.86f, 0.30f, 0.28f), glm::vec3(0.50f, 0.10f, 0.10f), 10, 95));
    // The strokes are united before they are grown, so the dark outline goes round the whole cross
    // and does not cut through its middle.
    auto cross = Sdf::Union(Sdf::Segment(pen.P(32, 28), pen.P(68, 70), pen.S(6)), Sdf::Segment(pen.P(68, 28), pen.P(32, 70), pen.S(6)));
    canvas.Fill(Sdf::Grow(cross, pen.S(2.5f)), glm::vec4(0.30f, 0.08f, 0.08f, 1.0f));
    canvas.Fill(cross, pen.Vertical(kWhite, kLightGrey, 22, 76));
}

void PaintResultDraw(PictureCanvas& canvas) {
    Pen pen(canvas, 100);
    PaintMedalBase(canvas, pen, glm::vec3(0.96f, 0.97f, 1.0f), glm::vec3(0.62f, 0.66f, 0.74f), glm::vec3(0.36f, 0.40f, 0.48f));
    // The bars cover 39 to 49 and 57 to 67. With 2.5 units of outline each, 3 units of the medal
    // still show between them.
    for (float y : {44.0f, 62.0f}) {
        auto bar = Sdf::Box(pen.P(50, y), pen.P(20, 5), pen.S(2));
        canvas.Fill(Sdf::Grow(bar, pen.S(2.5f)), glm::vec4(0.36f, 0.40f, 0.48f, 1.0f));
        canvas.Fill(bar, glm::vec4(kWhite, 1.0f));
    }
}

using PaintFunction = void (*)(PictureCanvas&);

// The keys must equal the file names in Icons() letter for letter, spaces and case included.
const std::map<std::string, PaintFunction>& Painters() {
    static const std::map<std::string, PaintFunction> painters{
        {"icons/Lock.png", PaintLock},
        {"icons/Check.png", PaintCheck},
        {"icons/Ready Check.png", PaintReadyCheck},
        {"icons/Clear.png", PaintClear},
        {"Icon/Coin.png", PaintCoin},
        {"icons/Cup.png", PaintCup},
        {"icons/News.png", PaintNews},
        {"icons/Joystick Back.png", PaintJoystickBack},
        {"icons/Joystick Knob.png", PaintJoystickKnob},
        {"Result/Win.png", PaintResultWin},
        {"Result/Lose.png", PaintResultLose},
        {"Result/Draw.png", PaintResultDraw},
    };
    return painters;
}
}  // namespace

// The list is made once and lives until the program ends, so callers may keep the reference. The
// entries that end in true are those whose painters use only white, greys and black shadows.
const std::vector<IconSpec>& IconPainter::Icons() {
    // The coin is asked for both as "Coin" and as "Icon/Coin": one file in Icon/ answers both.
    static const std::vector<IconSpec> icons{
        {"icons/Lock.png", {"Lock"}, {96, 96}, true},
        {"icons/Check.png", {"Check"}, {96, 96}, false},
        {"icons/Ready Check.png", {"Ready Check"}, {64, 64}, true},
        {"icons/Clear.png", {"Clear"}, {96, 96}, true},
        {"Icon/Coin.png", {"Coin", "Icon/Coin"}, {96, 96}, false},
        {"icons/Cup.png", {"Cup"}, {96, 96}, true},
        {"icons/News.png", {"News"}, {480, 184}, false},
        {"icons/Joystick Back.png", {"Joystick Back"}, {128, 128}, true},
        {"icons/Joystick Knob.png", {"Joystick Knob"}, {96, 96}, true},
        {"Result/Win.png", {"Result/Win"}, {128, 128}, false},
        {"Result/Lose.png", {"Result/Lose"}, {128, 128}, false},
        {"Result/Draw.png", {"Result/Draw"}, {128, 128}, false},
    };
    return icons;
}

PictureCanvas IconPainter::Paint(const IconSpec& icon) {
    PictureCanvas canvas(icon.size.x, icon.size.y);
    auto painter = Painters().find(icon.file);
    // An icon without a painter is not an error here: the canvas comes back at the right size with
    // nothing drawn on it.
    if (painter != Painters().end()) painter->second(canvas);
    return canvas;
}

// drawCategoryPicture(name)
//   | a Sketch: shapes as inside-tests in picture coordinates (x right, y down, 0..kPictureSize),
//   | each painted over the last with 4x4 samples per pixel for smooth edges
//   | the body-kit pictures: backdrop, the car in side view, the category's part in the accent colour
//   | the performance pictures: backdrop and the part's icon
#include "content/category_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/texture_library.h"
#include "engine/ui/widget_builders.h"

namespace content {

namespace {

using engine::Color;

// An inside-test and the box it can be true in: painting only walks the box, so a small detail
// costs a few hundred pixels, not the whole picture (the pictures are drawn while the garage loads).
struct Shape {
    // Takes picture coordinates, fractions of a pixel included, as paint samples inside the
    // pixels.
    std::function<bool(float x, float y)> inside;
    // Defaults to the whole picture. A box that is too small cuts the shape off, while one that is
    // too large only costs time.
    float x0 = 0, y0 = 0, x1 = kPictureSize, y1 = kPictureSize;
};

// ---- Shapes ----

Shape rect(float x0, float y0, float x1, float y1) {
    return {[=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }, x0, y0, x1, y1};
}

// The point is clamped to the rectangle shrunk by r and must lie within r of the result. In
// rounded(4, 4, 124, 124, 18) the point (5, 5) clamps to (22, 22); 17² + 17² = 578 exceeds 18² =
// 324, so it is outside. r must be at most half of each side, or the clamp limits cross.
Shape rounded(float x0, float y0, float x1, float y1, float r) {
    return {[=](float x, float y) {
                if (x < x0 || x > x1 || y < y0 || y > y1) return false;
                const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
                return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            },
            x0, y0, x1, y1};
}

Shape circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, cx - r, cy - r,
            cx + r, cy + r};
}

Shape ring(float cx, float cy, float inner, float outer) {
    return {[=](float x, float y) {
                // Squared distances are compared, which saves the square root.
                const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                return d >= inner * inner && d <= outer * outer;
            },
            cx - outer, cy - outer, cx + outer, cy + outer};
}

// The part of a ring between two angles (degrees, clockwise from +x as the picture's y runs down).
Shape arc(float cx, float cy, float inner, float outer, float from, float to) {
    return {[=](float x, float y) {
                const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                if (d < inner || d > outer) return false;
                // atan2 gives -180..180, so `from` must not exceed `to` and an arc cannot run
                // across the -x direction. Negative angles lie above the centre.
                const float a = std::atan2(y - cy, x - cx) * engine::kRad2Deg;
                return a >= from && a <= to;
            },
            cx - outer, cy - outer, cx + outer, cy + outer};
}

// Even-odd fill of a closed outline.
Shape polygon(std::vector<engine::Vector2> p) {
    Shape s;
    // The box starts inside out so that the vertices shrink it to fit. With no vertices it stays
    // that way and paint walks no pixels.
    s.x0 = s.y0 = kPictureSize;
    s.x1 = s.y1 = 0;
    for (engine::Vector2 v : p) {
        s.x0 = std::min(s.x0, v.x);
        s.y0 = std::min(s.y0, v.y);
        s.x1 = std::max(s.x1, v.x);
        s.y1 = std::max(s.y1, v.y);
    }
    // The outline moves into the closure, so the shape owns its points; the box above has to be
    // worked out first.
    s.inside = [p = std::move(p)](float x, float y) {
        bool inside = false;
        // Each edge from j to i that crosses the point's height to its right flips the answer. For
        // the car's cabin and the point (68, 50), the slanted edges cross at x = 44.1 and x =
        // 91.9; only the second is to the right, so the point is inside. Level edges fail the
        // height test, which also keeps the divisor from being zero.
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                inside = !inside;
        return inside;
    };
    return s;
}

// A bar of `width` from (x0, y0) to (x1, y1).
Shape bar(float x0, float y0, float x1, float y1, float width) {
    // The two ends must differ, as the length is divided by below.
    const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    // Half the width along the normal: a bar from (0, 0) to (10, 0) of width 4 gets the offset (0,
    // 2) and so spans y from -2 to 2.
    const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    return polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
}

// `count` bars about a centre, like spokes.
std::vector<Shape> spokes(float cx, float cy, float inner, float outer, int count, float width, float turn = 0) {
    std::vector<Shape> out;
    for (int k = 0; k < count; ++k) {
        // `turn` is in degrees and sets the first spoke; -90 points it straight up, and the others
        // follow clockwise at equal steps.
        const float a = (turn + 360.0f * static_cast<float>(k) / static_cast<float>(count)) * engine::kDeg2Rad;
        out.push_back(bar(cx + std::cos(a) * inner, cy + std::sin(a) * inner, cx + std::cos(a) * outer,
                          cy + std::sin(a) * outer, width));
    }
    return out;
}

// ---- The sketch ----

class Sketch {
public:
    Sketch() : m_pixels(static_cast<size_t>(kPictureSize * kPictureSize), Color::clear()) {}

    // Later calls cover earlier ones, so the drawing functions below work from back to front.
    void paint(const Shape& shape, Color color) {
        constexpr int kSamples = 4;
        // Clamping keeps the walk inside the pixel buffer when a box reaches past the picture's
        // edge.
        auto pixel = [](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, kPictureSize - 1); };
        for (int py = pixel(shape.y0); py <= pixel(shape.y1); ++py)
            for (int px = pixel(shape.x0); px <= pixel(shape.x1); ++px) {
                // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both directions, so
                // hits runs from 0 to 16.
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += shape.inside(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                             static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples);
                if (hits == 0) continue;
                // Coverage scales the alpha: an opaque shape that hits 8 of 16 samples paints the
                // pixel at 0.5.
                const float a = color.a * static_cast<float>(hits) / (kSamples * kSamples);
                Color& dst = m_pixels[static_cast<size_t>(py * kPictureSize + px)];
                const float outA = a + dst.a * (1 - a);
                // Colours are stored unmultiplied, hence the division by the resulting alpha. Half
                // coverage over a clear pixel gives alpha 0.5 with the shape's full colour, so
                // edges get no dark fringe.
                auto mix = [&](float s, float d) { return outA > 0 ? (s * a + d * dst.a * (1 - a)) / outA : 0.0f; };
                dst = {mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), outA};
            }
    }
    void paint(const std::vector<Shape>& shapes, Color color) {
        for (const Shape& s : shapes) paint(s, color);
    }

    std::shared_ptr<engine::Texture> texture(const std::string& name) const {
        auto t = std::make_shared<engine::Texture>(kPictureSize, kPictureSize);
        t->name = name;
        t->wrapMode = engine::WrapMode::Clamp;
        // The picture is drawn top row first; a texture's row 0 is its bottom.
        for (int y = 0; y < kPictureSize; ++y)
            for (int x = 0; x < kPictureSize; ++x)
                t->setPixel(x, kPictureSize - 1 - y, m_pixels[static_cast<size_t>(y * kPictureSize + x)]);
        t->apply();
        return t;
    }

private:
    // Row by row from the top, kPictureSize pixels to a row.
    std::vector<Color> m_pixels;
};

// ---- Colours ----

constexpr Color kBackdrop{0.14f, 0.16f, 0.2f, 0.95f};
// The greys carry the neutral parts of each drawing, leaving kAccent to mark what the picture is
// about.
constexpr Color kLight{0.74f, 0.76f, 0.8f, 1};
constexpr Color kMid{0.42f, 0.45f, 0.5f, 1};
constexpr Color kDark{0.08f, 0.09f, 0.11f, 1};
const Color kAccent = engine::kWidgetStyle.accent; // the one colour a screen wants the eye on

void backdrop(Sketch& s) {
    s.paint(rounded(4, 4, 124, 124, 18), kBackdrop);
}

// ---- Body kit: the car in side view, nose to the right ----

void car(Sketch& s, bool wheels = true) {
    // Cabin and windows come before the body, whose top edge at 60 overlaps the cabin's foot at
    // 61, so no gap opens between them.
    s.paint(polygon({{36, 61}, {50, 42}, {86, 42}, {100, 61}}), kLight);
    s.paint(polygon({{43, 59}, {53, 46}, {66, 46}, {66, 59}}), kMid);
    s.paint(polygon({{70, 59}, {70, 46}, {84, 46}, {93, 59}}), kMid);
    s.paint(rounded(12, 60, 116, 86, 6), kLight);
    if (!wheels) return;
    // The wheels are centred on the body's lower edge and painted over it, so their upper halves
    // cut into the side like wheel arches.
    for (float x : {36.0f, 92.0f}) {
        s.paint(circle(x, 86, 13), kDark);
        s.paint(circle(x, 86, 6), kMid);
    }
}

void frontBumper(Sketch& s) {
    car(s);
    // Reaches 6 past the nose at 116; the rear bumper mirrors it, 6 past the tail at 12.
    s.paint(rounded(106, 66, 122, 88, 4), kAccent);
}
void rearBumper(Sketch& s) {
    car(s);
    s.paint(rounded(6, 66, 22, 88, 4), kAccent);
}
void sideSkirt(Sketch& s) {
    car(s);
    // Fills the gap between the wheels, whose facing edges are at 49 and 79, and laps slightly
    // over both.
    s.paint(rounded(46, 84, 80, 93, 2), kAccent);
}
void hood(Sketch& s) {
    car(s);
    // Starts where the windscreen is at height 53, about x = 94, and bulges above the body's top
    // edge at 60.
    s.paint(polygon({{94, 53}, {110, 55}, {118, 60}, {118, 66}, {94, 65}}), kAccent);
}
void roof(Sketch& s) {
    car(s);
    // Overlaps the cabin top at 42 by one unit and overhangs it by 3 at either end.
    s.paint(rounded(47, 35, 89, 43, 3), kAccent);
}
void spoiler(Sketch& s) {
    car(s);
    // The posts sink one unit into the body and the blade then covers their tops, so the three
    // pieces read as one.
    s.paint(rect(17, 47, 21, 61), kAccent);
    s.paint(rect(28, 47, 32, 61), kAccent);
    s.paint(rounded(6, 40, 38, 48, 3), kAccent);
}
void wheels(Sketch& s) {
    s.paint(circle(64, 64, 50), kDark);
    s.paint(ring(64, 64, 30, 36), kAccent);
    s.paint(circle(64, 64, 30), kMid);
    // The spokes run 2 units into the rim ring, and the hub of radius 9 painted next hides their
    // inner ends at 8.
    s.paint(spokes(64, 64, 8, 32, 5, 9, -90), kAccent);
    s.paint(circle(64, 64, 9), kLight);
}

// ---- Performance ----

void engineBlock(Sketch& s) {
    s.paint(rounded(30, 50, 100, 98, 7), kLight);
    s.paint(rounded(36, 34, 94, 52, 5), kAccent);
    // Painted after the cylinder head, so the feet of the three stacks stand in front of its top
    // edge.
    for (float x : {44.0f, 60.0f, 76.0f}) s.paint(rounded(x, 22, x + 10, 36, 3), kLight);
    s.paint(rounded(40, 62, 90, 68, 2), kMid);
    s.paint(rounded(40, 76, 90, 82, 2), kMid);
    s.paint(ring(28, 84, 7, 14), kAccent);
    s.paint(polygon({{40, 98}, {90, 98}, {84, 108}, {46, 108}}), kMid);
}

void turbo(Sketch& s) {
    // Goes first so that the round housing, which reaches x = 90, covers its inner end.
    s.paint(rounded(78, 34, 112, 56, 5), kLight); // outlet
    s.paint(circle(56, 70, 34), kLight);
    s.paint(ring(56, 70, 26, 30), kMid);
    s.paint(circle(56, 70, 20), kDark);
    // The vanes stop at 19, just inside the dark opening of radius 20, and the hub covers where
    // they begin.
    s.paint(spokes(56, 70, 4, 19, 7, 5, 10), kAccent);
    s.paint(circle(56, 70, 5), kLight);
}

void brake(Sketch& s) {
    s.paint(circle(62, 66, 46), kLight);
    // Ten holes, 36 degrees apart, on a circle of radius 32; the loop further down sets five bolts
    // 72 degrees apart in the same way.
    for (float k = 0; k < 10; ++k) {
        const float a = k * 36 * engine::kDeg2Rad;
        s.paint(circle(62 + std::cos(a) * 32, 66 + std::sin(a) * 32, 3.5f), kMid);
    }
    s.paint(circle(62, 66, 16), kMid);
    for (float k = 0; k < 5; ++k) {
        const float a = k * 72 * engine::kDeg2Rad;
        s.paint(circle(62 + std::cos(a) * 9, 66 + std::sin(a) * 9, 2.5f), kDark);
    }
    // Spans the upper right of the disc and reaches radius 54, past the disc's 46, so it seems to
    // grip the rim.
    s.paint(arc(62, 66, 34, 54, -75, -5), kAccent); // the caliper
}

void clutch(Sketch& s) {
    s.paint(circle(64, 64, 48), kAccent);
    s.paint(ring(64, 64, 36, 40), kDark);
    s.paint(circle(64, 64, 26), kLight);
    for (float k = 0; k < 6; ++k) {
        const float a = (k * 60 + 30) * engine::kDeg2Rad;
        const float cx = 64 + std::cos(a) * 18, cy = 64 + std::sin(a) * 18;
        // Each spring is a bar 10 long laid across the radius: the offsets (-sin, cos) are at
        // right angles to the direction (cos, sin) from the centre.
        s.paint(bar(cx - std::sin(a) * 5, cy + std::cos(a) * 5, cx + std::sin(a) * 5, cy - std::cos(a) * 5, 5), kMid);
    }
    s.paint(circle(64, 64, 9), kDark);
    // An inner radius of 0 makes all eight bars meet at the centre, like a splined bore.
    s.paint(spokes(64, 64, 0, 9, 8, 2), kMid);
}

void nitrous(Sketch& s) {
    s.paint(rounded(50, 12, 78, 21, 3), kMid); // valve
    s.paint(rounded(57, 20, 71, 36, 2), kLight);
    s.paint(rounded(42, 32, 86, 114, 16), kAccent);
    // The label band and its stripe go over the bottle, and the highlight comes last so that it
    // tints bottle and band alike.
    s.paint(rect(42, 58, 86, 80), kDark);
    s.paint(rect(46, 64, 82, 68), kLight);
    s.paint(rounded(48, 40, 54, 104, 3), Color{1, 1, 1, 0.25f}); // a highlight down the bottle
}

// Ties a texture name to the function that draws it; the function expects a sketch that already
// has its backdrop.
struct Picture {
    const char* name;
    void (*draw)(Sketch&);
};

// The first six follow the body-kit category order, with the wheels after them. The order here is
// the order of bodyKitPictureNames.
constexpr Picture kBodyKit[] = {{"Tuning/FrontBumper", frontBumper},
                                {"Tuning/RearBumper", rearBumper},
                                {"Tuning/SideSkirt", sideSkirt},
                                {"Tuning/Hood", hood},
                                {"Tuning/Roof", roof},
                                {"Tuning/Spoiler", spoiler},
                                {"Tuning/Wheels", wheels}};
constexpr Picture kPerformance[] = {{"Tuning/Engine", engineBlock},
                                    {"Tuning/Turbo", turbo},
                                    {"Tuning/Brake", brake},
                                    {"Tuning/Clutch", clutch},
                                    {"Tuning/Nitrous", nitrous}};

// The array size is deduced, so a row added to a table reaches the name list without further
// changes.
template <size_t N> std::vector<std::string> namesOf(const Picture (&pictures)[N]) {
    std::vector<std::string> names;
    for (const Picture& p : pictures) names.emplace_back(p.name);
    return names;
}

} // namespace

// Built on the first call and kept, so the reference stays valid for the rest of the run.
const std::vector<std::string>& bodyKitPictureNames() {
    static const std::vector<std::string> names = namesOf(kBodyKit);
    return names;
}

const std::vector<std::string>& performancePictureNames() {
    static const std::vector<std::string> names = namesOf(kPerformance);
    return names;
}

// Draws a new texture on every call and does not register it; a name in neither table gives null.
std::shared_ptr<engine::Texture> drawCategoryPicture(const std::string& name) {
    auto draw = [&](const Picture& p) {
        Sketch s;
        backdrop(s);
        p.draw(s);
        return s.texture(p.name);
    };
    for (const Picture& p : kBodyKit)
        if (name == p.name) return draw(p);
    for (const Picture& p : kPerformance)
        if (name == p.name) return draw(p);
    return nullptr;
}

// Can be called again at any time, since names already in the library are skipped. The names come
// from the tables that drawCategoryPicture searches, so it finds each of them.
void registerCategoryPictures() {
    // The library outlives scenes, so each picture is drawn once per run (again only after a reset
    // of the library).
    for (const auto* names : {&bodyKitPictureNames(), &performancePictureNames()})
        for (const std::string& name : *names)
            if (!engine::findTexture(name)) engine::registerTexture(name, drawCategoryPicture(name));
}

} // namespace content

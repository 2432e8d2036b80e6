// Pictures from signed distances: each shape is a function giving the distance (in picture units,
// negative inside) from a point to its outline; coverage = 0.5 - distance / pixel, clamped, which is
// an anti-aliased edge one pixel wide at any size.
#include "content/paint_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "content/car_paint.h"
#include "engine/render/texture_library.h"

namespace content {

using engine::Color;
using engine::Texture;

namespace {

// Shapes are drawn for a picture spanning -1..1 on both axes, with +y as up.
struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float len(P a) { return std::sqrt(dot(a, a)); }
// Turns counter-clockwise. Applied to the sample point instead of the outline, it turns the shape
// the other way: sampling with -30 leans a shape by +30.
P rotated(P p, float degrees) {
    const float r = degrees * engine::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

using Shape = std::function<float(P)>;

float circle(P p, float r) { return len(p) - r; }
// Outside, the distance to the nearest edge or corner; inside, minus the distance to the nearest
// edge. With half = (1, 0.5), the point (1.3, 0.9) gives q = (0.3, 0.4) and so 0.5, while the
// centre gives -0.5.
float box(P p, P half) {
    const P q{std::fabs(p.x) - half.x, std::fabs(p.y) - half.y};
    const P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len(outside) + std::min(std::max(q.x, q.y), 0.0f);
}
// Shrinks the box by r and grows the result by r, so the overall size stays `half` and only the
// corners round off. r must not exceed the smaller half.
float roundBox(P p, P half, float r) { return box(p, {half.x - r, half.y - r}) - r; }
float capsule(P p, P a, P b, float r) {
    const P pa = p - a, ba = b - a;
    // Clamping keeps the nearest point on the segment, which is what makes the ends round. a and b
    // must differ, or this divides by zero.
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return len(pa - ba * h) - r;
}
// Any simple polygon, points in order.
float polygon(P p, const std::vector<P>& v) {
    // Squared distances are compared throughout, with a single root at the end. The list must hold
    // at least one point, since v[0] is read here.
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i and starts at the last point, so the closing edge is included.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const P e = v[j] - v[i], w = p - v[i];
        const P b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        // Each edge that passes the point's height on one particular side of it flips the sign, so
        // an odd number of crossings means inside, whichever way the outline winds. Pairing >=
        // with < counts a corner at exactly p.y once, not twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// Tips and notches alternate, 180 / points degrees apart: 5 points give 10 corners at 36 degree
// steps. The default turn of 90 puts the first tip at the top.
std::vector<P> star(int points, float outer, float inner, float turn = 90) {
    std::vector<P> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (turn + 180.0f * i / points) * engine::kDeg2Rad;
        const float r = i % 2 ? inner : outer;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}
// The default turn puts a corner at the top; Hexagon passes 0 and so gets corners at left and
// right and a flat top.
std::vector<P> regular(int sides, float r, float turn = 90) {
    std::vector<P> v;
    for (int i = 0; i < sides; ++i) {
        const float a = (turn + 360.0f * i / sides) * engine::kDeg2Rad;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}
float heart(P p) {
    // A heart of height ~1.6 centred on the picture.
    p = {std::fabs(p.x) / 1.3f, (p.y + 0.75f) / 1.3f};
    // Above the line x + y = 1 the outline is the lobe, an arc about (0.25, 0.75).
    if (p.y + p.x > 1) return (len(p - P{0.25f, 0.75f}) - std::sqrt(2.0f) / 4) * 1.3f;
    const P a = p - P{0, 1};
    // Elsewhere the nearest outline point is either the notch at (0, 1) or a point on the straight
    // side x = y. m is the foot of the perpendicular on that side, stopped at the bottom tip by
    // the max.
    const float m = 0.5f * std::max(p.x + p.y, 0.0f);
    const P b = p - P{m, m};
    return std::sqrt(std::min(dot(a, a), dot(b, b))) * (p.x - p.y > 0 ? 1 : -1) * 1.3f;
}
// One flame tongue from `root` reaching `length` along `dir` degrees, `width` at its root.
std::vector<P> tongue(P root, float dir, float length, float width, float wave) {
    // The two edges are sampled separately from root to tip, then joined into one outline.
    std::vector<P> left, right;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        // The sine swells the tongue slightly past its root before (1 - t) narrows it to a point:
        // for width 1, half is about 0.40 at t = 0, 0.41 at t = 0.15 and 0 at t = 1.
        const float half = width * 0.5f * std::pow(std::sin(engine::kPi * (0.08f + 0.92f * t) * 0.5f + 0.6f), 1.0f) *
                           (1 - t) * 1.2f;
        // Added to both edges alike, so it bends the tongue without changing its width. It is 0 at
        // t = 0, which keeps the root in place.
        const float sway = wave * std::sin(t * engine::kPi * 2.2f);
        left.push_back(root + rotated({t * length, sway + half}, dir));
        right.push_back(root + rotated({t * length, sway - half}, dir));
    }
    std::vector<P> v(left.begin(), left.end());
    // The right edge is added tip first so that the points run around the outline in order, as
    // polygon() needs.
    v.insert(v.end(), right.rbegin(), right.rend());
    return v;
}
// The smallest distance joins shapes. Its counterpart, the max used by Crescent and Slashes, keeps
// only what lies inside both.
float unite(std::initializer_list<float> ds) { return std::min(ds); }

// Seven segments, rounded, in a -0.55..0.55 x -0.85..0.85 box.
float digit(P p, int n) {
    // The segments lit for each digit, indexed by n, which must be 0 to 9: a is the top, b and c
    // the right side downwards, d the bottom, e and f the left side upwards, g the middle.
    static const std::array<const char*, 10> lit = {"abcdef", "bc", "abdeg", "abcdg", "bcfg",
                                                    "acdfg",  "acdefg", "abc", "abcdefg", "abcdfg"};
    const float w = 0.45f, h = 0.75f, r = 0.13f;
    auto seg = [&](char s) {
        switch (s) {
        case 'a': return capsule(p, {-w + r, h}, {w - r, h}, r);
        case 'b': return capsule(p, {w, h - r}, {w, r * 0.5f}, r);
        case 'c': return capsule(p, {w, -r * 0.5f}, {w, -h + r}, r);
        case 'd': return capsule(p, {-w + r, -h}, {w - r, -h}, r);
        case 'e': return capsule(p, {-w, -r * 0.5f}, {-w, -h + r}, r);
        case 'f': return capsule(p, {-w, h - r}, {-w, r * 0.5f}, r);
        default: return capsule(p, {-w + r, 0}, {w - r, 0}, r);
        }
    };
    // Larger than any real distance, so the first lit segment replaces it.
    float d = 1e9f;
    for (const char* s = lit[static_cast<size_t>(n)]; *s; ++s) d = std::min(d, seg(*s));
    return d;
}

// Renders a shape over [-1, 1]^2 into a white-on-clear texture.
std::shared_ptr<Texture> stampTexture(const std::string& name, const Shape& shape) {
    auto t = std::make_shared<Texture>(kStampPixels, kStampPixels, Color::clear());
    t->name = name;
    t->mipmaps = false;
    t->wrapMode = engine::WrapMode::Clamp;
    // Size of one pixel in picture units, as the picture is 2 units across.
    const float px = 2.0f / kStampPixels;
    uint8_t* data = t->data().data();
    for (int y = 0; y < kStampPixels; ++y)
        for (int x = 0; x < kStampPixels; ++x) {
            // Sampled at pixel centres; row 0 is the picture's lower edge, y = -1.
            const P p{(x + 0.5f) * px - 1, (y + 0.5f) * px - 1};
            const float a = std::clamp(0.5f - shape(p) / px, 0.0f, 1.0f);
            uint8_t* o = &data[(static_cast<size_t>(y) * kStampPixels + x) * 4];
            // White goes in even where alpha is 0, so that filtering across the edge does not mix
            // in a dark fringe.
            o[0] = o[1] = o[2] = 255;
            // A pixel centred right on the outline has coverage 0.5 and is stored as 128.
            o[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    t->apply();
    return t;
}

struct Stamp {
    std::string name;
    Shape shape;
};

// The order is part of the contract: a stamp's position becomes its "decal/<index>" key and its
// place in stampNames(), so Circle is 0 and Ring is 1. Inserting or moving an entry renumbers
// those after it.
std::vector<Stamp> stampShapes() {
    std::vector<Stamp> s;
    s.push_back({"Circle", [](P p) { return circle(p, 0.85f); }});
    // Taking the absolute distance leaves only the outline, and subtracting 0.16 thickens it both
    // ways: the ring runs from radius 0.54 to 0.86. StarOutline works the same way.
    s.push_back({"Ring", [](P p) { return std::fabs(circle(p, 0.7f)) - 0.16f; }});
    s.push_back({"Triangle", [](P p) { return polygon(p, regular(3, 0.95f)); }});
    s.push_back({"Diamond", [](P p) { return polygon(p, {{0, 0.95f}, {0.6f, 0}, {0, -0.95f}, {-0.6f, 0}}); }});
    s.push_back({"Hexagon", [](P p) { return polygon(p, regular(6, 0.9f, 0)); }});
    s.push_back({"Pentagon", [](P p) { return polygon(p, regular(5, 0.9f)); }});
    s.push_back({"Heart", [](P p) { return heart(p); }});
    // Negating a distance swaps inside and outside, so the max cuts the second circle out of the
    // first.
    s.push_back({"Crescent", [](P p) { return std::max(circle(p, 0.85f), -circle(p - P{0.38f, 0.18f}, 0.7f)); }});
    s.push_back({"Plus", [](P p) { return std::min(box(p, {0.85f, 0.24f}), box(p, {0.24f, 0.85f})); }});
    s.push_back({"Cross", [](P p) {
                     const P q = rotated(p, 45);
                     return std::min(box(q, {0.9f, 0.2f}), box(q, {0.2f, 0.9f}));
                 }});
    s.push_back({"Arrow", [](P p) {
                     return polygon(p, {{-0.9f, 0.22f}, {0.15f, 0.22f}, {0.15f, 0.6f}, {0.92f, 0}, {0.15f, -0.6f},
                                        {0.15f, -0.22f}, {-0.9f, -0.22f}});
                 }});
    s.push_back({"Chevron", [](P p) {
                     return polygon(p, {{-0.8f, 0.75f}, {-0.3f, 0.75f}, {0.5f, 0}, {-0.3f, -0.75f}, {-0.8f, -0.75f},
                                        {0, 0}});
                 }});
    s.push_back({"Bolt", [](P p) {
                     return polygon(p, {{0.2f, 0.95f}, {-0.55f, -0.05f}, {-0.05f, -0.05f}, {-0.3f, -0.95f},
                                        {0.55f, 0.12f}, {0.05f, 0.12f}});
                 }});
    s.push_back({"Star", [](P p) { return polygon(p, star(5, 0.95f, 0.4f)); }});
    s.push_back({"Star6", [](P p) { return polygon(p, star(6, 0.95f, 0.5f)); }});
    s.push_back({"Sparkle", [](P p) { return polygon(p, star(4, 0.95f, 0.2f)); }});
    s.push_back({"StarOutline", [](P p) { return std::fabs(polygon(p, star(5, 0.85f, 0.36f))) - 0.07f; }});
    // The root is at the bottom and the direction straight up, so a length of 1.8 runs from y =
    // -0.9 to 0.9.
    s.push_back({"Flame", [](P p) { return polygon(p, tongue({0, -0.9f}, 90, 1.8f, 0.9f, 0.12f)); }});
    s.push_back({"Flames", [](P p) {
                     return unite({polygon(p, tongue({0, -0.9f}, 90, 1.8f, 0.7f, 0.12f)),
                                   polygon(p, tongue({-0.4f, -0.9f}, 105, 1.3f, 0.5f, -0.1f)),
                                   polygon(p, tongue({0.4f, -0.9f}, 75, 1.3f, 0.5f, 0.1f))});
                 }});
    s.push_back({"FlameStreak", [](P p) {
                     return unite({polygon(p, tongue({-0.95f, 0.1f}, 0, 1.9f, 0.55f, 0.1f)),
                                   polygon(p, tongue({-0.95f, -0.3f}, -4, 1.4f, 0.4f, -0.08f)),
                                   polygon(p, tongue({-0.95f, 0.45f}, 5, 1.2f, 0.3f, 0.06f))});
                 }});
    // Reaches the picture's left and right edges. The outermost pixel centres lie half a pixel
    // inside, so their coverage is 0.5 + 0.5 = 1 and the ends are not faded.
    s.push_back({"Stripe", [](P p) { return box(p, {1.0f, 0.22f}); }});
    s.push_back({"TwinStripe", [](P p) {
                     // Subtracting an offset from the sample point moves the shape by plus that
                     // offset: the first bar covers y 0.14 to 0.46, the second mirrors it below.
                     return std::min(box(p - P{0, 0.3f}, {1.0f, 0.16f}), box(p + P{0, 0.3f}, {1.0f, 0.16f}));
                 }});
    s.push_back({"TripleStripe", [](P p) {
                     return unite({box(p - P{0, 0.55f}, {1.0f, 0.12f}), box(p, {1.0f, 0.12f}),
                                   box(p + P{0, 0.55f}, {1.0f, 0.12f})});
                 }});
    s.push_back({"Slashes", [](P p) {
                     float d = 1e9f;
                     // The point is shifted before it is turned, so each bar leans about its own
                     // centre at x = k. The bars are longer than needed and the box below trims
                     // them.
                     for (float k : {-0.6f, 0.0f, 0.6f}) d = std::min(d, box(rotated(p - P{k, 0}, -30), {0.13f, 1.2f}));
                     return std::max(d, box(p, {0.95f, 0.7f}));
                 }});
    s.push_back({"Checker", [](P p) {
                     // Squares of 0.4: inside where the cell parity is even, as a distance to the cell edge.
                     const float cx = std::floor((p.x + 1) / 0.4f), cy = std::floor((p.y + 1) / 0.4f);
                     // Position relative to the centre of its own cell.
                     const float fx = (p.x + 1) - (cx + 0.5f) * 0.4f, fy = (p.y + 1) - (cy + 0.5f) * 0.4f;
                     const float edge = box({fx, fy}, {0.2f, 0.2f});
                     // At the picture's centre cx = cy = 2, an even sum, so that cell is filled;
                     // its four neighbours have odd sums and stay clear. The outer box then cuts
                     // the outermost cells in half.
                     const float cell = (static_cast<int>(cx + cy) % 2 == 0) ? edge : -edge;
                     return std::max(cell, box(p, {0.8f, 0.8f}));
                 }});
    s.push_back({"Dashes", [](P p) {
                     return unite({roundBox(p - P{-0.62f, 0}, {0.28f, 0.16f}, 0.08f), roundBox(p, {0.28f, 0.16f}, 0.08f),
                                   roundBox(p - P{0.62f, 0}, {0.28f, 0.16f}, 0.08f)});
                 }});
    // n is captured by value, because the shapes are called long after this loop variable is gone.
    for (int n = 0; n <= 9; ++n) s.push_back({std::to_string(n), [n](P p) { return digit(p, n); }});
    // Grown 0.02 past the picture so that every pixel comes out solid.
    s.push_back({"Square", [](P p) { return box(p, {1, 1}) - 0.02f; }});
    s.push_back({"Badge", [](P p) { return roundBox(p, {0.92f, 0.6f}, 0.25f); }});
    return s;
}

// ---- Body textures ----

constexpr int kLiverySide = 512;

// Wraps one livery texture while it is being painted. Layers blend in call order, so later calls
// cover earlier ones.
struct Canvas {
    std::shared_ptr<Texture> texture;
    // Paints `color` over the face's rectangle where `coverage(s, t)` is above 0, blended by it: s runs
    // across the face as seen from outside (0 at its left), t up it; `fromFront` turns s into the
    // distance from the car's front on a side.
    void paint(BodyFace face, Color color, const std::function<float(float s, float t)>& coverage) {
        const UvRect r = bodyFaceRect(face);
        // Rounded outwards so that pixels only partly inside the rectangle are painted too; for
        // those, s or t can fall slightly outside 0..1.
        const int x0 = static_cast<int>(r.u0 * kLiverySide), x1 = static_cast<int>(std::ceil(r.u1 * kLiverySide));
        const int y0 = static_cast<int>(r.v0 * kLiverySide), y1 = static_cast<int>(std::ceil(r.v1 * kLiverySide));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float s = ((x + 0.5f) / kLiverySide - r.u0) / (r.u1 - r.u0);
                const float t = ((y + 0.5f) / kLiverySide - r.v0) / (r.v1 - r.v0);
                // Thanks to this clamp, coverage functions may return plain ramps that run below 0
                // or above 1.
                const float a = std::clamp(coverage(s, t), 0.0f, 1.0f);
                if (a <= 0) continue;
                const Color under = texture->getPixel(x, y);
                texture->setPixel(x, y, engine::lerp(under, color, a));
            }
    }
};

// The right side is seen with the car's front at its right.
float fromFront(BodyFace side, float s) { return side == BodyFace::Right ? 1 - s : s; }

// Coverage of a band |value - centre| < half, with a soft edge `edge` wide.
float band(float value, float centre, float half, float edge) {
    // Coverage is 0.5 exactly at `half`. With half 0.08 and edge 0.03 it is full up to 0.065 from
    // the centre and gone by 0.095.
    return std::clamp((half - std::fabs(value - centre)) / edge + 0.5f, 0.0f, 1.0f);
}

// Opaque white, so whatever no paint call touches stays white.
std::shared_ptr<Texture> blankLivery(const char* name) {
    auto t = std::make_shared<Texture>(kLiverySide, kLiverySide, Color::white());
    t->name = name;
    return t;
}

// The order must match liveryNames(), which is a separate list.
std::vector<std::shared_ptr<Texture>> makeLiveries() {
    const Color dark{0.12f, 0.12f, 0.14f, 1};
    const float edge = 0.01f;
    std::vector<std::shared_ptr<Texture>> list;
    list.push_back(blankLivery("Plain"));

    Canvas stripes{blankLivery("Racing stripes")};
    // The pair is symmetric about 0.5, so the stripes line up from face to face even where s runs
    // the opposite way across the car.
    for (float c : {0.38f, 0.62f}) {
        stripes.paint(BodyFace::Top, dark, [&](float s, float) { return band(s, c, 0.08f, edge * 3); });
        stripes.paint(BodyFace::Front, dark, [&](float s, float) { return band(s, c, 0.08f, edge * 3); });
        stripes.paint(BodyFace::Back, dark, [&](float s, float) { return band(s, c, 0.08f, edge * 3); });
    }
    for (BodyFace side : {BodyFace::Left, BodyFace::Right})
        stripes.paint(side, dark, [&](float, float t) { return band(t, 0.18f, 0.05f, edge * 4); });
    list.push_back(stripes.texture);

    Canvas flames{blankLivery("Flames")};
    for (BodyFace side : {BodyFace::Left, BodyFace::Right}) {
        // All in fractions of the face; phase shifts each tongue's wave so that they do not ripple
        // in step.
        const struct {
            float centre, length, width, phase;
        } tongues[] = {{0.45f, 0.62f, 0.22f, 0}, {0.25f, 0.45f, 0.14f, 1.7f}, {0.68f, 0.4f, 0.12f, 3.1f}};
        for (const auto& k : tongues) {
            // The half-width shrinks evenly from k.width at the nose to 0 at k.length: the first
            // tongue has 0.22 at s = 0 and 0.11 at s = 0.31. Beyond the length it would turn
            // negative, hence the early return.
            const auto tongueAt = [k, side](float across, float t) {
                const float s = fromFront(side, across);
                if (s > k.length) return 0.0f;
                const float centre = k.centre + 0.06f * std::sin(s * 22 + k.phase);
                return band(t, centre, k.width * (1 - s / k.length), 0.03f);
            };
            flames.paint(side, {0.98f, 0.55f, 0.1f, 1}, tongueAt);
            // The same tongue in red over the orange, faded in along its length: nothing up to 35%
            // of it, full from about 68%, so the colour deepens towards the tip.
            flames.paint(side, {0.85f, 0.12f, 0.05f, 1}, [&](float across, float t) {
                return tongueAt(across, t) * std::clamp((fromFront(side, across) / k.length - 0.35f) * 3, 0.0f, 1.0f);
            });
        }
    }
    flames.paint(BodyFace::Front, {0.98f, 0.55f, 0.1f, 1}, [](float, float t) { return band(t, 0.2f, 0.2f, 0.05f); });
    list.push_back(flames.texture);

    Canvas split{blankLivery("Two-tone")};
    for (BodyFace side : {BodyFace::Left, BodyFace::Right}) {
        // The dividing line rises towards the rear, from t = 0.5 at the nose to 0.65 at the back;
        // grey lies below it, reaching full strength within 0.02.
        split.paint(side, {0.3f, 0.31f, 0.34f, 1},
                    [&](float s, float t) { return (0.5f - t + 0.15f * fromFront(side, s)) / 0.02f; });
        // A number disc in the middle of each door, white with a dark ring.
        split.paint(side, dark, [](float s, float t) {
            const float dx = (s - 0.5f) * 5.3f, dy = t - 0.55f; // the face is 5.3 times as long as high
            return (0.36f - std::sqrt(dx * dx + dy * dy)) / 0.02f;
        });
        // Has to follow the dark disc: the smaller radius, 0.3 against 0.36, leaves the ring
        // showing around it.
        split.paint(side, Color::white(), [](float s, float t) {
            const float dx = (s - 0.5f) * 5.3f, dy = t - 0.55f;
            return (0.3f - std::sqrt(dx * dx + dy * dy)) / 0.02f;
        });
    }
    for (BodyFace end : {BodyFace::Front, BodyFace::Back})
        split.paint(end, {0.3f, 0.31f, 0.34f, 1}, [](float, float t) { return (0.5f - t) / 0.03f; });
    list.push_back(split.texture);

    // Done once all painting is finished; the list and the canvases share the same textures, so
    // these are the painted ones.
    for (auto& t : list) t->apply();
    return list;
}

// ---- Plates and windshield ----

std::shared_ptr<Texture> plate(const char* name, Color ground, Color border, bool euroBand) {
    const int w = 256, h = 64;
    auto t = std::make_shared<Texture>(w, h, ground);
    t->name = name;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The rim is tested first, so the border also runs around the blue band, which fills
            // columns 4 to 29.
            const bool rim = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            if (rim) t->setPixel(x, y, border);
            else if (euroBand && x < 30) t->setPixel(x, y, {0.1f, 0.25f, 0.7f, 1});
        }
    t->apply();
    return t;
}

std::shared_ptr<Texture> sunStrip(const char* name, const std::function<float(float u, float v)>& alpha, Color color) {
    const int side = 256;
    auto t = std::make_shared<Texture>(side, side, Color::clear());
    t->name = name;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float a = std::clamp(alpha((x + 0.5f) / side, (y + 0.5f) / side), 0.0f, 1.0f);
            // The strip's own alpha replaces that of `color`; pixels with none stay clear.
            if (a > 0) t->setPixel(x, y, {color.r, color.g, color.b, a});
        }
    t->apply();
    return t;
}

} // namespace

const std::vector<std::shared_ptr<engine::Sprite>>& stampDecals() {
    // Rendered on the first call and kept for the rest of the run, so callers share the same
    // sprites.
    static const std::vector<std::shared_ptr<engine::Sprite>> sprites = [] {
        std::vector<std::shared_ptr<engine::Sprite>> list;
        for (const Stamp& s : stampShapes()) {
            auto sprite = engine::Sprite::create(stampTexture(s.name, s.shape), kStampPixels / kStampCanvasSize);
            sprite->name = s.name;
            list.push_back(sprite);
        }
        return list;
    }();
    return sprites;
}

const std::vector<std::string>& stampNames() {
    // Reads the names from the shape list without rendering a texture, and in the same order as
    // stampDecals().
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Stamp& s : stampShapes()) list.push_back(s.name);
        return list;
    }();
    return names;
}

const std::vector<std::shared_ptr<Texture>>& builtInLiveries() {
    static const std::vector<std::shared_ptr<Texture>> list = makeLiveries();
    return list;
}

const std::vector<std::string>& liveryNames() {
    // Matched to builtInLiveries() by position, not by texture name: entry 1 is "Stripes" here,
    // while its texture is called "Racing stripes".
    static const std::vector<std::string> names = {"Plain", "Stripes", "Flames", "Two-tone"};
    return names;
}

const std::vector<std::shared_ptr<Texture>>& plateTextures() {
    static const std::vector<std::shared_ptr<Texture>> list = {
        plate("Euro plate", {0.96f, 0.96f, 0.94f, 1}, {0.1f, 0.1f, 0.1f, 1}, true),
        plate("Yellow plate", {0.98f, 0.82f, 0.12f, 1}, {0.1f, 0.1f, 0.1f, 1}, false),
        plate("Silver plate", {0.78f, 0.8f, 0.83f, 1}, {0.25f, 0.25f, 0.28f, 1}, false)};
    return list;
}

const std::vector<std::shared_ptr<Texture>>& windshieldDecals() {
    // Entry 0 is the clear texture, meaning no strip. The ramps start at a height v: the dark
    // strip is solid from 0.81 up, while the fade strip builds slowly from 0.62 to 0.98.
    static const std::vector<std::shared_ptr<Texture>> list = {
        clearTexture(),
        sunStrip("Dark strip", [](float, float v) { return (v - 0.8f) / 0.01f; }, {0.02f, 0.02f, 0.03f, 1}),
        sunStrip("Fade strip", [](float, float v) { return (v - 0.62f) / 0.36f; }, {0.05f, 0.1f, 0.3f, 1}),
        sunStrip("Chevron strip",
                 [](float u, float v) {
                     if (v < 0.8f) return 0.0f;
                     // Twelve repeats across the glass. The shift by |v - 0.9| is symmetric about
                     // the strip's middle, which bends each bar into a chevron; bars take 40% of
                     // each repeat at full opacity, and the rest stays at 0.4.
                     const float chevron = std::fabs(std::fmod(u * 12 + std::fabs(v - 0.9f) * 6, 1.0f) - 0.5f);
                     return 0.4f + (chevron < 0.2f ? 0.6f : 0.0f);
                 },
                 {0.9f, 0.45f, 0.05f, 1})};
    return list;
}

const std::shared_ptr<Texture>& clearTexture() {
    // One shared instance: drawing into it would show up everywhere it is used.
    static const std::shared_ptr<Texture> t = [] {
        auto clear = std::make_shared<Texture>(4, 4, Color::clear());
        clear->name = "Clear";
        return clear;
    }();
    return t;
}

const std::shared_ptr<Texture>& neonCookie() {
    static const std::shared_ptr<Texture> t = [] {
        const int side = 64;
        auto cookie = std::make_shared<Texture>(side, side, Color::black());
        cookie->name = "Neon glow";
        cookie->wrapMode = engine::WrapMode::Clamp;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float dx = (x + 0.5f) / side * 2 - 1, dy = (y + 0.5f) / side * 2 - 1;
                // Brightness falls with the square of the distance left to the rim: 1 in the
                // middle, 0.25 halfway, 0 from radius 1 outwards. The borders are thus all but
                // black, and Clamp extends that darkness instead of repeating the glow.
                const float k = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                cookie->setPixel(x, y, {k * k, k * k, k * k, 1});
            }
        cookie->apply();
        return cookie;
    }();
    return t;
}

void registerStampTextures() {
    const auto& sprites = stampDecals();
    // Keys are positions in stampDecals(), so the first stamp is "decal/0". The first call also
    // renders all stamps if nothing has asked for them yet.
    for (size_t i = 0; i < sprites.size(); ++i) engine::registerTexture("decal/" + std::to_string(i), sprites[i]->texture);
}

} // namespace content

// CpuCompositor::compose(camera, into)
//   | camera's look hashed: a change (pose, size, colour, layers, target size) redraws everything
//   | drawables gathered: meshes and sprites on the camera's layers, in drawing order, each with its
//   |   triangles in target pixels, its bounds and a hash of its look
//   | dirty rectangles: old and new bounds of whatever appeared, changed or went away
//   | each dirty rectangle cleared and redrawn from every drawable that overlaps it, clipped to it
#include "engine/render/cpu_compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

using PixelRect = CpuCompositor::PixelRect;

// Folds bytes in one at a time, xor then multiply, so the order of add() calls is part of the
// result and must stay fixed. add() reads the raw bytes of its argument: pass types without
// padding, and expect a pointer to count by its address, not by what it points at.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

struct Vertex {
    float x, y; // target pixels, y up
    float u, v;
};

// One mesh or sprite, flattened for a single compose() call. texture is a plain pointer that owns
// nothing, so the list must not outlive that call. look decides whether the drawable makes its
// area dirty, bounds says where, and key links it to its entry from the previous call.
struct Drawable {
    uint64_t key = 0;
    bool sprite = false;
    bool opaque = false;
    int sortingOrder = 0;
    float distance = 0;
    size_t creation = 0;
    const Texture* texture = nullptr; // nullptr: plain white
    Color tint;
    std::vector<Vertex> triangles; // three per triangle
    PixelRect bounds;
    uint64_t look = 0;
};

// Rectangles include x0, y0 and exclude x1, y1. Disjoint input gives an end at or before its
// start, for example 0..4 with 6..9 gives 6..4, so test empty() before using the result.
PixelRect intersect(PixelRect a, PixelRect b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool overlaps(PixelRect a, PixelRect b) { return !intersect(a, b).empty(); }

// An empty rectangle must not take part in min and max, or its corners would stretch the result;
// mergeRects() starts its total from one.
PixelRect unite(PixelRect a, PixelRect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// n must be above 0. In C++ the remainder takes the sign of i, so -1 % 4 is -1 and needs n added
// to land on 3. Modes other than Clamp repeat.
int wrapIndex(int i, int n, WrapMode mode) {
    if (mode == WrapMode::Clamp) return std::clamp(i, 0, n - 1);
    const int r = i % n;
    return r < 0 ? r + n : r;
}

struct Sample {
    float r, g, b, a;
};

Sample texel(const Texture& t, int x, int y) {
    const uint8_t* p = &t.data()[(static_cast<size_t>(wrapIndex(y, t.height(), t.wrapMode)) * t.width() +
                                  wrapIndex(x, t.width(), t.wrapMode)) *
                                 4];
    constexpr float k = 1.0f / 255.0f;
    return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
}

Sample sampleTexture(const Texture* t, float u, float v) {
    if (!t || t->width() == 0 || t->height() == 0) return {1, 1, 1, 1};
    if (t->filterMode == FilterMode::Point)
        return texel(*t, static_cast<int>(std::floor(u * t->width())), static_cast<int>(std::floor(v * t->height())));
    // Texel centres lie at half positions, hence the 0.5. With width 4, u = 0.5 gives x = 1.5, so
    // texels 1 and 2 are mixed half and half. At the border a neighbour's index may be -1 or n,
    // which wrapIndex() brings back into range.
    const float x = u * t->width() - 0.5f, y = v * t->height() - 0.5f;
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    const float fx = x - fx0, fy = y - fy0;
    const Sample a = texel(*t, x0, y0), b = texel(*t, x0 + 1, y0), c = texel(*t, x0, y0 + 1),
                 d = texel(*t, x0 + 1, y0 + 1);
    auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + s * fx) * fy;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// Whether a pixel centre exactly on an edge belongs to the triangle: of an edge shared by two
// triangles (run in opposite directions), exactly one of them takes it.
bool ownsEdge(float dx, float dy) { return dy < 0 || (dy == 0 && dx > 0); }

// Tests each pixel centre of the clipped box against the three edges and writes straight into the
// pixels. There is no depth test: what is drawn later covers what is there, so callers must keep
// gather()'s order. clip must lie inside the texture, as nothing else bounds the writes.
void drawTriangle(const Vertex& a0, const Vertex& b0, const Vertex& c0, const Drawable& d, PixelRect clip,
                  Texture& into) {
    Vertex a = a0, b = b0, c = c0;
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) { // both faces are drawn: turn it counter-clockwise
        std::swap(b, c);
        area = -area;
    }
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    PixelRect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                  static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1};
    box = intersect(box, clip);
    if (box.empty()) return;

    struct Edge {
        Vertex from, to;
        bool owns;
        float at(float px, float py) const { return (to.x - from.x) * (py - from.y) - (to.y - from.y) * (px - from.x); }
    };
    // Edge i lies opposite corner i, so its value divided by area is that corner's weight: 1 at
    // the corner, 0 on the edge. Reordering these breaks the pairing with a, b and c further down.
    const Edge edges[3] = {{b, c, ownsEdge(c.x - b.x, c.y - b.y)}, {c, a, ownsEdge(a.x - c.x, a.y - c.y)},
                           {a, b, ownsEdge(b.x - a.x, b.y - a.y)}};
    const float invArea = 1.0f / area;
    const int width = into.width();
    uint8_t* pixels = into.data().data();
    for (int y = box.y0; y < box.y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = box.x0; x < box.x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            float w[3];
            bool inside = true;
            // Stops at the first failed edge and leaves the rest of w unset, so the weights may be
            // read only after the inside check.
            for (int e = 0; e < 3 && inside; ++e) {
                w[e] = edges[e].at(px, py);
                inside = w[e] > 0 || (w[e] == 0 && edges[e].owns);
            }
            if (!inside) continue;
            const float wa = w[0] * invArea, wb = w[1] * invArea, wc = w[2] * invArea;
            const float u = a.u * wa + b.u * wb + c.u * wc, v = a.v * wa + b.v * wb + c.v * wc;
            Sample s = sampleTexture(d.texture, u, v);
            s = {s.r * d.tint.r, s.g * d.tint.g, s.b * d.tint.b, s.a * d.tint.a};
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (d.opaque) {
                p[0] = toByte(s.r);
                p[1] = toByte(s.g);
                p[2] = toByte(s.b);
                p[3] = 255;
                continue;
            }
            if (s.a <= 0.002f) continue; // as the GPU's sprite shader discards it
            constexpr float k = 1.0f / 255.0f;
            // Source over: a red of 1 at alpha 0.25 over black gives 0.25, stored as 64. The old
            // colour is scaled by keep alone, not by its own alpha, so over a transparent black
            // pixel the stored colour is already multiplied by alpha.
            const float keep = 1 - s.a;
            p[0] = toByte(s.r * s.a + p[0] * k * keep);
            p[1] = toByte(s.g * s.a + p[1] * k * keep);
            p[2] = toByte(s.b * s.a + p[2] * k * keep);
            p[3] = toByte(s.a + p[3] * k * keep);
        }
    }
}

// Target pixels of a world point as the camera projects it.
Vertex project(const Camera& cam, Vector3 world, Vector2 uv, float vx, float vy, float vw, float vh) {
    const Vector3 vp = cam.worldToViewportPoint(world);
    return {vx + vp.x * vw, vy + vp.y * vh, uv.x, uv.y};
}

// Completes a drawable from its triangles: base carries what the caller hashed, such as texture
// and tint, and the projected vertices and sort values are added to it. Call it after the sort
// fields are set, or the look would miss them.
void finish(Drawable& d, const Hasher& base, int width, int height) {
    Hasher h = base;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vertex& v : d.triangles) {
        h.add(v);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Not the creation index: it shifts for everything made after a stamp that is undone, and those
    // pixels did not change.
    h.add(d.sortingOrder);
    h.add(d.distance);
    d.look = h.h;
    // With no triangles the limits keep their start values of 1e30, which are finite, so emptiness
    // needs its own test.
    if (d.triangles.empty() || !std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) ||
        !std::isfinite(maxY)) {
        d.bounds = {};
        return;
    }
    // Clamped before the conversion: a sprite far off the canvas must not overflow an int.
    auto px = [](float v, int n) { return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(n) + 1.0f)); };
    // One pixel of margin on each side, then cut to the target. For width 100, a sprite from 5000
    // to 6000 clamps to 101 and 101, widens to 100..102 and is cut to 100..100, which holds no
    // pixels.
    d.bounds = intersect({px(std::floor(minX), width) - 1, px(std::floor(minY), height) - 1,
                          px(std::ceil(maxX), width) + 1, px(std::ceil(maxY), height) + 1},
                         {0, 0, width, height});
}

// Flattens the scene into a list in drawing order. Everything visible to the camera's layers is
// projected anew on each call, changed or not; the saving comes later, in compose(), which fills
// pixels only inside dirty rectangles.
std::vector<Drawable> gather(const Camera& cam, int width, int height) {
    const float vx = cam.viewport.x * width, vy = cam.viewport.y * height;
    const float vw = cam.viewport.z * width, vh = cam.viewport.w * height;
    const Vector3 eye = cam.transform().position();
    const Vector3 forward = cam.transform().forward();
    // An orthographic view has no nearer or farther along its rays: depth along the view axis, so
    // stamps on one plane keep the order they were made in.
    const auto depthOf = [&](Vector3 p) { return cam.orthographic ? dot(p - eye, forward) : distance(p, eye); };
    const auto onLayer = [&](const SceneObject& o) {
        // The range check has to come first, since shifting by a negative count or by 32 and more
        // is undefined.
        return o.layer() >= 0 && o.layer() < 32 && (cam.cullingMask & (1u << o.layer()));
    };
    std::vector<Drawable> list;
    size_t creation = 0;

    for (MeshRenderer* r : findObjectsOfType<MeshRenderer>()) {
        // Counted before the filters, so hiding one object does not renumber the others. The count
        // runs on through the sprites.
        ++creation;
        if (!r->isActiveAndEnabled() || !onLayer(r->object())) continue;
        auto* filter = r->getComponent<MeshFilter>();
        const std::shared_ptr<Material> material = r->sharedMaterial();
        if (!filter || !filter->sharedMesh || !material) continue;
        const Mesh& mesh = *filter->sharedMesh;
        Drawable d;
        // Identity across calls: index in the high half, generation in the low half, so index 5,
        // generation 2 gives 5 * 2^32 + 2. An id that differs in either part counts as another
        // object.
        d.key = (static_cast<uint64_t>(r->id().index) << 32) | r->id().generation;
        d.opaque = material->blendMode == BlendMode::Opaque;
        d.distance = depthOf(r->worldBounds().center);
        d.creation = creation;
        const std::shared_ptr<Texture> texture = material->mainTexture();
        d.texture = texture.get();
        d.tint = material->color();
        const Vector2 scale = material->getTextureScale("_MainTex"), offset = material->getTextureOffset("_MainTex");
        const Transform& t = r->transform();
        const bool hasUv = mesh.uv().size() == mesh.vertices().size();
        for (int index : mesh.triangles()) {
            const Vector2 uv = hasUv ? mesh.uv()[static_cast<size_t>(index)] : Vector2{};
            d.triangles.push_back(project(cam, t.pointToWorld(mesh.vertices()[static_cast<size_t>(index)]),
                                          {uv.x * scale.x + offset.x, uv.y * scale.y + offset.y}, vx, vy, vw, vh));
        }
        Hasher h;
        // The address notices a swapped texture, the revision one edited in place, so both are
        // needed. The same goes for the mesh below.
        h.add(d.texture);
        h.add(texture ? texture->revision() : 0);
        h.add(d.tint);
        h.add(d.opaque);
        h.add(filter->sharedMesh.get());
        h.add(mesh.revision());
        finish(d, h, width, height);
        list.push_back(std::move(d));
    }

    for (SpriteRenderer* s : findObjectsOfType<SpriteRenderer>()) {
        ++creation;
        if (!s->isActiveAndEnabled() || !s->sprite || !onLayer(s->object())) continue;
        const Sprite& sp = *s->sprite;
        Drawable d;
        d.key = (static_cast<uint64_t>(s->id().index) << 32) | s->id().generation;
        d.sprite = true;
        d.sortingOrder = s->sortingOrder;
        d.distance = depthOf(s->transform().position());
        d.creation = creation;
        d.texture = sp.texture.get();
        d.tint = s->color;
        // The quad the GPU renderer draws for a sprite (gl_renderer.cpp, drawUnlit).
        const Vector4 rect = sp.pixelRect();
        const Vector2 size = sp.size();
        const float tw = sp.texture ? static_cast<float>(sp.texture->width()) : 1.0f;
        const float th = sp.texture ? static_cast<float>(sp.texture->height()) : 1.0f;
        // Turns the pixel rectangle into texture fractions: x 32 and width 16 in a 64-wide texture
        // give 0.5 to 0.75.
        float u0 = rect.x / tw, v0 = rect.y / th, u1 = (rect.x + rect.z) / tw, v1 = (rect.y + rect.w) / th;
        if (s->flipX) std::swap(u0, u1);
        if (s->flipY) std::swap(v0, v1);
        const float x0 = -sp.pivot.x * size.x, y0 = -sp.pivot.y * size.y;
        const Transform& t = s->transform();
        const Vector3 local[4] = {{x0, y0, 0}, {x0, y0 + size.y, 0}, {x0 + size.x, y0 + size.y, 0}, {x0 + size.x, y0, 0}};
        const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        Vertex corner[4];
        for (int k = 0; k < 4; ++k) corner[k] = project(cam, t.pointToWorld(local[k]), uv[k], vx, vy, vw, vh);
        // The two triangles run along the shared diagonal in opposite directions, as ownsEdge()
        // needs; otherwise a translucent sprite would blend twice, or not at all, on pixels
        // centred on it.
        d.triangles = {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]};
        Hasher h;
        h.add(d.texture);
        h.add(sp.texture ? sp.texture->revision() : 0);
        h.add(d.tint);
        finish(d, h, width, height);
        list.push_back(std::move(d));
    }

    // With no depth buffer, this order alone decides what covers what. For sprites sortingOrder
    // ranks above distance, and meshes do not use it; equal distances fall back to creation.
    std::stable_sort(list.begin(), list.end(), [](const Drawable& a, const Drawable& b) {
        if (a.sprite != b.sprite) return !a.sprite; // meshes first, as the GPU draws them
        if (a.sprite && a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.creation < b.creation;
    });
    return list;
}

// Few rectangles stay apart (a stamp and the cursor across the canvas); many become one.
std::vector<PixelRect> mergeRects(std::vector<PixelRect> rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](PixelRect r) { return r.empty(); }), rects.end());
    // The scan restarts after each merge because the grown rectangle may now touch one that was
    // passed over. At the end no two overlap, so no pixel is handled in two passes.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (overlaps(rects[i], rects[j])) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    merged = true;
                    break;
                }
    }
    if (rects.size() > 16) {
        PixelRect all;
        for (PixelRect r : rects) all = unite(all, r);
        rects = {all};
    }
    return rects;
}

} // namespace

// Returns true after a redraw, false when nothing changed or there is no target. m_valid says
// whether m_seen and m_cameraLook describe what the texture holds; while it is false the whole
// target is redrawn. Pass the same texture each time: apart from its size, it is not compared with
// the one drawn before.
bool CpuCompositor::compose(const Camera& cam, Texture& into) {
    if (!cam.targetTexture) return false;
    const int width = cam.targetTexture->width(), height = cam.targetTexture->height();
    if (into.width() != width || into.height() != height) {
        into.resize(width, height, Color::clear());
        m_valid = false;
    }

    Hasher camera;
    const Transform& ct = cam.transform();
    camera.add(ct.position());
    camera.add(ct.rotation());
    camera.add(cam.orthographic);
    camera.add(cam.orthographicSize);
    camera.add(cam.fieldOfView);
    camera.add(cam.aspect);
    camera.add(cam.backgroundColor);
    camera.add(cam.clearFlags);
    camera.add(cam.cullingMask);
    camera.add(cam.viewport);
    camera.add(width);
    camera.add(height);
    if (camera.h != m_cameraLook) {
        m_cameraLook = camera.h;
        m_valid = false;
    }

    std::vector<Drawable> drawables = gather(cam, width, height);
    std::vector<PixelRect> dirty;
    std::unordered_map<uint64_t, Seen> seen;
    seen.reserve(drawables.size());
    for (const Drawable& d : drawables) {
        seen[d.key] = {d.bounds, d.look};
        if (!m_valid) continue;
        auto before = m_seen.find(d.key);
        if (before == m_seen.end()) {
            dirty.push_back(d.bounds);
        } else {
            if (before->second.look != d.look) {
                // Both places are needed: the old one to wipe what was there, the new one to draw
                // it.
                dirty.push_back(before->second.bounds);
                dirty.push_back(d.bounds);
            }
            // Matched entries are taken out, so whatever is left in m_seen after the loop has gone
            // away and its old area must be redrawn.
            m_seen.erase(before);
        }
    }
    if (m_valid)
        for (const auto& [key, gone] : m_seen) dirty.push_back(gone.bounds);
    m_seen = std::move(seen);
    if (!m_valid) dirty = {{0, 0, width, height}};
    m_valid = true;
    dirty = mergeRects(std::move(dirty));
    if (dirty.empty()) return false;

    // No sky is drawn here: Skybox fills with backgroundColor just as SolidColor does.
    const bool clears = cam.clearFlags == CameraClear::SolidColor || cam.clearFlags == CameraClear::Skybox;
    const uint8_t background[4] = {toByte(cam.backgroundColor.r), toByte(cam.backgroundColor.g),
                                   toByte(cam.backgroundColor.b), toByte(cam.backgroundColor.a)};
    uint8_t* pixels = into.data().data();
    for (PixelRect rect : dirty) {
        if (clears)
            for (int y = rect.y0; y < rect.y1; ++y)
                for (int x = rect.x0; x < rect.x1; ++x)
                    std::memcpy(&pixels[(static_cast<size_t>(y) * width + x) * 4], background, 4);
        // Unchanged drawables are redrawn as well, because a clear wipes the part of them inside
        // rect. The list order is kept, and clipping to rect leaves the pixels outside it alone.
        for (const Drawable& d : drawables) {
            if (!overlaps(d.bounds, rect)) continue;
            for (size_t i = 0; i + 2 < d.triangles.size(); i += 3)
                drawTriangle(d.triangles[i], d.triangles[i + 1], d.triangles[i + 2], d, rect, into);
        }
    }
    into.apply();
    return true;
}

} // namespace engine

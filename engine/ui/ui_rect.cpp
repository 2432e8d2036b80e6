#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

constexpr Vector2 kDefaultReference = {1280, 720};
constexpr float kDefaultMatch = 0.5f;

float scaleFor(Vector2 reference, float match, Vector2 screenPixels) {
    // A zero or negative reference is a data mistake; use the default rather than divide by it.
    const float refW = reference.x > 0 ? reference.x : kDefaultReference.x;
    const float refH = reference.y > 0 ? reference.y : kDefaultReference.y;
    if (!(screenPixels.x > 0) || !(screenPixels.y > 0)) return 1.0f;
    // Blend in log space: halfway between twice as wide and equally high is sqrt(2), not 1.5, so
    // the same layout reads alike on phones of any aspect.
    const float t = std::isfinite(match) ? clamp01(match) : kDefaultMatch;
    const float logW = std::log2(screenPixels.x / refW), logH = std::log2(screenPixels.y / refH);
    return std::exp2(logW + (logH - logW) * t);
}

} // namespace

float Canvas::scaleFactor(Vector2 screenPixels) const {
    return scaleFor(referenceResolution, matchWidthOrHeight, screenPixels);
}

UIRect& UIRect::place(Vector2 anchor, Vector2 size, Vector2 position) {
    anchorMin = anchorMax = anchor;
    offsetMin = position - size * 0.5f;
    offsetMax = position + size * 0.5f;
    return *this;
}

UIRect& UIRect::stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    offsetMin = {inset, inset};
    offsetMax = {-inset, -inset};
    return *this;
}

Canvas* canvasOf(const SceneObject& object) {
    return object.getComponentInParent<Canvas>();
}

namespace {

// In reference pixels of the canvas, whose rectangle is (0, 0, screen / scale).
ScreenRect referenceRect(const SceneObject& object, Vector2 canvasSize) {
    const SceneObject* parent = object.parent();
    // The canvas object itself always covers the window, whatever sits above it.
    const bool isCanvas = object.getComponent<Canvas>() != nullptr;
    ScreenRect p =
        (parent && !isCanvas) ? referenceRect(*parent, canvasSize) : ScreenRect{0, 0, canvasSize.x, canvasSize.y};
    const UIRect* r = object.getComponent<UIRect>();
    if (!r || isCanvas) return p;
    const float x0 = p.x + r->anchorMin.x * p.width + r->offsetMin.x;
    const float y0 = p.y + r->anchorMin.y * p.height + r->offsetMin.y;
    const float x1 = p.x + r->anchorMax.x * p.width + r->offsetMax.x;
    const float y1 = p.y + r->anchorMax.y * p.height + r->offsetMax.y;
    // Inverted corners (offsets larger than the parent) give an empty rectangle, not a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace

float uiScale(const SceneObject& object, Vector2 screenPixels) {
    const Canvas* c = canvasOf(object);
    return c ? c->scaleFactor(screenPixels) : scaleFor(kDefaultReference, kDefaultMatch, screenPixels);
}

ScreenRect screenRect(const SceneObject& object, Vector2 screenPixels) {
    const float s = uiScale(object, screenPixels);
    const ScreenRect r = referenceRect(object, screenPixels / s);
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool isShown(const Component& widget) {
    if (!widget.isActiveAndEnabled()) return false;
    for (const SceneObject* o = &widget.object(); o; o = o->parent())
        for (Canvas* c : o->getComponents<Canvas>())
            if (!c->enabled()) return false;
    return true;
}

std::vector<Canvas*> canvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    forEachObjectOfType<Canvas>([&](Canvas& c) {
        const SceneObject* parent = c.object().parent();
        if (parent && canvasOf(*parent)) return; // drawn with the canvas above it
        if (isShown(c)) roots.push_back(&c);
    });
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return roots;
}

} // namespace engine

// engine/ui/ui_rect.h — where a widget sits: a rectangle anchored to its parent's rectangle.
//
// Screen convention: origin at the top-left, x right, y down, as windows and ImGui count pixels.
// Anchors are fractions of the parent rectangle (0,0 its top-left corner, 1,1 its bottom-right);
// offsets are reference pixels (Canvas::referenceResolution) added to the anchored corners:
//
//   corner min = parent.min + anchorMin * parent.size + offsetMin
//   corner max = parent.min + anchorMax * parent.size + offsetMax
//
// With anchorMin == anchorMax the widget keeps its size and sits at a point of the parent (a
// 200x60 button 40 px above the bottom centre: rect.place({0.5f, 1}, {200, 60}, {0, -70})).
// With distinct anchors it stretches with the parent (a full-screen panel: rect.stretch()).
// The parent rectangle is the nearest ancestor with a UIRect, or the canvas (the whole window)
// when there is none; objects without a UIRect in between are passed through.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

// Window pixels, top-left origin.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vector2 point) const {
        return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
    }
};

class UIRect : public Component {
    ENGINE_COMPONENT(UIRect)

    ENGINE_FIELD(Vector2, anchorMin) = {0.5f, 0.5f};
    ENGINE_FIELD(Vector2, anchorMax) = {0.5f, 0.5f};
    ENGINE_FIELD(Vector2, offsetMin) = {-50, -15}; // reference pixels from the anchored top-left corner
    ENGINE_FIELD(Vector2, offsetMax) = {50, 15};   // reference pixels from the anchored bottom-right corner

    // `size` reference pixels, its centre `position` reference pixels from the anchor point.
    UIRect& place(Vector2 anchor, Vector2 size, Vector2 position = {});
    // Fills the parent, inset by `inset` reference pixels on every side.
    UIRect& stretch(float inset = 0);
};

// The rectangle of `object` in a window of `screenPixels`: its own UIRect placed in its parent's
// rectangle, scaled by the canvas above it (no canvas: reference 1280x720, blend 0.5). An object
// without a UIRect covers its parent's rectangle.
ScreenRect screenRect(const SceneObject& object, Vector2 screenPixels);
// Window pixels per reference pixel for widgets of `object` (font sizes, borders).
float uiScale(const SceneObject& object, Vector2 screenPixels);
// The nearest Canvas at or above `object`, nullptr when there is none.
Canvas* canvasOf(const SceneObject& object);

// Whether a widget is visible and usable: its object active in the hierarchy, the component
// enabled, and every Canvas at or above it enabled. Button::press() and the drawing both ask it.
bool isShown(const Component& widget);

// Canvases without a Canvas above them, shown, ordered by sortOrder then creation: the drawing's
// order (later ones on top).
std::vector<Canvas*> canvasesInDrawOrder();

} // namespace engine

// engine/ui/canvas.h — the root of a group of widgets drawn together.
//
// Widgets are drawn only below a Canvas; the component's enabled flag (Component::setEnabled, the
// console's "Canvas.enabled") hides the whole group without deactivating the objects. Layout
// offsets (UIRect) are in reference pixels of `referenceResolution`; on another window size the
// canvas scales by scaleFactor(), blending the width and height ratios so a 1280x720 layout keeps
// its proportions on a 2400x1080 phone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)

    ENGINE_FIELD(int, sortOrder) = 0;                         // higher draws on top; ties keep creation order
    ENGINE_FIELD(Vector2, referenceResolution) = {1280, 720}; // pixels the layout was written for
    ENGINE_FIELD(float, matchWidthOrHeight) = 0.5f;           // 0 follows the width, 1 the height, between blends

    // Window pixels per reference pixel for a window of `screenPixels`; 1 at the reference size.
    float scaleFactor(Vector2 screenPixels) const;
};

} // namespace engine

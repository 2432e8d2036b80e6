/*
 * Walks the objects below the shown root canvases and stops at the first pointer-taking widget
 * whose rectangle contains the point. Draw order does not change the answer, since one hit is
 * enough.
 */
#include "engine/ui/pointer_over.h"

#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

bool takesPointer(const SceneObject& o) {
    return o.getComponent<Image>() || o.getComponent<Button>() || o.getComponent<Slider>() ||
           o.getComponent<Toggle>() || o.getComponent<InputField>();
}

bool hitBelow(const SceneObject& o, Vector2 topLeftPoint, Vector2 screenPixels) {
    if (!o.activeInHierarchy()) return false;
    if (takesPointer(o)) {
        bool shown = false;
        // Each component is asked in turn, since a disabled Image may share its object with an
        // enabled Button.
        for (const auto& c : o.components())
            if (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const Button*>(c.get()) ||
                dynamic_cast<const Slider*>(c.get()) || dynamic_cast<const Toggle*>(c.get()) ||
                dynamic_cast<const InputField*>(c.get()))
                shown = shown || isShown(*c);
        if (shown && screenRect(o, screenPixels).contains(topLeftPoint)) return true;
    }
    // A miss above still leads here, because offsets can place a child outside its parent's
    // rectangle.
    for (Transform* child : o.transform().children())
        if (hitBelow(child->object(), topLeftPoint, screenPixels)) return true;
    return false;
}

} // namespace

bool pointerOverWidget(Vector2 pointer, Vector2 screenPixels) {
    // In a window 720 high, y 700 becomes 20.
    const Vector2 topLeft{pointer.x, screenPixels.y - pointer.y}; // widgets count from the top-left
    for (Canvas* canvas : canvasesInDrawOrder())
        if (hitBelow(canvas->object(), topLeft, screenPixels)) return true;
    return false;
}

} // namespace engine

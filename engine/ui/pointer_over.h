// engine/ui/pointer_over.h — whether a point of the window lies on a shown widget that takes the
// pointer (a button, slider, toggle, input field or any image, panels included).
//
// Game code that acts on a tap in the world (the livery painter's stamp) asks first, so a press on a
// button drawn over the car presses the button only. Labels do not count: text over the world does
// not hide it.
#pragma once

#include "engine/core/math.h"

namespace engine {

// `pointer` in pixels from the bottom-left corner of the window, y up (Input::mousePosition());
// `screenPixels` the window's size.
bool pointerOverWidget(Vector2 pointer, Vector2 screenPixels);

} // namespace engine

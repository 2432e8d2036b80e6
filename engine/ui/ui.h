// engine/ui/ui.h — every widget component, for scene builders and game components.
//
// Drawing contract (the ImGui drawing, each frame, main thread):
//   for each Canvas in canvasesInDrawOrder(), walk its object's descendants in child order,
//   skipping objects that are not active; draw a widget only when isShown(widget), at
//   screenRect(widget.object(), windowPixels), text at Text::fontSize * uiScale(...).
//   - Button:     released pointer inside the rectangle and canPress() -> press()
//   - Toggle:     the same -> press()
//   - Slider:     while dragged and interactable -> setValue(); the handle at normalizedValue()
//   - InputField: a press on it -> focus(), a press elsewhere -> unfocus(); the typing itself
//                 comes from engine/input at the input step, never from the drawing
//   - Image:      `sprite` resolved by name, tinted by `color`, cut by fillAmount()/fillMethod
// Widgets never draw themselves and hold no backend type, so everything here runs headless and
// the automation console (`click`, `set ... Slider.value 3`) reaches the same code as a pointer.
#pragma once

#include "engine/ui/binding.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_rect.h"

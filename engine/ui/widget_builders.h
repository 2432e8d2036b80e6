// engine/ui/widget_builders.h — the few shapes every screen is made of, for scene builders and the
// gameplay folders' panel functions.
//
//   SceneObject& menu = addStretched("MainMenu", canvas);
//   Text& money = addLabel("Money", menu, {1, 0}, {260, 44}, {-150, 40}, "", 32);
//   addButton("Next", menu, {1, 0.5f}, {90, 90}, {-80, 0}, ">").onClick.push_back(bind(selector, "Next"));
//
// Positions and sizes are reference pixels of the canvas (1280x720 by default): `anchor` is the
// point of the parent the widget hangs from (0,0 top-left, 1,1 bottom-right), `position` the offset
// of the widget's centre from it (UIRect::place). Each returns the component the caller wires.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

// The game's look; one value shared by every screen, so panels built by different folders match.
struct WidgetStyle {
    Color panel{0.08f, 0.09f, 0.11f, 0.85f};
    Color button{0.22f, 0.25f, 0.3f, 1};
    Color accent{0.95f, 0.6f, 0.1f, 1}; // the one action a screen wants pressed
    float buttonFontSize = 24;
};
inline constexpr WidgetStyle kWidgetStyle{};

// An empty widget object with its rectangle.
SceneObject& addPlaced(std::string name, SceneObject& parent, Vector2 anchor, Vector2 size, Vector2 position);
// Fills its parent (a screen or menu that groups widgets).
SceneObject& addStretched(std::string name, SceneObject& parent);
// A centred backdrop for a dialog; hidden unless `shown`.
SceneObject& addPanel(std::string name, SceneObject& parent, Vector2 size, bool shown,
                      const WidgetStyle& style = kWidgetStyle);
Text& addLabel(std::string name, SceneObject& parent, Vector2 anchor, Vector2 size, Vector2 position, std::string text,
               float fontSize = 28);
// A coloured rectangle with its caption on the same object.
Button& addButton(std::string name, SceneObject& parent, Vector2 anchor, Vector2 size, Vector2 position,
                  std::string caption, Color color = kWidgetStyle.button, const WidgetStyle& style = kWidgetStyle);
// A read-out bar (not draggable) from 0 to `max` at height `y` from the parent's bottom-left, with a
// caption on its left; the caption is "<name>Label".
Slider& addReadoutBar(std::string name, SceneObject& parent, float y, std::string caption, float max);

} // namespace engine

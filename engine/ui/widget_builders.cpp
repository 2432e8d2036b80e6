/*
 * Builds widgets by creating a child object under the given parent and adding components to it.
 * addPlaced and addStretched supply the object with its UIRect; the other builders start from
 * addPlaced, add what the widget shows or reacts with, and return the part callers go on to set
 * up. No state is kept between calls.
 */
#include "engine/ui/widget_builders.h"

#include <utility>

#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace engine {

SceneObject& addPlaced(std::string name, SceneObject& parent, Vector2 anchor, Vector2 size, Vector2 position) {
    SceneObject& o = SceneObject::create(std::move(name), &parent);
    o.addComponent<UIRect>().place(anchor, size, position);
    return o;
}

SceneObject& addStretched(std::string name, SceneObject& parent) {
    SceneObject& o = SceneObject::create(std::move(name), &parent);
    o.addComponent<UIRect>().stretch();
    return o;
}

SceneObject& addPanel(std::string name, SceneObject& parent, Vector2 size, bool shown, const WidgetStyle& style) {
    SceneObject& o = addPlaced(std::move(name), parent, {0.5f, 0.5f}, size, {});
    o.addComponent<Image>().color = style.panel;
    o.setActive(shown);
    return o;
}

Text& addLabel(std::string name, SceneObject& parent, Vector2 anchor, Vector2 size, Vector2 position, std::string text,
               float fontSize) {
    Text& t = addPlaced(std::move(name), parent, anchor, size, position).addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    return t;
}

Button& addButton(std::string name, SceneObject& parent, Vector2 anchor, Vector2 size, Vector2 position,
                  std::string caption, Color color, const WidgetStyle& style) {
    SceneObject& o = addPlaced(std::move(name), parent, anchor, size, position);
    o.addComponent<Image>().color = color;
    Text& t = o.addComponent<Text>();
    t.text = std::move(caption);
    t.fontSize = style.buttonFontSize;
    return o.addComponent<Button>();
}

Slider& addReadoutBar(std::string name, SceneObject& parent, float y, std::string caption, float max) {
    // The label comes first because the next statement moves `name` away; swapped, the label's
    // name would be built from a moved-from string.
    addLabel(name + "Label", parent, {0, 1}, {140, 30}, {100, y}, std::move(caption), 22).alignment = TextAlignment::Left;
    // Positions are centres: the label covers x 30 to 170 (100 ± 70) and the bar 190 to 450 (320 ±
    // 130), leaving a gap of 20.
    Slider& s = addPlaced(std::move(name), parent, {0, 1}, {260, 18}, {320, y}).addComponent<Slider>();
    s.interactable = false;
    s.setRange(0, max);
    return s;
}

} // namespace engine

// engine/render/text3d.h — text placed in the world, facing its object's -z (a licence plate).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class LineAlignment { Left, Center, Right }; // lines within the block

class Text3D final : public Component {
    ENGINE_COMPONENT(Text3D)

    std::string text;
    Color color = Color::white();
    float characterSize = 0.1f; // metres from one line to the next
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter; // which point of the text block sits at the object
    LineAlignment alignment = LineAlignment::Center;

    void fields(FieldVisitor& v) override {
        v("text", text);
        v("color", color);
        v("characterSize", characterSize);
        v("lineSpacing", lineSpacing);
        v("anchor", anchor);
        v("alignment", alignment);
    }
};

} // namespace engine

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

    ENGINE_FIELD(std::string, text);
    ENGINE_FIELD(Color, color) = Color::white();
    ENGINE_FIELD(float, characterSize) = 0.1f; // metres from one line to the next
    ENGINE_FIELD(float, lineSpacing) = 1.0f;
    ENGINE_FIELD(TextAnchor, anchor) = TextAnchor::MiddleCenter; // which point of the text block sits at the object
    ENGINE_FIELD(LineAlignment, alignment) = LineAlignment::Center;

};

} // namespace engine

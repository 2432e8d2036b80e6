// engine/ui/text.h — a label. Components set `text` directly ("50000 $"); nothing fires.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Where the text sits inside its UIRect.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Component {
    ENGINE_COMPONENT(Text)

    ENGINE_FIELD(std::string, text); // UTF-8; '\n' breaks lines
    ENGINE_FIELD(Color, color) = Color::white();
    ENGINE_FIELD(float, fontSize) = 28; // reference pixels (Canvas::referenceResolution), scaled with the window
    ENGINE_FIELD(TextAlignment, alignment) = TextAlignment::Center;
};

} // namespace engine

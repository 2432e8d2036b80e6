// engine/app/backend/widget_drawing.h — the engine/ui widgets drawn with Dear ImGui.
//
// Called between ImGui::NewFrame() and ImGui::Render(), with io.MousePos / io.MouseDown already
// set from engine/input. Pointer use calls the widgets' own operations (Button::press,
// Slider::setValue, Toggle::press, InputField::setText / endEdit), the same ones the console uses.
#pragma once

#include <imgui.h>

#include <functional>
#include <memory>

namespace engine {
class Texture;
}

namespace engine::app {

struct WidgetStyle {
    ImFont* font = nullptr;  // the atlas font; drawn at any size
    float fontPixels = 48;   // the size it was rasterised at
};

// Resolves a texture to an ImGui texture id (GL name).
using TextureResolver = std::function<ImTextureID(const std::shared_ptr<Texture>&)>;

// Applies the game-menu look to ImGui's style (once, after the context exists).
void applyMenuStyle();

// Draws every shown canvas in draw order on a window-sized surface of `width` x `height` pixels.
void drawWidgets(float width, float height, const WidgetStyle& style, const TextureResolver& textures);

} // namespace engine::app

// engine/render/sprite_renderer.h — flat images in the world (decal stamps, the livery brush).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// A rectangle of a texture with a pivot and a size in world units.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Vector4 rect{0, 0, 0, 0};   // x, y, width, height in texels from the bottom-left; 0 size = whole texture
    Vector2 pivot{0.5f, 0.5f};  // 0..1 within the rect: the point placed at the object's position
    float pixelsPerUnit = 100.0f;
    std::string name;

    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);
    // The rect with a zero size resolved to the whole texture.
    Vector4 pixelRect() const;
    // World units of the rect (width, height).
    Vector2 size() const;
};

class SpriteRenderer final : public Component {
    ENGINE_COMPONENT(SpriteRenderer)

    ENGINE_FIELD(std::shared_ptr<Sprite>, sprite);
    ENGINE_FIELD(Color, color) = Color::white(); // tint, multiplies the sprite
    ENGINE_FIELD(int, sortingOrder) = 0;         // higher draws over lower
    ENGINE_FIELD(bool, flipX) = false;
    ENGINE_FIELD(bool, flipY) = false;

};

} // namespace engine

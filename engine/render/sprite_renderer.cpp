/*
 * Resolves which texels a sprite covers and how large that is in the world; size() builds on
 * pixelRect().
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

Vector4 Sprite::pixelRect() const {
    // Both sides must be positive; a 64x0 rect also means the whole texture.
    if (rect.z > 0 && rect.w > 0) return rect;
    if (!texture) return {0, 0, 1, 1};
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

Vector2 Sprite::size() const {
    Vector4 r = pixelRect();
    // 256x128 texels at 100 per unit give 2.56x1.28.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {r.z / ppu, r.w / ppu};
}

} // namespace engine

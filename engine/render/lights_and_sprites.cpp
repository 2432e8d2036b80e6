/*
 * Gathers the enabled lights and projectors of the scene into fresh vectors, and creates sprites
 * and works out their size. Projectors without a material are left out.
 */
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/projector.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

std::vector<Light*> Light::allLights() {
    std::vector<Light*> lights;
    for (Light* l : findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) lights.push_back(l);
    return lights;
}

std::vector<Projector*> Projector::allProjectors() {
    std::vector<Projector*> found;
    for (Projector* p : findObjectsOfType<Projector>())
        if (p->isActiveAndEnabled() && p->material) found.push_back(p);
    return found;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

// A rect without positive width and height counts as unset and means the whole texture; with no
// texture either, a 1x1 rect keeps the size non-zero.
Vector4 Sprite::pixelRect() const {
    if (rect.z > 0 && rect.w > 0) return rect;
    if (!texture) return {0, 0, 1, 1};
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

Vector2 Sprite::size() const {
    Vector4 r = pixelRect();
    // A 256-pixel width at 100 pixels per unit gives 2.56 units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {r.z / ppu, r.w / ppu};
}

} // namespace engine

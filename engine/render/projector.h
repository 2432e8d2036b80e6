// engine/render/projector.h — throws a material's texture onto the surfaces in front of it, like a
// slide projector: the car's neon underglow, blob shadows.
//
// Its material's "_ShadowTex" is the image (the cookie) and "_FalloffTex" its strength along the
// throw (u = 0 at the near plane .. 1 at the far plane, red channel), both tinted by "_Color" and
// added to the lit surface. At most 4 projectors draw per frame, nearest the camera first.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class Projector final : public Component {
    ENGINE_COMPONENT(Projector)

    std::shared_ptr<Material> material;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f; // degrees, perspective
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f; // half height, metres
    uint32_t ignoreLayers = 0;      // layers left untouched, bit per layer

    static std::vector<Projector*> allProjectors();

    void fields(FieldVisitor& v) override {
        v("material", material);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("fieldOfView", fieldOfView);
        v("aspectRatio", aspectRatio);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("ignoreLayers", ignoreLayers);
    }
};

} // namespace engine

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

    ENGINE_FIELD(std::shared_ptr<Material>, material);
    ENGINE_FIELD(float, nearClipPlane) = 0.1f;
    ENGINE_FIELD(float, farClipPlane) = 100.0f;
    ENGINE_FIELD(float, fieldOfView) = 60.0f; // degrees, perspective
    ENGINE_FIELD(float, aspectRatio) = 1.0f;
    ENGINE_FIELD(bool, orthographic) = false;
    ENGINE_FIELD(float, orthographicSize) = 10.0f; // half height, metres
    ENGINE_FIELD(uint32_t, ignoreLayers) = 0;      // layers left untouched, bit per layer

    static std::vector<Projector*> allProjectors();
    static void allProjectors(std::vector<Projector*>& out); // the same into `out`, reusing its storage
};

} // namespace engine

// engine/render/light.h — lights: directional (the sun), point (lamps) and spot.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// How a light is computed: per pixel (exact, costs per covered pixel) or per vertex (cheap, coarse).
// Auto gives the brightest lights per-pixel up to the quality level's count.
enum class LightRenderMode { Auto, PerPixel, PerVertex };

class Light final : public Component {
    ENGINE_COMPONENT(Light)

    ENGINE_FIELD(LightType, type) = LightType::Directional; // shines along the object's +z
    ENGINE_FIELD(Color, color) = Color::white();
    ENGINE_FIELD(float, intensity) = 1.0f;
    ENGINE_FIELD(float, range) = 10.0f;     // point and spot: metres to where the light has faded out
    ENGINE_FIELD(float, spotAngle) = 30.0f; // spot: full cone angle, degrees
    ENGINE_FIELD(LightRenderMode, renderMode) = LightRenderMode::Auto;
    ENGINE_FIELD(bool, shadows) = false;    // directional: casts shadows when the quality level has them

    // Every enabled light active in the scene, creation order.
    static std::vector<Light*> allLights();
    static void allLights(std::vector<Light*>& out); // the same into `out`, reusing its storage

};

} // namespace engine

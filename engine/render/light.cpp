/*
 * Collects raw pointers to the scene's enabled, active lights; the returning overload delegates to
 * the one that refills a caller's vector.
 */
#include "engine/render/light.h"

#include "engine/core/scene.h"

namespace engine {

std::vector<Light*> Light::allLights() {
    std::vector<Light*> lights;
    allLights(lights);
    return lights;
}

void Light::allLights(std::vector<Light*>& lights) {
    lights.clear();
    forEachObjectOfType<Light>([&](Light& l) {
        if (l.isActiveAndEnabled()) lights.push_back(&l);
    });
}

} // namespace engine

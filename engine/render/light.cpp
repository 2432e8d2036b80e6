#include "engine/render/light.h"

#include "engine/core/scene.h"

namespace engine {

std::vector<Light*> Light::allLights() {
    std::vector<Light*> lights;
    for (Light* l : findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) lights.push_back(l);
    return lights;
}

} // namespace engine

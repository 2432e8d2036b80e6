#include "engine/render/projector.h"

#include "engine/core/scene.h"

namespace engine {

std::vector<Projector*> Projector::allProjectors() {
    std::vector<Projector*> found;
    for (Projector* p : findObjectsOfType<Projector>())
        if (p->isActiveAndEnabled() && p->material) found.push_back(p);
    return found;
}

} // namespace engine

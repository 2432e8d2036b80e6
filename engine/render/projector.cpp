/*
 * Lists the active, enabled projectors that have a material; the filling overload empties the
 * caller's vector first but keeps its capacity.
 */
#include "engine/render/projector.h"

#include "engine/core/scene.h"

namespace engine {

std::vector<Projector*> Projector::allProjectors() {
    std::vector<Projector*> found;
    allProjectors(found);
    return found;
}

void Projector::allProjectors(std::vector<Projector*>& found) {
    found.clear();
    forEachObjectOfType<Projector>([&](Projector& p) {
        if (p.isActiveAndEnabled() && p.material) found.push_back(&p);
    });
}

} // namespace engine

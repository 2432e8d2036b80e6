#include "tuning/part_lists.h"

#include <string>

namespace tuning {

void hideAll(const PartList& parts) {
    for (const engine::ObjectRef& part : parts)
        if (engine::SceneObject* o = part.get()) o->setActive(false);
}

int showPart(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    if (parts.empty()) return -1;
    if (index < 0 || index >= static_cast<int>(parts.size())) {
        engine::logWarning("TUNING: " + owner.path() + " has no " + std::string(category) + " " +
                           std::to_string(index) + " (the list holds " + std::to_string(parts.size()) +
                           "); showing part 0");
        index = 0;
    }
    if (engine::SceneObject* o = parts[static_cast<size_t>(index)].get()) o->setActive(true);
    return index;
}

} // namespace tuning

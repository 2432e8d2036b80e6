/*
 * Switches the objects of flat part lists on and off so that each category ends with one of them
 * active. showOnly() and showInEach() hide first and show second, while showPart() leaves the
 * other parts as they are. An index the list cannot serve is logged and replaced by part 0, and an
 * entry whose object is gone is passed over.
 */
#include "tuning/part_lists.h"

#include <string>
#include <utility>

namespace tuning {

void hideAll(const PartList& parts) {
    for (const engine::ObjectRef& part : parts)
        if (engine::SceneObject* o = part.get()) o->setActive(false);
}

namespace {
bool holds(const PartList& parts, int index) {
    return index >= 0 && index < static_cast<int>(parts.size());
}

void logMissingPart(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    engine::logWarning("TUNING: " + owner.path() + " has no " + std::string(category) + " " + std::to_string(index) +
                       " (the list holds " + std::to_string(parts.size()) + "); showing part 0");
}

// Shows parts[index], or part 0 when the list has no such entry; returns the index shown.
int showOrStock(const PartList& parts, int index) {
    // Part 0 exists only in a non-empty list, so callers rule out an empty one before they get
    // here.
    if (!holds(parts, index)) index = 0;
    if (engine::SceneObject* o = parts[static_cast<size_t>(index)].get()) o->setActive(true);
    return index;
}

} // namespace

int showPart(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    if (parts.empty()) return -1;
    if (!holds(parts, index)) logMissingPart(parts, index, category, owner);
    return showOrStock(parts, index);
}

void showOnly(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    if (parts.empty()) return;
    hideAll(parts);
    showPart(parts, index, category, owner);
}

void showInEach(std::span<const NamedPartList> lists, int index, const engine::SceneObject& owner) {
    for (const NamedPartList& list : lists) hideAll(*list.parts);
    // One flag for all lists: index 5 against four lists of three parts logs once, yet each list
    // shows its part 0.
    bool logged = false;
    for (const NamedPartList& list : lists) {
        if (list.parts->empty()) continue;
        if (!logged && !holds(*list.parts, index)) {
            logMissingPart(*list.parts, index, list.category, owner);
            logged = true;
        }
        showOrStock(*list.parts, index);
    }
}

} // namespace tuning

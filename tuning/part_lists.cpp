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
    if (!holds(parts, index)) index = 0;
    if (engine::SceneObject* o = parts[static_cast<size_t>(index)].get()) o->setActive(true);
    return index;
}

void showOnly(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    if (parts.empty()) return; // a template without this category keeps the rest of its kit
    hideAll(parts);
    showPart(parts, index, category, owner);
}
} // namespace

int showPart(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    if (parts.empty()) return -1;
    if (!holds(parts, index)) logMissingPart(parts, index, category, owner);
    return showOrStock(parts, index);
}

// ---- BodyKitParts ----

void BodyKitParts::showCategories(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler,
                                  const engine::SceneObject& owner) const {
    showOnly(FrontBumpers, frontBumper, "FrontBumper", owner);
    showOnly(RearBumpers, rearBumper, "RearBumper", owner);
    showOnly(SideSkirts, sideSkirt, "SideSkirt", owner);
    showOnly(Hoods, hood, "Hood", owner);
    showOnly(Roofs, roof, "Roof", owner);
    showOnly(spoilers, spoiler, "Spoiler", owner);
}

void BodyKitParts::showWheels(int wheel, const engine::SceneObject& owner) const {
    hideAll(WheelFR);
    hideAll(WheelFL);
    hideAll(WheelRR);
    hideAll(WheelRL);
    // One stored wheel index serves all four wheels: a missing design is one fault, logged once.
    const std::pair<const PartList*, std::string_view> wheels[4] = {
        {&WheelFR, "WheelFR"}, {&WheelFL, "WheelFL"}, {&WheelRR, "WheelRR"}, {&WheelRL, "WheelRL"}};
    bool logged = false;
    for (const auto& [list, name] : wheels) {
        if (list->empty()) continue;
        if (!logged && !holds(*list, wheel)) {
            logMissingPart(*list, wheel, name, owner);
            logged = true;
        }
        showOrStock(*list, wheel);
    }
}

void BodyKitParts::partListFields(engine::FieldVisitor& v) {
    v("FrontBumpers", FrontBumpers);
    v("RearBumpers", RearBumpers);
    v("SideSkirts", SideSkirts);
    v("Hoods", Hoods);
    v("Roofs", Roofs);
    v("spoilers", spoilers);
    v("WheelFR", WheelFR);
    v("WheelRR", WheelRR);
    v("WheelFL", WheelFL);
    v("WheelRL", WheelRL);
}

void BodyKitParts::selectedFields(engine::FieldVisitor& v) {
    v("FrontBumperSelected", FrontBumperSelected);
    v("RearBumperSelected", RearBumperSelected);
    v("SideSkirtSelected", SideSkirtSelected);
    v("HoodSelected", HoodSelected);
    v("RoofSelected", RoofSelected);
    v("SpoilerSelected", SpoilerSelected);
    v("WheelSelected", WheelSelected);
}

} // namespace tuning

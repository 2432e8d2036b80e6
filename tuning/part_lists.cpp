#include "tuning/part_lists.h"

#include <string>

namespace tuning {

namespace {
void showOnly(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    if (parts.empty()) return; // a template without this category keeps the rest of its kit
    hideAll(parts);
    showPart(parts, index, category, owner);
}
} // namespace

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
    showPart(WheelFR, wheel, "WheelFR", owner);
    showPart(WheelFL, wheel, "WheelFL", owner);
    showPart(WheelRR, wheel, "WheelRR", owner);
    showPart(WheelRL, wheel, "WheelRL", owner);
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

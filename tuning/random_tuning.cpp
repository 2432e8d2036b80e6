#include "tuning/random_tuning.h"

namespace tuning {

namespace {
int drawIndex(const PartList& parts) {
    return engine::Random::range(0, static_cast<int>(parts.size()));
}

void showOnly(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    hideAll(parts);
    showPart(parts, index, category, owner);
}
} // namespace

void RandomTuning::onStart() {
    // Draw order is part of the look: the same seed gives the same kit.
    FrontBumperSelected = drawIndex(FrontBumpers);
    RearBumperSelected = drawIndex(RearBumpers);
    SideSkirtSelected = drawIndex(SideSkirts);
    HoodSelected = drawIndex(Hoods);
    RoofSelected = drawIndex(Roofs);
    SpoilerSelected = drawIndex(spoilers);
    WheelSelected = drawIndex(WheelFR);
    UpdateTuning(FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected, RoofSelected,
                 SpoilerSelected, WheelSelected);
}

void RandomTuning::UpdateTuning(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler,
                                int wheel) {
    const engine::SceneObject& owner = object();
    showOnly(FrontBumpers, frontBumper, "FrontBumper", owner);
    showOnly(RearBumpers, rearBumper, "RearBumper", owner);
    showOnly(SideSkirts, sideSkirt, "SideSkirt", owner);
    showOnly(Hoods, hood, "Hood", owner);
    showOnly(Roofs, roof, "Roof", owner);
    showOnly(spoilers, spoiler, "Spoiler", owner);
    hideAll(WheelFR);
    hideAll(WheelFL);
    hideAll(WheelRR);
    hideAll(WheelRL);
    showPart(WheelFR, wheel, "WheelFR", owner);
    showPart(WheelFL, wheel, "WheelFL", owner);
    showPart(WheelRR, wheel, "WheelRR", owner);
    showPart(WheelRL, wheel, "WheelRL", owner);
}

void RandomTuning::fields(engine::FieldVisitor& v) {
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
    v("FrontBumperSelected", FrontBumperSelected);
    v("RearBumperSelected", RearBumperSelected);
    v("SideSkirtSelected", SideSkirtSelected);
    v("HoodSelected", HoodSelected);
    v("RoofSelected", RoofSelected);
    v("SpoilerSelected", SpoilerSelected);
    v("WheelSelected", WheelSelected);
}

} // namespace tuning

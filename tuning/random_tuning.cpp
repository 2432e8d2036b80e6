/*
 * Draws one index for each of the seven part categories at start, then shows the result through
 * the inherited category and wheel helpers.
 */
#include "tuning/random_tuning.h"

namespace tuning {

namespace {
int drawIndex(const PartList& parts) {
    // The bound passed is the list size, not the last index, so this relies on range leaving its
    // upper bound out.
    return engine::Random::range(0, static_cast<int>(parts.size()));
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
    // The one index stands for the whole wheel set, though only this list is measured.
    WheelSelected = drawIndex(WheelFR);
    UpdateTuning(FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected, RoofSelected,
                 SpoilerSelected, WheelSelected);
}

void RandomTuning::UpdateTuning(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler,
                                int wheel) {
    showCategories(frontBumper, rearBumper, sideSkirt, hood, roof, spoiler, object());
    showWheels(wheel, object());
}

} // namespace tuning

/*
 * Passes each chosen index on to the part list it belongs to, with the four wheel lists handled
 * together in one call.
 */
#include "tuning/body_kit_parts.h"

namespace tuning {

void BodyKitParts::showCategories(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler,
                                  const engine::SceneObject& owner) const {
    // The label identifies the category in the log: index 5 in a list of three is reported as
    // "FrontBumper 5".
    showOnly(FrontBumpers, frontBumper, "FrontBumper", owner);
    showOnly(RearBumpers, rearBumper, "RearBumper", owner);
    showOnly(SideSkirts, sideSkirt, "SideSkirt", owner);
    showOnly(Hoods, hood, "Hood", owner);
    showOnly(Roofs, roof, "Roof", owner);
    showOnly(spoilers, spoiler, "Spoiler", owner);
}

void BodyKitParts::showWheels(int wheel, const engine::SceneObject& owner) const {
    const NamedPartList wheels[4] = {
        {&WheelFR, "WheelFR"}, {&WheelFL, "WheelFL"}, {&WheelRR, "WheelRR"}, {&WheelRL, "WheelRL"}};
    showInEach(wheels, wheel, owner);
}

} // namespace tuning

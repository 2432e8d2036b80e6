// tuning/body_kit_parts.h — the part lists and shown indices of a body-kit component.
//
// TuningLoader and RandomTuning derive from it, so the lists and indices keep the field names scene
// builders and the console use, listed before each component's own fields.
#pragma once

#include "engine/core/scene.h"
#include "tuning/part_lists.h"

namespace tuning {

class BodyKitParts : public engine::Component {
public:
    ENGINE_FIELD(PartList, FrontBumpers);
    ENGINE_FIELD(PartList, RearBumpers);
    ENGINE_FIELD(PartList, SideSkirts);
    ENGINE_FIELD(PartList, Hoods);
    ENGINE_FIELD(PartList, Roofs);
    ENGINE_FIELD(PartList, spoilers);
    ENGINE_FIELD(PartList, WheelFR); // one entry per wheel design
    ENGINE_FIELD(PartList, WheelRR);
    ENGINE_FIELD(PartList, WheelFL);
    ENGINE_FIELD(PartList, WheelRL);
    ENGINE_FIELD(int, FrontBumperSelected) = 0;
    ENGINE_FIELD(int, RearBumperSelected) = 0;
    ENGINE_FIELD(int, SideSkirtSelected) = 0;
    ENGINE_FIELD(int, HoodSelected) = 0;
    ENGINE_FIELD(int, RoofSelected) = 0;
    ENGINE_FIELD(int, SpoilerSelected) = 0;
    ENGINE_FIELD(int, WheelSelected) = 0;

    // In each of the six categories shows the given part and hides the others; an empty list is
    // left alone. Out-of-range indices as in showPart().
    void showCategories(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler,
                        const engine::SceneObject& owner) const;
    // Shows wheel design `wheel` on each of the four wheels and hides the other designs. A design
    // missing from the lists shows design 0 with one log line for the car, not one per wheel.
    void showWheels(int wheel, const engine::SceneObject& owner) const;

protected:
    BodyKitParts() = default;
    BodyKitParts(const BodyKitParts&) = default;
};

} // namespace tuning

// tuning/part_lists.h — showing one part object of a category and hiding the rest.
//
// The body-kit loader and the random body kit both work on flat lists of part objects that belong
// to the car model: in each category exactly one object is shown.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace tuning {

using PartList = std::vector<engine::ObjectRef>;

// Hides every object of `parts` (destroyed entries are skipped).
void hideAll(const PartList& parts);

// Shows `parts[index]`. An index outside a non-empty list shows part 0 instead and logs one line
// naming `owner` and `category`, so a list shortened after the shop stored an index still shows a
// whole car. An empty list shows nothing. Returns the index shown, -1 for none.
int showPart(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner);

// The part lists and shown indices a body-kit component carries. TuningLoader and RandomTuning
// inherit it, so the lists and indices keep the field names scene builders and the console use.
struct BodyKitParts {
    PartList FrontBumpers, RearBumpers, SideSkirts, Hoods, Roofs, spoilers;
    PartList WheelFR, WheelRR, WheelFL, WheelRL; // one entry per wheel design
    int FrontBumperSelected = 0;
    int RearBumperSelected = 0;
    int SideSkirtSelected = 0;
    int HoodSelected = 0;
    int RoofSelected = 0;
    int SpoilerSelected = 0;
    int WheelSelected = 0;

    // In each of the six categories shows the given part and hides the others; an empty list is
    // left alone. Out-of-range indices as in showPart().
    void showCategories(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler,
                        const engine::SceneObject& owner) const;
    // Shows wheel design `wheel` on each of the four wheels and hides the other designs. A design
    // missing from the lists shows design 0 with one log line for the car, not one per wheel.
    void showWheels(int wheel, const engine::SceneObject& owner) const;

    // The ten lists, FrontBumpers .. WheelRL, as the components list them.
    void partListFields(engine::FieldVisitor& v);
    // The seven indices, FrontBumperSelected .. WheelSelected.
    void selectedFields(engine::FieldVisitor& v);
};

} // namespace tuning

/*
 * Copies the fitted part indices saved for one car from the store into the component's fields when
 * the car starts, then hands them to UpdateTuning, which puts them on the model without reading
 * the store itself.
 */
#include "tuning/tuning_loader.h"

#include "engine/save/save_store.h"
#include "progress/save_keys.h"

namespace tuning {

namespace keys = progress::keys;
using progress::keys::BodyKit;

void TuningLoader::onStart() {
    const engine::SaveStore& store = engine::saveStore();
    // The default of 0 makes a car with nothing saved for a category show its stock part.
    FrontBumperSelected = store.readInt(keys::partSelected(CarNumber, BodyKit::FrontBumper), 0);
    RearBumperSelected = store.readInt(keys::partSelected(CarNumber, BodyKit::RearBumper), 0);
    SideSkirtSelected = store.readInt(keys::partSelected(CarNumber, BodyKit::SideSkirt), 0);
    HoodSelected = store.readInt(keys::partSelected(CarNumber, BodyKit::Hood), 0);
    RoofSelected = store.readInt(keys::partSelected(CarNumber, BodyKit::Roof), 0);
    SpoilerSelected = store.readInt(keys::partSelected(CarNumber, BodyKit::Spoiler), 0);
    WheelSelected = store.readInt(keys::partSelected(CarNumber, BodyKit::Wheels), 0);
    if (LoadPlate) PlateTextLoaded = store.readString(keys::plateText(CarNumber), keys::kPlateTextDefault);
    UpdateTuning(FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected, RoofSelected,
                 SpoilerSelected, WheelSelected);
}

// Part indices come from the arguments but the plate text from PlateTextLoaded, so a call made
// before onStart writes that field's starting text.
void TuningLoader::UpdateTuning(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler,
                                int wheel) {
    showCategories(frontBumper, rearBumper, sideSkirt, hood, roof, spoiler, object());
    if (!WheelFL.empty()) showWheels(wheel, object());
    if (LoadPlate)
        if (engine::Text3D* plate = PlateText.get()) plate->text = PlateTextLoaded;
}

} // namespace tuning

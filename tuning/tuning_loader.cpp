#include "tuning/tuning_loader.h"

#include "engine/save/save_store.h"
#include "garage/save_keys.h"

namespace tuning {

namespace keys = garage::keys;
using garage::keys::BodyKit;

namespace {
void showOnly(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner) {
    if (parts.empty()) return; // a template without this category keeps the rest of its kit
    hideAll(parts);
    showPart(parts, index, category, owner);
}
} // namespace

void TuningLoader::onStart() {
    const engine::SaveStore& store = engine::saveStore();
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

void TuningLoader::UpdateTuning(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler,
                                int wheel) {
    const engine::SceneObject& owner = object();
    showOnly(FrontBumpers, frontBumper, "FrontBumper", owner);
    showOnly(RearBumpers, rearBumper, "RearBumper", owner);
    showOnly(SideSkirts, sideSkirt, "SideSkirt", owner);
    showOnly(Hoods, hood, "Hood", owner);
    showOnly(Roofs, roof, "Roof", owner);
    showOnly(spoilers, spoiler, "Spoiler", owner);
    if (!WheelFL.empty()) {
        hideAll(WheelFR);
        hideAll(WheelFL);
        hideAll(WheelRR);
        hideAll(WheelRL);
        showPart(WheelFR, wheel, "WheelFR", owner);
        showPart(WheelFL, wheel, "WheelFL", owner);
        showPart(WheelRR, wheel, "WheelRR", owner);
        showPart(WheelRL, wheel, "WheelRL", owner);
    }
    if (LoadPlate)
        if (engine::Text3D* plate = PlateText.get()) plate->text = PlateTextLoaded;
}

void TuningLoader::fields(engine::FieldVisitor& v) {
    v("CarNumber", CarNumber);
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
    v("LoadPlate", LoadPlate);
    v("PlateText", PlateText);
    v("FrontBumperSelected", FrontBumperSelected);
    v("RearBumperSelected", RearBumperSelected);
    v("SideSkirtSelected", SideSkirtSelected);
    v("HoodSelected", HoodSelected);
    v("RoofSelected", RoofSelected);
    v("SpoilerSelected", SpoilerSelected);
    v("WheelSelected", WheelSelected);
    v("PlateTextLoaded", PlateTextLoaded);
}

} // namespace tuning

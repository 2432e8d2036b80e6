// DetailsTuning1
//   onStart          selector and audio source of the own object; its CarSelected; Load();
//                    SetUIelementsValues()
//   SetCarSelected   Load() and SetUIelementsValues() for another car
//   Load             six floats by the car's name (out of range: 0); camber, offset, height applied
//   Set...           one value stored in memory and its own group applied (SetBackHeight: none)
//   Back             button sound; the six floats written in the order front camber .. rear height
#include "tuning/details_tuning1.h"

#include <algorithm>
#include <cmath>

#include "engine/save/save_store.h"
#include "progress/car_identity.h"
#include "progress/save_keys.h"
#include "tuning/detail/shop_ui.h"
#include "tuning/stance_limits.h"

namespace tuning {

namespace keys = progress::keys;
using engine::Vector3;

namespace {

// A stored value the sliders could not have produced reads as stock.
float loaded(const engine::SaveStore& store, const std::string& carName, keys::Stance key, StanceRange range) {
    const std::string k = keys::stance(carName, key);
    const float v = store.readFloat(k, 0);
    if (range.contains(v)) return v;
    engine::logWarning("TUNING: stored " + k + " " + engine::formatFloat(v) + " is outside " +
                       engine::formatFloat(range.min) + ".." + engine::formatFloat(range.max) +
                       "; using the stock stance 0");
    return 0;
}

// A setter's argument, kept inside its range; false for a NaN, which changes nothing.
bool accepted(float& v, StanceRange range, const char* what) {
    if (std::isnan(v)) {
        engine::logWarning(std::string("TUNING: ") + what + " NaN ignored");
        return false;
    }
    if (v < range.min || v > range.max) {
        const float kept = std::clamp(v, range.min, range.max);
        engine::logWarning(std::string("TUNING: ") + what + " " + engine::formatFloat(v) + " is outside " +
                           engine::formatFloat(range.min) + ".." + engine::formatFloat(range.max) + "; using " +
                           engine::formatFloat(kept));
        v = kept;
    }
    return true;
}

void setRotation(const engine::Ref<engine::Transform>& wheel, float degrees) {
    if (engine::Transform* t = wheel.get()) t->setLocalEulerAngles({0, degrees, 0});
}

void setPosition(const engine::Ref<engine::Transform>& t, Vector3 position) {
    if (engine::Transform* target = t.get()) target->setLocalPosition(position);
}

void setSlider(const engine::Ref<engine::Slider>& slider, float value) {
    if (engine::Slider* s = slider.get()) s->setValue(value);
}

} // namespace

// ---- Start and car changes ----

void DetailsTuning1::onStart() {
    CarSelectorScript = getComponent<garage::CarSelector>();
    if (garage::CarSelector* selector = CarSelectorScript.get())
        CarSelected = selector->CarSelected;
    else
        engine::logWarning("TUNING: " + object().path() + " has no CarSelector; the stance panel stays on car " +
                           std::to_string(CarSelected));
    PreviousCarSelected = CarSelected;
    AuSource = getComponent<engine::AudioSource>();
    std::vector<std::string> names;
    for (const Cars& c : car) names.push_back(c.name);
    for (const std::string& problem : progress::CarRoster(std::move(names)).problems())
        engine::logWarning("TUNING: stance list of " + object().path() + ": " + problem);
    Load();
    SetUIelementsValues();
}

void DetailsTuning1::SetCarSelected(int index) {
    CarSelected = index;
    Load();
    SetUIelementsValues();
}

// ---- Load, save, sliders ----

void DetailsTuning1::Load() {
    Cars* c = currentCar();
    if (!c) return;
    const engine::SaveStore& store = engine::saveStore();
    const StanceLimits& l = kStanceLimits;
    FrontCamber = loaded(store, c->name, keys::Stance::FrontCamber, l.camber);
    BackCamber = loaded(store, c->name, keys::Stance::BackCamber, l.camber);
    FrontOffset = loaded(store, c->name, keys::Stance::FrontOffset, l.offset);
    BackOffset = loaded(store, c->name, keys::Stance::BackOffset, l.offset);
    FrontHeight = loaded(store, c->name, keys::Stance::FrontHeight, l.height);
    BackHeight = loaded(store, c->name, keys::Stance::BackHeight, l.height);
    applyFrontCamber(*c);
    applyBackCamber(*c);
    applyFrontOffset(*c);
    applyBackOffset(*c);
    applyHeight(*c);
}

void DetailsTuning1::Back() {
    detail::playClip(AuSource, ButtonSound);
    Cars* c = currentCar();
    if (!c) return;
    engine::SaveStore& store = engine::saveStore();
    store.writeFloat(keys::stance(c->name, keys::Stance::FrontCamber), FrontCamber);
    store.writeFloat(keys::stance(c->name, keys::Stance::BackCamber), BackCamber);
    store.writeFloat(keys::stance(c->name, keys::Stance::FrontOffset), FrontOffset);
    store.writeFloat(keys::stance(c->name, keys::Stance::BackOffset), BackOffset);
    store.writeFloat(keys::stance(c->name, keys::Stance::FrontHeight), FrontHeight);
    store.writeFloat(keys::stance(c->name, keys::Stance::BackHeight), BackHeight);
}

void DetailsTuning1::SetUIelementsValues() {
    // Each slider fires its setter, which stores the same value and applies it again: harmless, and the
    // model never shows anything but what the sliders say. Read all six first: a slider bound to
    // another setter would otherwise see a half-set state.
    const float values[6] = {FrontCamber, BackCamber, FrontOffset, BackOffset, FrontHeight, BackHeight};
    setSlider(FrontCamberSlider, values[0]);
    setSlider(RearCamberSlider, values[1]);
    setSlider(FrontOffSetSlider, values[2]);
    setSlider(RearOffSetSlider, values[3]);
    setSlider(FrontHeighSlider, values[4]);
    setSlider(RearHeighSlider, values[5]);
}

// ---- Setters ----

void DetailsTuning1::SetFrontCamber(float degrees) {
    if (!accepted(degrees, kStanceLimits.camber, "front camber")) return;
    FrontCamber = degrees;
    if (Cars* c = currentCar()) applyFrontCamber(*c);
}

void DetailsTuning1::SetBackCamber(float degrees) {
    if (!accepted(degrees, kStanceLimits.camber, "rear camber")) return;
    BackCamber = degrees;
    if (Cars* c = currentCar()) applyBackCamber(*c);
}

void DetailsTuning1::SetFrontOffSet(float offset) {
    if (!accepted(offset, kStanceLimits.offset, "front offset")) return;
    FrontOffset = offset;
    if (Cars* c = currentCar()) applyFrontOffset(*c);
}

void DetailsTuning1::SetBackOffSet(float offset) {
    if (!accepted(offset, kStanceLimits.offset, "rear offset")) return;
    BackOffset = offset;
    if (Cars* c = currentCar()) applyBackOffset(*c);
}

void DetailsTuning1::SetFrontHeight(float height) {
    if (!accepted(height, kStanceLimits.height, "front height")) return;
    FrontHeight = height;
    if (Cars* c = currentCar()) applyHeight(*c);
}

void DetailsTuning1::SetBackHeight(float height) {
    if (!accepted(height, kStanceLimits.height, "rear height")) return;
    BackHeight = height;
}

// ---- Applying ----

void DetailsTuning1::applyFrontCamber(Cars& c) {
    setRotation(c.WheelFL, FrontCamber);
    setRotation(c.WheelFR, -FrontCamber);
}

void DetailsTuning1::applyBackCamber(Cars& c) {
    setRotation(c.WheelRL, BackCamber);
    setRotation(c.WheelRR, -BackCamber);
}

void DetailsTuning1::applyFrontOffset(Cars& c) {
    setPosition(c.WheelFL, c.StockWheelFL + Vector3{FrontOffset, 0, 0});
    setPosition(c.WheelFR, c.StockWheelFR - Vector3{FrontOffset, 0, 0});
}

void DetailsTuning1::applyBackOffset(Cars& c) {
    setPosition(c.WheelRL, c.StockWheelRL + Vector3{BackOffset, 0, 0});
    setPosition(c.WheelRR, c.StockWheelRR - Vector3{BackOffset, 0, 0});
}

void DetailsTuning1::applyHeight(Cars& c) {
    // Each flag sets the whole position from the stock one, so with several set the last in x, y, z
    // order decides.
    const Vector3 lifts[3] = {{FrontHeight, 0, 0}, {0, FrontHeight, 0}, {0, 0, FrontHeight}};
    const bool up[3] = {UpIsX, UpIsY, UpIsZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (!up[axis]) continue;
        setPosition(c.Body, c.StockBody + lifts[axis]);
        setPosition(c.Tuning, c.StockTuning + lifts[axis]);
    }
}

// ---- Helpers ----

DetailsTuning1::Cars* DetailsTuning1::currentCar() {
    if (car.empty()) {
        if (!m_reportedEmpty) engine::logWarning("TUNING: " + object().path() + " has no cars in its stance list");
        m_reportedEmpty = true;
        return nullptr;
    }
    if (!detail::holds(CarSelected, car.size())) {
        engine::logWarning("TUNING: stance car " + std::to_string(CarSelected) + " is outside the list of " +
                           std::to_string(car.size()) + " cars; showing car 0");
        CarSelected = 0;
    }
    return &car[static_cast<size_t>(CarSelected)];
}

// ---- Reflection ----

void DetailsTuning1::operations(engine::OperationVisitor& o) {
    o("SetFrontCamber", &DetailsTuning1::SetFrontCamber);
    o("SetBackCamber", &DetailsTuning1::SetBackCamber);
    o("SetFrontOffSet", &DetailsTuning1::SetFrontOffSet);
    o("SetBackOffSet", &DetailsTuning1::SetBackOffSet);
    o("SetFrontHeight", &DetailsTuning1::SetFrontHeight);
    o("SetBackHeight", &DetailsTuning1::SetBackHeight);
    o("Back", &DetailsTuning1::Back);
    o("SetCarSelected", &DetailsTuning1::SetCarSelected);
    o("Load", &DetailsTuning1::Load);
    o("SetUIelementsValues", &DetailsTuning1::SetUIelementsValues);
}

} // namespace tuning

/*
 * Turns a car's saved neon colour and rate into a running pulse. onStart gathers them with the
 * projector's material, then the Pulse routine scales the colour by a rising and falling
 * Nintensity, one step a frame. The other component only toggles an object.
 */
#include "paint/load_neon.h"

#include "engine/render/projector.h"
#include "engine/save/save_store.h"
#include "progress/save_keys.h"

namespace paint {

namespace keys = progress::keys;

void LoadNeon::onStart() {
    const engine::SaveStore& store = engine::saveStore();
    PulseSpeed = store.readFloat(keys::paint(CarNumber, keys::Paint::PulseSpeed), 0);
    if (PulseSpeed <= 0) return;
    engine::Projector* projector = Neon ? Neon->getComponent<engine::Projector>() : nullptr;
    NeonMat = projector ? projector->material : nullptr;
    if (!NeonMat) {
        engine::log("PAINT: LoadNeon of car " + std::to_string(CarNumber) + " has no neon projector material; no pulse");
        return;
    }
    pulseColor = {store.readFloat(keys::paint(CarNumber, keys::Paint::NeonR), 0),
                  store.readFloat(keys::paint(CarNumber, keys::Paint::NeonG), 0),
                  store.readFloat(keys::paint(CarNumber, keys::Paint::NeonB), 0), 1};
    startRoutine(Pulse());
}

engine::Routine LoadNeon::Pulse() {
    const auto apply = [this] {
        NeonMat->setColor("_Color",
                          {pulseColor.r * Nintensity, pulseColor.g * Nintensity, pulseColor.b * Nintensity, 1});
    };
    // Both inner loops test the rate too, so setting PulseSpeed to 0 ends the routine within the
    // current ramp and leaves the last applied colour in place.
    while (PulseSpeed > 0) {
        Nintensity = 0;
        while (Nintensity < 1 && PulseSpeed > 0) {
            Nintensity += engine::Time::deltaTime() * PulseSpeed;
            apply();
            co_await engine::nextFrame();
        }
        // Drops the overshoot of the last step, say 0.99 + 0.02 = 1.01, so the fall starts from
        // exactly 1.
        Nintensity = 1;
        while (Nintensity > 0 && PulseSpeed > 0) {
            Nintensity -= engine::Time::deltaTime() * PulseSpeed;
            apply();
            co_await engine::nextFrame();
        }
    }
    co_await engine::nextFrame();
}

void Neon::onStart() {
    if (engine::SceneObject* o = neon.get()) {
        o->setActive(false);
        o->setActive(true);
    }
}

} // namespace paint

#include "tuning/performances_loader.h"

#include "engine/save/save_store.h"
#include "progress/save_keys.h"

namespace tuning {

namespace keys = progress::keys;
using progress::keys::Performance;

namespace {
// Amount of stage `level` among stages 1..3; levels outside add nothing.
float stageAmount(int level, int stage1, int stage2, int stage3) {
    switch (level) {
    case 1:
        return static_cast<float>(stage1);
    case 2:
        return static_cast<float>(stage2);
    case 3:
        return static_cast<float>(stage3);
    default:
        return 0.0f;
    }
}
// The fitted stage under `key`; a value no shop list can have stored (a longer list since shortened,
// an edited store) is said once and reads as stock, which adds nothing just as the rule above does.
int storedLevel(const engine::SaveStore& store, const std::string& key, const engine::SceneObject& car) {
    const int level = store.readInt(key, 0);
    if (level >= 0 && level <= 3) return level;
    engine::logWarning("TUNING: stored " + key + " " + std::to_string(level) + " is outside stages 0..3; " +
                       car.path() + " runs that category stock");
    return 0;
}

} // namespace

void PerformancesLoader::onStart() {
    if (!controller) controller = getComponent<driving::SmartCarController>();
    driving::SmartCarController* car = controller.get();
    if (!car) {
        engine::logWarning("TUNING: " + object().path() + " has no SmartCarController; stages not applied");
        return;
    }
    const engine::SaveStore& store = engine::saveStore();

    const int engineLevel = storedLevel(store, keys::stageSelected(CarNumber, Performance::Engine), object());
    car->maxMotorTorque += stageAmount(engineLevel, EngineStage1, EngineStage2, EngineStage3);
    if (engineLevel == 3)
        car->PerformanceMultiplier = 2.0f;
    else if (engineLevel == 2)
        car->PerformanceMultiplier = 1.5f;
    else if (engineLevel == 1)
        car->PerformanceMultiplier = 1.2f;

    const int turboLevel = storedLevel(store, keys::stageSelected(CarNumber, Performance::Turbo), object());
    car->maxMotorTorque += stageAmount(turboLevel, TurboStage1, TurboStage2, TurboStage3);

    const int brakeLevel = storedLevel(store, keys::stageSelected(CarNumber, Performance::Brake), object());
    car->maxMotorTorque += stageAmount(brakeLevel, BrakeStage1, BrakeStage2, BrakeStage3);
}

} // namespace tuning

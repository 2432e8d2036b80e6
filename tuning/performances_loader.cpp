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
} // namespace

void PerformancesLoader::onStart() {
    if (!controller) controller = getComponent<driving::SmartCarController>();
    driving::SmartCarController* car = controller.get();
    if (!car) {
        engine::logWarning("TUNING: " + object().path() + " has no SmartCarController; stages not applied");
        return;
    }
    const engine::SaveStore& store = engine::saveStore();

    const int engineLevel = store.readInt(keys::stageSelected(CarNumber, Performance::Engine), 0);
    car->maxMotorTorque += stageAmount(engineLevel, EngineStage1, EngineStage2, EngineStage3);
    if (engineLevel == 3)
        car->PerformanceMultiplier = 2.0f;
    else if (engineLevel == 2)
        car->PerformanceMultiplier = 1.5f;
    else if (engineLevel == 1)
        car->PerformanceMultiplier = 1.2f;

    const int turboLevel = store.readInt(keys::stageSelected(CarNumber, Performance::Turbo), 0);
    car->maxMotorTorque += stageAmount(turboLevel, TurboStage1, TurboStage2, TurboStage3);

    const int brakeLevel = store.readInt(keys::stageSelected(CarNumber, Performance::Brake), 0);
    car->maxMotorTorque += stageAmount(brakeLevel, BrakeStage1, BrakeStage2, BrakeStage3);
}

} // namespace tuning

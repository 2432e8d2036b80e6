#include "tuning/performances_loader.h"

#include "engine/save/save_store.h"
#include "garage/save_keys.h"

namespace tuning {

namespace keys = garage::keys;
using garage::keys::Performance;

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

void PerformancesLoader::fields(engine::FieldVisitor& v) {
    v("CarNumber", CarNumber);
    v("controller", controller);
    v("EngineStage0", EngineStage0);
    v("EngineStage1", EngineStage1);
    v("EngineStage2", EngineStage2);
    v("EngineStage3", EngineStage3);
    v("TurboStage0", TurboStage0);
    v("TurboStage1", TurboStage1);
    v("TurboStage2", TurboStage2);
    v("TurboStage3", TurboStage3);
    v("BrakeStage0", BrakeStage0);
    v("BrakeStage1", BrakeStage1);
    v("BrakeStage2", BrakeStage2);
    v("BrakeStage3", BrakeStage3);
    v("ClutchStage0", ClutchStage0);
    v("ClutchStage1", ClutchStage1);
    v("ClutchStage2", ClutchStage2);
    v("ClutchStage3", ClutchStage3);
    v("N2oStage0", N2oStage0);
    v("N2oStage1", N2oStage1);
    v("N2oStage2", N2oStage2);
    v("N2oStage3", N2oStage3);
}

} // namespace tuning

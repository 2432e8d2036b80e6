// tuning/performances_loader.h — the fitted engine, turbo and brake stages on a spawned car.
//
// Sits next to the SmartCarController on each drivable car template. At start it reads the three
// fitted stages of car `CarNumber` and adds the stage's amount to the controller's maxMotorTorque
// (the brake stage too: in the driving scene every stage makes the car pull harder); the engine
// stage also sets PerformanceMultiplier (1.2, 1.5, 2.0), which raises the engine pitch. Only
// stages 1 to 3 apply; stage 0 and anything above 3 add nothing. Clutch and nitrous amounts are
// carried but not applied.
#pragma once

#include "driving/smart_car_controller.h"
#include "engine/core/scene.h"

namespace tuning {

class PerformancesLoader final : public engine::Component {
    ENGINE_COMPONENT(PerformancesLoader)

    int CarNumber = 0;
    engine::Ref<driving::SmartCarController> controller; // unset: the controller on this object, at start
    int EngineStage0 = 0, EngineStage1 = 200, EngineStage2 = 400, EngineStage3 = 800;
    int TurboStage0 = 0, TurboStage1 = 300, TurboStage2 = 500, TurboStage3 = 900;
    int BrakeStage0 = 0, BrakeStage1 = 400, BrakeStage2 = 1000, BrakeStage3 = 1600;
    int ClutchStage0 = 0, ClutchStage1 = 400, ClutchStage2 = 1000, ClutchStage3 = 1600;
    int N2oStage0 = 0, N2oStage1 = 400, N2oStage2 = 1000, N2oStage3 = 1600;

    void onStart() override;
    void fields(engine::FieldVisitor& v) override;
};

} // namespace tuning

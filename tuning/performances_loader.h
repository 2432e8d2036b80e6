// tuning/performances_loader.h — the fitted engine, turbo and brake stages on a spawned car.
//
// Sits next to the SmartCarController on each drivable car template. At start it reads the three
// fitted stages of car `CarNumber` and adds the stage's amount to the controller's maxMotorTorque
// (the brake stage too: in the driving scene every stage makes the car pull harder); the engine
// stage also sets PerformanceMultiplier (1.2, 1.5, 2.0), which raises the engine pitch. Only
// stages 1 to 3 apply; stage 0 and anything above 3 add nothing (a stored level outside 0..3 with one
// log line, as no shop list holds it). Clutch and nitrous amounts are carried but not applied.
#pragma once

#include "driving/smart_car_controller.h"
#include "engine/core/scene.h"

namespace tuning {

class PerformancesLoader final : public engine::Component {
    ENGINE_COMPONENT(PerformancesLoader)

    ENGINE_FIELD(int, CarNumber) = 0;
    // unset: the controller on this object, at start
    ENGINE_FIELD(engine::Ref<driving::SmartCarController>, controller);
    ENGINE_FIELD(int, EngineStage0) = 0;
    ENGINE_FIELD(int, EngineStage1) = 200;
    ENGINE_FIELD(int, EngineStage2) = 400;
    ENGINE_FIELD(int, EngineStage3) = 800;
    ENGINE_FIELD(int, TurboStage0) = 0;
    ENGINE_FIELD(int, TurboStage1) = 300;
    ENGINE_FIELD(int, TurboStage2) = 500;
    ENGINE_FIELD(int, TurboStage3) = 900;
    ENGINE_FIELD(int, BrakeStage0) = 0;
    ENGINE_FIELD(int, BrakeStage1) = 400;
    ENGINE_FIELD(int, BrakeStage2) = 1000;
    ENGINE_FIELD(int, BrakeStage3) = 1600;
    ENGINE_FIELD(int, ClutchStage0) = 0;
    ENGINE_FIELD(int, ClutchStage1) = 400;
    ENGINE_FIELD(int, ClutchStage2) = 1000;
    ENGINE_FIELD(int, ClutchStage3) = 1600;
    ENGINE_FIELD(int, N2oStage0) = 0;
    ENGINE_FIELD(int, N2oStage1) = 400;
    ENGINE_FIELD(int, N2oStage2) = 1000;
    ENGINE_FIELD(int, N2oStage3) = 1600;

    void onStart() override;
};

} // namespace tuning

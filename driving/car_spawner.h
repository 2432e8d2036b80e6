// driving/car_spawner.h — the driving scene's hand-over from the garage, and its pause panel.
//
// At start reads "CarSelected" and creates that car's template at the spawner's own position and
// rotation; the spawner keeps no reference to the car. An index outside ObjSelected spawns
// template 0 with one log line. Each frame PauseKeyCode toggles the pause panel; pausing changes
// nothing else: time keeps running and the car stays drivable while the panel is shown.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/key_code.h"

namespace driving {

class CarSpawner final : public engine::Component {
    ENGINE_COMPONENT(CarSpawner)

    ENGINE_FIELD(int, ObjToSpawn) = 0;                         // car index read at start
    ENGINE_FIELD(engine::Ref<engine::Transform>, SpawnPoint);  // replaced at start by the spawner's own transform
    ENGINE_FIELD(std::vector<engine::ObjectRef>, ObjSelected); // one car template per car, in the garage's car order
    ENGINE_FIELD(engine::KeyCode, PauseKeyCode) = engine::KeyCode::Escape;
    ENGINE_FIELD(bool, IsGamePaused) = false;
    ENGINE_FIELD(engine::ObjectRef, PauseUI); // the pause panel

    // Toggles the pause panel (also bound to the panel's buttons).
    void PauseTheGame();
    // Replaces the driving scene with `sceneName` at once.
    void Back(std::string sceneName);

    void onStart() override;
    void onFrame() override;
    void operations(engine::OperationVisitor& o) override;
};

} // namespace driving

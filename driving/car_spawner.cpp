#include "driving/car_spawner.h"

#include "engine/input/input.h"
#include "engine/save/save_store.h"
#include "progress/save_keys.h"

namespace driving {

namespace keys = progress::keys;

void CarSpawner::onStart() {
    ObjToSpawn = engine::saveStore().readInt(keys::kCarSelected, 0);
    SpawnPoint = &transform();

    const int count = static_cast<int>(ObjSelected.size());
    int index = ObjToSpawn;
    if (index < 0 || index >= count) {
        if (count == 0) {
            engine::logError("GARAGE: " + object().path() + " has no car templates; nothing to spawn");
            return;
        }
        // A car list shortened after the garage stored its index must still give the player a car.
        engine::logWarning("GARAGE: CarSelected " + std::to_string(ObjToSpawn) + " has no template (" +
                           std::to_string(count) + " cars); spawning car 0");
        index = 0;
    }
    const engine::SceneObject* carTemplate = ObjSelected[static_cast<size_t>(index)].get();
    if (!carTemplate) {
        engine::logError("GARAGE: car template " + std::to_string(index) + " no longer exists; nothing to spawn");
        return;
    }
    engine::instantiate(*carTemplate, SpawnPoint->position(), SpawnPoint->rotation());
}

void CarSpawner::onFrame() {
    if (engine::Input::getKeyDown(PauseKeyCode)) PauseTheGame();
}

void CarSpawner::PauseTheGame() {
    IsGamePaused = !IsGamePaused;
    if (engine::SceneObject* panel = PauseUI.get()) panel->setActive(IsGamePaused);
}

// The switch happens at the end of this frame, not inside the button handler: the spawner and the
// button it runs from belong to the scene being replaced.
void CarSpawner::Back(std::string sceneName) {
    engine::Scenes::load(sceneName);
}

void CarSpawner::operations(engine::OperationVisitor& o) {
    o("PauseTheGame", &CarSpawner::PauseTheGame);
    o("Back", &CarSpawner::Back);
}

} // namespace driving

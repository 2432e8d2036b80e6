#include "content/scenes/register_scenes.h"

#include <string>
#include <vector>

#include "content/car_catalogue.h"
#include "content/driving/car_templates.h"
#include "content/driving/suspension_car.h"
#include "content/sandbox/sandbox_components.h"
#include "content/scenes/sandbox_scene.h"
#include "content/scenes/test_track.h"
#include "content/scenes/tuning_scene.h"
#include "engine/core/scene.h"
#include "paint/paint_scene_parts.h"

namespace content {

void registerScenes() {
    // One template per catalogue car, in the garage's order; the last car is the one whose
    // suspension shows, built on the same plain car as the others.
    const std::vector<CarEntry>& cars = carCatalogue();
    for (size_t i = 0; i < cars.size(); ++i) {
        const DrivingCarDef def = drivingCarFor(static_cast<int>(i), cars[i]);
        if (i + 1 == cars.size())
            registerSuspensionCarTemplate(def);
        else
            registerCarTemplate(def);
    }
    engine::registerTemplate("Crate", sandbox::buildCrate);
    engine::registerTemplate("DecalEntity", paint::buildDecalEntity);

    engine::SceneRegistry::add(kTuningScene, [] { buildTuningScene(carCatalogue()); });
    engine::SceneRegistry::add(std::string(kTestTrackScene),
                               [] { buildTestTrack(static_cast<int>(carCatalogue().size())); });
    engine::SceneRegistry::add(kSandboxScene, buildSandboxScene);
}

} // namespace content

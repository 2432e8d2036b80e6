#include "content/scenes/register_scenes.h"

#include <string>

#include "content/car_catalogue.h"
#include "content/driving/car_templates.h"
#include "content/sandbox/sandbox_components.h"
#include "content/scenes/sandbox_scene.h"
#include "content/scenes/test_track.h"
#include "content/scenes/tuning_scene.h"
#include "engine/core/scene.h"
#include "paint/paint_scene_parts.h"

namespace content {

void registerScenes() {
    registerCarTemplates(carCatalogue());
    engine::registerTemplate("Crate", sandbox::buildCrate);
    engine::registerTemplate("DecalEntity", paint::buildDecalEntity);

    engine::SceneRegistry::add(kTuningScene, [] { buildTuningScene(carCatalogue()); });
    engine::SceneRegistry::add(std::string(kTestTrackScene),
                               [] { buildTestTrack(static_cast<int>(carCatalogue().size())); });
    engine::SceneRegistry::add(kSandboxScene, buildSandboxScene);
}

} // namespace content

// revline — the game's executable: registers the game's scenes and hands over to the engine.
#include "content/driving/register_driving_content.h"
#include "content/register_content.h"
#include "content/sandbox/sandbox_scene.h"
#include "engine/app/application.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = engine::app::parseCommandLine(argc, argv, "TuningScene", exitCode);
    if (!options) return exitCode;
    content::registerContent();
    content::registerDrivingContent(); // after the garage: it adds the Drive button to it
    sandbox::registerSandboxScene();
    return engine::app::runApplication(*options);
}

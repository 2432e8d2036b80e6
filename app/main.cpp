// revline — the game's executable: registers the game's scenes and hands over to the engine.
#include "content/scenes/register_scenes.h"
#include "engine/app/application.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = engine::app::parseCommandLine(argc, argv, "TuningScene", exitCode);
    if (!options) return exitCode;
    content::registerScenes();
    return engine::app::runApplication(*options);
}

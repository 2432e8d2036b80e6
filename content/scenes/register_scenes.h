// content/scenes/register_scenes.h — every scene and template of the game, registered once at start.
//
// Registration only names builders: templates are built on first use and scenes when loaded, each
// builder reading the catalogue then, so the order of the lines in registerScenes() carries no
// meaning and no scene is ever registered twice.
#pragma once

namespace content {

void registerScenes();

} // namespace content

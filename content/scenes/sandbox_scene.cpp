/*
 * Creates the sandbox's root objects and wires the blinker to its lamp.
 */
#include "content/scenes/sandbox_scene.h"

#include "content/sandbox/sandbox_components.h"

namespace content {

using engine::SceneObject;

void buildSandboxScene() {
    SceneObject::create("Spinner").addComponent<sandbox::Spinner>();
    SceneObject& blinker = SceneObject::create("Blinker");
    // A child of its own, because the blinker deactivates the whole lamp object; the object that
    // runs the routine stays active.
    SceneObject& lamp = SceneObject::create("Lamp", &blinker);
    blinker.addComponent<sandbox::Blinker>().Lamp = lamp;
    SceneObject::create("Clock").addComponent<sandbox::Clock>();
    SceneObject& spawner = SceneObject::create("Spawner");
    spawner.transform().setPosition({0, 0, 5});
    spawner.addComponent<sandbox::Spawner>();
    SceneObject::create("Player").setTag("Player");
}

} // namespace content

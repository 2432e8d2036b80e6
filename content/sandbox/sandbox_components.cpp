/*
 * Runs the sandbox behaviours that need more than one line in the header, and builds the crate
 * template that the spawner copies.
 */
#include "content/sandbox/sandbox_components.h"

using namespace engine;

namespace sandbox {

void Spinner::onFrame() { transform().rotate(Vector3{0, Speed * Time::deltaTime(), 0}); }

Routine Blinker::Blink() {
    for (;;) {
        co_await seconds(Interval);
        if (SceneObject* lamp = Lamp.get()) lamp->setActive(!lamp->active());
        // Counts every interval, even one where Lamp resolves to nothing.
        ++Blinks;
    }
}

void Spawner::Spawn() {
    SceneObject* crate = findTemplate("Crate");
    if (!crate) return;
    // Raised before the position is worked out, so the first copy lands one Spacing ahead, not on
    // the spawner.
    ++Spawned;
    const Vector3 at = transform().position() + transform().forward() * (Spacing * static_cast<float>(Spawned));
    SceneObject& copy = instantiate(*crate, at, transform().rotation());
    copy.setName("Crate" + std::to_string(Spawned));
    copy.getComponent<Crate>()->Number = Spawned;
    Last = copy;
}

void buildCrate(SceneObject& root) {
    root.setTag("Crate");
    SceneObject& lid = SceneObject::create("Lid", &root);
    lid.transform().setLocalPosition({0, 0.5f, 0});
    root.addComponent<Crate>().Lid = lid;
}

} // namespace sandbox

// content/sandbox/sandbox_components.h — the components of "Sandbox", a small scene the automation
// console and tests drive (content/scenes/sandbox_scene.h builds it).
//
//   Spinner   turns at `Speed` degrees per second about y            (per-frame update)
//   Blinker   a routine that switches its child "Lamp" every `Interval` seconds  (routines)
//   Clock     `Ticks` counts a timed call every second               (timed calls)
//   Spawner   `Spawn` copies the "Crate" template in front of it     (templates, tags)
//   Player    an object tagged "Player"
#pragma once

#include "engine/core/scene.h"

namespace sandbox {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
    ENGINE_FIELD(float, Speed) = 90; // degrees per second
    void onFrame() override;
    void Reverse() { Speed = -Speed; }
    void operations(engine::OperationVisitor& o) override { o("Reverse", &Spinner::Reverse); }
};

class Blinker : public engine::Component {
    ENGINE_COMPONENT(Blinker)
    ENGINE_FIELD(float, Interval) = 0.5f;
    ENGINE_FIELD(int, Blinks) = 0;
    ENGINE_FIELD(engine::ObjectRef, Lamp);
    void onStart() override { startRoutine(Blink()); }
    engine::Routine Blink();
};

class Clock : public engine::Component {
    ENGINE_COMPONENT(Clock)
    ENGINE_FIELD(int, Ticks) = 0;
    void onStart() override { callEvery("Tick", 1, 1); }
    void Tick() { ++Ticks; }
    void Reset() { Ticks = 0; }
    void operations(engine::OperationVisitor& o) override {
        o("Tick", &Clock::Tick);
        o("Reset", &Clock::Reset);
    }
};

// On the "Crate" template: Lid points into the template, so each copy's Lid is its own.
class Crate : public engine::Component {
    ENGINE_COMPONENT(Crate)
    ENGINE_FIELD(engine::ObjectRef, Lid);
    ENGINE_FIELD(int, Number) = 0;
};

class Spawner : public engine::Component {
    ENGINE_COMPONENT(Spawner)
    ENGINE_FIELD(float, Spacing) = 2;
    ENGINE_FIELD(int, Spawned) = 0;
    ENGINE_FIELD(engine::ObjectRef, Last);
    void Spawn();
    void SpawnLater(float delay) { callAfter("Spawn", delay); }
    void operations(engine::OperationVisitor& o) override {
        o("Spawn", &Spawner::Spawn);
        o("SpawnLater", &Spawner::SpawnLater);
    }
};

// The "Crate" template's contents.
void buildCrate(engine::SceneObject& root);

} // namespace sandbox

// content/scenes/sandbox_scene.h — "Sandbox", a small scene the automation console and tests drive.
//
//   Spinner   turns at `Speed` degrees per second about y            (per-frame update)
//   Blinker   a routine that switches its child "Lamp" every `Interval` seconds  (routines)
//   Clock     `Ticks` counts a timed call every second               (timed calls)
//   Spawner   `Spawn` copies the "Crate" template in front of it     (templates, tags)
//   Player    an object tagged "Player"
#pragma once

namespace content {

inline constexpr const char* kSandboxScene = "Sandbox";

void buildSandboxScene();

} // namespace content

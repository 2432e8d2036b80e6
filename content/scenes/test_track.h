// content/scenes/test_track.h — "TestTrack", the first driving scene.
//
//   Sun, Ground, Walls/*, Ramps/*, Obstacles/*   a flat 120 x 400 m slab walled in, with colliders
//   Spawner, PauseCanvas/PausePanel, Main Camera the driving scene's own parts
//                                                (driving/driving_scene_parts.h)
#pragma once

#include <string_view>

namespace content {

inline constexpr std::string_view kTestTrackScene = "TestTrack";

// Builds the scene into the current (fresh) scene; the spawner holds the car templates
// 0..carCount-1 (registered by registerScenes()).
void buildTestTrack(int carCount);

} // namespace content

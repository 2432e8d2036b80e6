// content/scenes/test_track.h — "TestTrack", the first driving scene.
//
//   Sun, Ground, Walls/*, Ramps/*, Obstacles/*   a flat 120 x 400 m slab walled in, with colliders
//   Spawner, PauseCanvas/PausePanel, CameraRig/Main Camera, HUD
//                                                the driving scene's own parts
//                                                (driving/driving_scene_parts.h)
//   RepairBay                                    a pad by the start: while the car is on it the
//                                                HUD shows "RepairBayPanel" (press R)
//   Ball, Goal/*, GoalZone                       a ball tagged "Jatuh" to push into the goal; the
//                                                HUD shows "GoalPanel" while it is in the net
#pragma once

#include <string_view>

namespace content {

inline constexpr std::string_view kTestTrackScene = "TestTrack";

// Builds the scene into the current (fresh) scene; the spawner holds the car templates
// 0..carCount-1 (registered by registerScenes()).
void buildTestTrack(int carCount);

} // namespace content

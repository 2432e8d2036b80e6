// content/driving/test_track.h — "TestTrack", the first driving scene.
//
//   Sun, Ground, Walls/*, Ramps/*, Obstacles/*   a flat 120 x 400 m slab walled in, with colliders
//   Spawner                                      CarSpawner with every car template, facing +z
//   Main Camera                                  FollowCamera on the car tagged "Player"
//   PauseCanvas/PausePanel                       hidden until Escape; Resume and Garage buttons
#pragma once

#include <string_view>

namespace content {

inline constexpr std::string_view kTestTrackScene = "TestTrack";
inline constexpr std::string_view kGarageScene = "TuningScene";

// Builds the scene into the current (fresh) scene; the car templates 0..carCount-1 must be
// registered.
void buildTestTrack(int carCount);

} // namespace content

// content/driving/car_assets.h — the generated meshes and sounds the driving cars share.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/mesh.h"

namespace content {

// One second of a low four-stroke rumble that loops without a click: every partial is a whole
// number of cycles per second. Pitch 1 is the sound at 100 km/h. Made once, then shared.
std::shared_ptr<engine::AudioClip> engineLoopClip();

// The crash clips of content/sound_synth, one per variant, made once then shared.
const std::vector<std::shared_ptr<engine::AudioClip>>& crashClips();

// A wheel: a closed cylinder about the x axis, `radius` and `width` in metres, normals and uv set.
std::shared_ptr<engine::Mesh> wheelMesh(float radius, float width, int sides = 20);

} // namespace content

// content/interface_sounds.h — the interface sounds generated at build time (content/sound_synth).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace content {

// "button", "purchase", "refusal", "repair", the fit sounds "fit1", "fit2", "fit3", and "spray". Decoded once
// per run; a missing file logs once in
// loadAudioClip and that sound stays silent (null).
std::shared_ptr<engine::AudioClip> interfaceSound(const std::string& name);

} // namespace content

// driving/crash_sound.h — a crash clip, and the camera's jolt, for everything that enters a trigger.
//
// Sits on an object with a trigger collider (the car's crash sensor). Every collider that enters
// the trigger, whatever it is, plays one of `crashs` picked at random on `source` (cutting off a
// crash still playing) and, with UseShake, starts the scene's CameraShake jolt from the speed the
// shake last sampled: radius Speed / 500 for Speed / 500 seconds at a rate of Speed / 50.
//
// With no clips or no source the crash stays silent and says so once, at the first crash; a scene
// with no CameraShake (no chase camera) simply has nothing to jolt.
#pragma once

#include <memory>
#include <vector>

#include "driving/camera_shake.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace driving {

class CrashSound final : public engine::Component {
    ENGINE_COMPONENT(CrashSound)

    ENGINE_FIELD(engine::Ref<engine::AudioSource>, source);                // empty: the one on this object, at start
    ENGINE_FIELD(std::vector<std::shared_ptr<engine::AudioClip>>, crashs); // at least one
    ENGINE_FIELD(bool, UseShake) = true;                                   // also jolt the camera
    ENGINE_FIELD(engine::Ref<CameraShake>, CamShake); // empty: the first CameraShake in the scene, at start

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool m_warnedNoClip = false;
    bool m_warnedNoSource = false;
};

} // namespace driving

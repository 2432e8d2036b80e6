#include "driving/crash_sound.h"

namespace driving {

void CrashSound::onStart() {
    if (!source) source = getComponent<engine::AudioSource>();
    // A shake wired by the scene stays; otherwise the scene's camera, which exists before any car
    // is spawned into it.
    if (UseShake && !CamShake) CamShake = engine::findObjectOfType<CameraShake>();
}

void CrashSound::onTriggerEnter(engine::Collider&) {
    engine::AudioSource* s = source.get();
    if (crashs.empty()) {
        if (!m_warnedNoClip)
            engine::logWarning("DRIVING: " + object().path() + " CrashSound has no crash clips; crashes stay silent");
        m_warnedNoClip = true;
    } else if (!s) {
        if (!m_warnedNoSource)
            engine::logWarning("DRIVING: " + object().path() + " CrashSound has no AudioSource; crashes stay silent");
        m_warnedNoSource = true;
    } else {
        s->clip = crashs[static_cast<size_t>(engine::Random::range(0, static_cast<int>(crashs.size())))];
        s->play();
    }

    // A scene without the chase camera (a showroom) has no shake to jolt; that is no fault.
    if (!UseShake) return;
    if (CameraShake* shake = CamShake.get())
        shake->startRoutine(shake->DoCollisionAnimation(shake->Speed / 500, shake->Speed / 50));
}

} // namespace driving

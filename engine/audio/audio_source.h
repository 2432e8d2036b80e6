// engine/audio/audio_source.h — plays clips for its object.
//
//   source.clip = BuySound;
//   source.play(); // from the beginning, cutting off whatever this source was playing
//
// volume, pitch and loop may change at any time (the car's engine sets its pitch every frame);
// they reach the backend at the end of the frame and whenever play(), isPlaying() or time() is
// called. A non-looping source stops by itself when its clip has played out: a clip of length L at
// pitch p lasts L / p seconds of real time, on the null backend as on a sound card. Disabling the
// source or deactivating its object stops it. Sounds are not positional: every source plays at
// full volume wherever its object is.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/audio_device.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)

    ENGINE_FIELD(std::shared_ptr<AudioClip>, clip);
    ENGINE_FIELD(bool, loop) = false;
    ENGINE_FIELD(float, volume) = 1; // 0..1, linear gain
    ENGINE_FIELD(float, pitch) = 1;  // speed and pitch together: 2 is an octave up at twice the speed; 0..10, 0 holds
    // plays `clip` when the source is created (and each time it is enabled again)
    ENGINE_FIELD(bool, playOnCreate) = false;

    AudioSource() = default;
    AudioSource(const AudioSource& other); // the settings; the copy is silent until played
    ~AudioSource() override;

    // Restarts `clip` from the beginning; without a clip it only stops. Refused with one log line
    // on a disabled source or inactive object.
    void play();
    void stop();
    bool isPlaying() const;
    float time() const; // seconds into the clip being played; 0 when not playing

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onLateFrame() override { applySettings(); }
    void onDestroy() override { release(); }

    void computedFields(FieldVisitor& v) {
        v.visit("isPlaying", property<&AudioSource::isPlaying>(*this));
        v.visit("time", property<&AudioSource::time>(*this));
    }
    void operations(OperationVisitor& o) override {
        o("play", &AudioSource::play);
        o("stop", &AudioSource::stop);
    }

private:
    audio::detail::VoiceParams wanted() const;
    // The voice on the current device, 0 when this source has none there (yet).
    audio::detail::VoiceId voice() const;
    void applySettings() const;
    void release();

    mutable audio::detail::VoiceId m_voice = 0;
    mutable uint64_t m_voiceGeneration = 0;
    mutable audio::detail::VoiceParams m_applied;
    mutable bool m_reportedBadValue = false;
    bool m_autoPlayed = false; // onEnable already played it for playOnCreate
};

} // namespace engine

/*
 * Plays a clip for its object through a voice on the current audio device. The voice is created at
 * the first successful play() and reused until the device changes or the source is released. Field
 * changes are pushed to it lazily by applySettings, which compares the wanted parameters with
 * those last sent.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

using audio::detail::device;
using audio::detail::deviceGeneration;
using audio::detail::VoiceId;
using audio::detail::VoiceParams;

namespace {
constexpr float kMaxPitch = 10;
}

// The voice members keep their defaults, so two sources never own, and later destroy, the same
// voice.
AudioSource::AudioSource(const AudioSource& other) : Component(other) {
    ENGINE_COPY_FIELDS(other);
}

AudioSource::~AudioSource() {
    release();
}

VoiceParams AudioSource::wanted() const {
    VoiceParams p;
    p.loop = loop;
    // NaN would pass through std::clamp, so it is caught first. A volume of 1.5 becomes 1, a pitch
    // of -1 becomes 0.
    p.gain = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    p.pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, kMaxPitch);
    // The flag limits this to one line per source, since wanted() can run every frame.
    if ((std::isnan(volume) || std::isnan(pitch)) && !m_reportedBadValue) {
        m_reportedBadValue = true;
        logError("AUDIO: " + object().path() + " AudioSource " + (std::isnan(volume) ? "volume" : "pitch") +
                 " is NaN; playing it " + (std::isnan(volume) ? "silent" : "at pitch 1"));
    }
    return p;
}

VoiceId AudioSource::voice() const {
    if (m_voiceGeneration != deviceGeneration()) {
        // Forgotten rather than destroyed: on the new device the same number may belong to another
        // source's voice.
        m_voice = 0; // the device it lived on is gone
        m_voiceGeneration = deviceGeneration();
    }
    return m_voice;
}

void AudioSource::applySettings() const {
    const VoiceId v = voice();
    if (!v) return;
    const VoiceParams p = wanted();
    if (p == m_applied) return;
    device().setParams(v, p);
    m_applied = p;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log("AUDIO: " + object().path() + " AudioSource is disabled or inactive; play ignored");
        return;
    }
    if (!clip) {
        stop();
        return;
    }
    if (!voice()) {
        m_voice = device().createVoice();
        // Without a voice the play is dropped, and the next play() tries again.
        if (!m_voice) return;
    }
    m_applied = wanted();
    device().play(m_voice, clip, m_applied);
}

void AudioSource::stop() {
    if (const VoiceId v = voice()) device().stop(v);
}

bool AudioSource::isPlaying() const {
    const VoiceId v = voice();
    if (!v) return false;
    // Pending changes go first, because pitch and loop decide whether the clip has already ended.
    applySettings();
    return device().isPlaying(v);
}

float AudioSource::time() const {
    const VoiceId v = voice();
    if (!v) return 0;
    applySettings();
    return device().time(v);
}

void AudioSource::onEnable() {
    if (!playOnCreate || !clip) return;
    play();
    // Keeps onStart from restarting a clip that is already under way.
    m_autoPlayed = true;
}

void AudioSource::onStart() {
    // A component added by hand outside a scene builder is created (and enabled) before its
    // fields are set: playOnCreate and the clip arrive afterwards, so it plays when it starts.
    if (playOnCreate && clip && !m_autoPlayed) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::release() {
    // Both onDestroy and the destructor come here; the zeroed id makes the second call do nothing.
    if (const VoiceId v = voice()) device().destroyVoice(v);
    m_voice = 0;
}

} // namespace engine

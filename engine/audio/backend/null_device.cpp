// The null backend: no sound, but every voice keeps the time it would have played, so a headless
// game sees sources finish exactly when they would be heard to finish.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/audio_device.h"
#include "engine/core/time.h"

namespace engine::audio::detail {

namespace {

// Sound plays in real time whatever the game's time scale: it follows the unscaled clock.
double now() {
    return Time::unscaledTime();
}

struct NullVoice {
    bool used = false;
    bool playing = false;
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    double offsetAtMark = 0; // clip seconds reached at `mark`
    double mark = 0;         // clock when offsetAtMark was taken
};

class NullDevice final : public AudioDevice {
public:
    Backend backend() const override { return Backend::Null; }

    VoiceId createVoice() override {
        size_t slot = 0;
        while (slot < m_voices.size() && m_voices[slot].used) ++slot;
        if (slot == m_voices.size()) m_voices.emplace_back();
        m_voices[slot] = NullVoice{};
        m_voices[slot].used = true;
        return static_cast<VoiceId>(slot + 1);
    }
    void destroyVoice(VoiceId id) override {
        if (NullVoice* v = find(id)) *v = NullVoice{};
    }
    void play(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override {
        NullVoice* v = find(id);
        if (!v) return;
        v->clip = std::move(clip);
        v->params = params;
        v->offsetAtMark = 0;
        v->mark = now();
        v->playing = v->clip && v->clip->frameCount() > 0;
    }
    void stop(VoiceId id) override {
        if (NullVoice* v = find(id)) v->playing = false;
    }
    void setParams(VoiceId id, const VoiceParams& params) override {
        NullVoice* v = find(id);
        if (!v) return;
        if (settle(*v)) {
            // Continue from where the old speed got to, wrapped into the clip for a loop.
            v->offsetAtMark = position(*v);
            v->mark = now();
        }
        v->params = params;
    }
    bool isPlaying(VoiceId id) override {
        NullVoice* v = find(id);
        return v && settle(*v);
    }
    float time(VoiceId id) override {
        NullVoice* v = find(id);
        return v && settle(*v) ? static_cast<float>(position(*v)) : 0.0f;
    }

private:
    NullVoice* find(VoiceId id) {
        if (id == 0 || id > m_voices.size() || !m_voices[id - 1].used) return nullptr;
        return &m_voices[id - 1];
    }
    static double unwrapped(const NullVoice& v) { return v.offsetAtMark + (now() - v.mark) * v.params.pitch; }
    static double position(const NullVoice& v) {
        const double length = v.clip->length();
        const double t = unwrapped(v);
        return v.params.loop ? std::fmod(t, length) : std::min(t, length);
    }
    // Ends a non-looping voice whose clip has played out; true while it still plays.
    static bool settle(NullVoice& v) {
        if (v.playing && !v.params.loop && unwrapped(v) >= v.clip->length()) v.playing = false;
        return v.playing;
    }

    std::vector<NullVoice> m_voices;
};

} // namespace

std::unique_ptr<AudioDevice> makeNullDevice() {
    return std::make_unique<NullDevice>();
}

} // namespace engine::audio::detail

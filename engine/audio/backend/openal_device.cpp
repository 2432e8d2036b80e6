// OpenAL Soft backend: one AL source per voice, one AL buffer per clip in use. The only file that
// sees AL types.
//
// Sources are 2D: relative to the listener at its position with no roll-off, so a mono clip comes
// out of every speaker alike, as the game's interface and engine sounds expect.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/audio_device.h"
#include "engine/core/log.h"

namespace engine::audio::detail {

namespace {

// Plays clips through OpenAL with two tables: voices, where an id is the slot index plus one, and
// sample buffers keyed by clip address and shared by voices playing the same clip. play() gets a
// buffer, attaches it to the voice's source and applies the parameters. OpenAL ends a non-looping
// source without telling anyone, so isPlaying(), time() and setParams() first call settle() to
// catch up. AL calls act on the current context, which finish() sets before it constructs the
// device.
constexpr float kMinPitch = 1e-4f; // AL_PITCH must be > 0; pitch 0 pauses instead

struct ALVoice {
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip; // keeps the buffer's clip alive while attached
    bool playing = false;                  // play() ran and neither stop() nor the end came
    bool heldByPitch = false;              // paused because the pitch is 0
};

// Remembers an uploaded clip without owning it: the weak pointer lets the clip die, and its expiry
// tells bufferFor() that the buffer can go.
struct BufferEntry {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
};

class OpenALDevice final : public AudioDevice {
public:
    OpenALDevice(ALCdevice* device, ALCcontext* context, bool loopback)
        : m_device(device), m_context(context), m_loopback(loopback) {
        // Asks the current context, so the constructor must run after alcMakeContextCurrent().
        m_float32 = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    }

    ~OpenALDevice() override {
        // The device replacing this one is already open and current: give its context back.
        ALCcontext* current = alcGetCurrentContext();
        // Source and buffer deletions go to the current context, so this device's own must be
        // current while its objects are deleted.
        alcMakeContextCurrent(m_context);
        for (ALVoice& v : m_voices)
            if (v.source) alDeleteSources(1, &v.source);
        // Sources go first: OpenAL refuses to delete a buffer that is still attached to one.
        for (auto& [key, entry] : m_buffers) alDeleteBuffers(1, &entry.buffer);
        // A context must not be current when it is destroyed. If no other device had taken over,
        // none is left current.
        alcMakeContextCurrent(current == m_context ? nullptr : current);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    Backend backend() const override { return Backend::OpenAL; }

    VoiceId createVoice() override {
        ALuint source = 0;
        // Clears any older error, so that the check below speaks for alGenSources() alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            if (!m_reportedFull) logError("AUDIO: OpenAL has no source left; further sounds stay silent");
            m_reportedFull = true;
            return 0;
        }
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        // Takes the lowest free slot, so ids are reused: with voices 1, 2 and 3, destroying 2
        // makes the next createVoice() return 2 again.
        size_t slot = 0;
        while (slot < m_voices.size() && m_voices[slot].source) ++slot;
        if (slot == m_voices.size()) m_voices.emplace_back();
        m_voices[slot] = ALVoice{};
        m_voices[slot].source = source;
        return static_cast<VoiceId>(slot + 1);
    }

    // Frees the slot and drops the voice's hold on its clip. The clip's buffer stays in m_buffers
    // until a later bufferFor() finds the clip expired.
    void destroyVoice(VoiceId id) override {
        ALVoice* v = find(id);
        if (!v) return;
        alSourceStop(v->source);
        alDeleteSources(1, &v->source);
        *v = ALVoice{};
    }

    void play(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override {
        ALVoice* v = find(id);
        if (!v) return;
        // Restart: rewinds to the start whatever the state, cutting off what played.
        alSourceStop(v->source);
        // OpenAL accepts a buffer change only on a source that is not playing or paused, hence the
        // stop before it. Detaching must come before the clip is released, because bufferFor()
        // below may then delete that clip's buffer.
        alSourcei(v->source, AL_BUFFER, 0);
        v->clip.reset();
        v->playing = false;
        // A null or empty clip still cuts off the old sound and leaves the voice not playing.
        if (!clip || clip->frameCount() == 0) return;
        const ALuint buffer = bufferFor(clip);
        if (!buffer) return;
        v->clip = std::move(clip);
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        // Set before apply(), which marks a voice as held only if it is playing.
        v->playing = true;
        apply(*v, params);
        // Started with pitch 0, the source stays unstarted at the beginning, and setParams()
        // starts it once the pitch rises.
        if (!v->heldByPitch) alSourcePlay(v->source);
    }

    // Leaves clip and buffer attached, so the buffer cannot be swept until the next play() or
    // destroyVoice() lets go of the clip.
    void stop(VoiceId id) override {
        ALVoice* v = find(id);
        if (!v) return;
        alSourceStop(v->source);
        v->playing = false;
        v->heldByPitch = false;
    }

    void setParams(VoiceId id, const VoiceParams& params) override {
        ALVoice* v = find(id);
        if (!v) return;
        const bool wasHeld = v->heldByPitch;
        // Must run before apply(). If a clip had ended unnoticed, a pitch of 0 would mark it as
        // held, settle() would go on reporting it as playing, and raising the pitch would start it
        // again.
        if (settle(*v)) {
            apply(*v, params);
            // Only for a voice that was held: alSourcePlay() resumes a paused source but rewinds
            // one that is already playing.
            if (wasHeld && !v->heldByPitch) alSourcePlay(v->source); // pitch back above 0
        } else {
            apply(*v, params);
        }
    }

    bool isPlaying(VoiceId id) override {
        ALVoice* v = find(id);
        return v && settle(*v);
    }

    float time(VoiceId id) override {
        ALVoice* v = find(id);
        // A held voice passes settle(), so its time stands still at the paused position instead of
        // dropping to 0.
        if (!v || !settle(*v)) return 0;
        ALfloat seconds = 0;
        alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    bool render(std::span<float> out) override {
        if (!m_loopback) return false;
        static auto renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!renderSamples) return false;
        // The loopback context is mono, so one float is one frame and out.size() can be passed as
        // the frame count.
        renderSamples(m_device, out.data(), static_cast<ALCsizei>(out.size()));
        return true;
    }

private:
    // Returns null for 0, ids out of range and destroyed voices. The pointer leads into m_voices
    // and must not be kept across createVoice(), which can reallocate the vector.
    ALVoice* find(VoiceId id) {
        if (id == 0 || id > m_voices.size() || !m_voices[id - 1].source) return nullptr;
        return &m_voices[id - 1];
    }

    void apply(ALVoice& v, const VoiceParams& p) {
        alSourcef(v.source, AL_GAIN, p.gain);
        alSourcef(v.source, AL_PITCH, std::max(p.pitch, kMinPitch));
        alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        const bool hold = p.pitch <= 0;
        // Pauses only on the change to a held state. For pitch 0 the source gets AL_PITCH 0.0001
        // and is paused, so it does not creep forward.
        if (hold && !v.heldByPitch && v.playing) alSourcePause(v.source);
        v.heldByPitch = hold && v.playing;
    }

    // The source stops by itself at the end of a non-looping clip; notice it here.
    bool settle(ALVoice& v) {
        // A held voice counts as playing without asking OpenAL, since one started at pitch 0 has
        // never been played and would look finished.
        if (!v.playing || v.heldByPitch) return v.playing;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            v.playing = false;
            // Detached before the clip is released, so that an expired clip's buffer is never
            // still in use by this source.
            alSourcei(v.source, AL_BUFFER, 0);
            v.clip.reset();
        }
        return v.playing;
    }

    // Returns the clip's buffer, uploading the samples on first use, or 0 if OpenAL refuses them.
    // Each call first sweeps out buffers of expired clips.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        // Buffers of clips nobody holds any more are not attached to a source (voices hold their
        // clip), so they can go; a new clip at a freed address must not find the old buffer.
        for (auto it = m_buffers.begin(); it != m_buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = m_buffers.erase(it);
            } else {
                ++it;
            }
        }
        if (auto it = m_buffers.find(clip.get()); it != m_buffers.end()) return it->second.buffer;

        const int channels = clip->channels();
        std::vector<float> downmix;
        // Points at the clip's own samples, so mono and stereo are uploaded without an extra copy.
        const std::vector<float>* samples = &clip->samples();
        int outChannels = channels;
        if (channels > 2) {
            // More than stereo has no common OpenAL format: fold to mono rather than refuse.
            downmix.resize(static_cast<size_t>(clip->frameCount()));
            for (size_t f = 0; f < downmix.size(); ++f) {
                float sum = 0;
                // Samples are interleaved: with 4 channels, frame 2 is samples 8 to 11. Dividing
                // by the channel count keeps the mix within the range of its inputs.
                for (int c = 0; c < channels; ++c) sum += clip->samples()[f * channels + c];
                downmix[f] = sum / static_cast<float>(channels);
            }
            samples = &downmix;
            outChannels = 1;
        }
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (m_float32) {
            alBufferData(buffer, outChannels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, samples->data(),
                         static_cast<ALsizei>(samples->size() * sizeof(float)), clip->frequency());
        } else {
            std::vector<int16_t> pcm(samples->size());
            // Without float support, samples are clamped before scaling so that loud ones do not
            // wrap around: 1.5 becomes 32767, 0.5 becomes 16384 and -1 becomes -32767.
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<int16_t>(std::lround(std::clamp((*samples)[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(buffer, outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
        }
        // Covers both generating and filling the buffer, as OpenAL keeps the first error until it
        // is read. A refused clip is not cached, so the next play() tries again.
        if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            logError("AUDIO: " + clip->name() + ": OpenAL refused the samples (error " + std::to_string(err) + ")");
            return 0;
        }
        m_buffers[clip.get()] = BufferEntry{clip, buffer};
        return buffer;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_loopback = false;
    bool m_float32 = false;
    bool m_reportedFull = false;
    std::vector<ALVoice> m_voices;
    std::map<const AudioClip*, BufferEntry> m_buffers;
};

// Takes over `device`: it is closed here on failure and owned by the returned object on success.
// The new context is left current.
std::unique_ptr<AudioDevice> finish(ALCdevice* device, const ALCint* attributes, bool loopback, std::string& error) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        // The error is read before the device is closed, while it can still be asked.
        error = "context creation failed (ALC error " + std::to_string(alcGetError(device)) + ")";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenALDevice>(device, context, loopback);
}

} // namespace

std::unique_ptr<AudioDevice> makeOpenALDevice(std::string& error, std::string& deviceName) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "OpenAL found no output device";
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    // Filled in before the context exists, so the name is set even if finish() then fails.
    deviceName = name ? name : "default";
    return finish(device, nullptr, false, error);
}

std::unique_ptr<AudioDevice> makeOpenALLoopbackDevice(int frequency, std::string& error) {
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    // Both functions belong to an extension and are looked up at run time; a null pointer means
    // this OpenAL lacks them.
    if (!openLoopback || !isSupported) {
        error = "ALC_SOFT_loopback is not available";
        return nullptr;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (!device) {
        error = "loopback device did not open";
        return nullptr;
    }
    if (isSupported(device, frequency, ALC_MONO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        alcCloseDevice(device);
        error = "mono float at " + std::to_string(frequency) + " Hz is not supported";
        return nullptr;
    }
    // Pairs of key and value, ended by 0. HRTF is turned off explicitly, so that the mix does not
    // depend on the user's OpenAL Soft settings.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    return finish(device, attributes, true, error);
}

} // namespace engine::audio::detail

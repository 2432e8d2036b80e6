// engine/audio/detail/audio_device.h — the backend interface AudioSource talks to. engine/audio and tests only.
//
// A voice is one backend player (an OpenAL source); an AudioSource owns at most one. Voices are
// numbered by the device; a number is meaningless once deviceGeneration() moved on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {
class AudioClip;
}

namespace engine::audio::detail {

using VoiceId = uint32_t; // 0 = none

// As applied: gain 0..1, pitch 0..10 (0 holds the sound where it is), already checked by the source.
struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual Backend backend() const = 0;
    // 0, after one log line, when the device has no voice left; the source then stays silent.
    virtual VoiceId createVoice() = 0;
    virtual void destroyVoice(VoiceId voice) = 0;
    // From the beginning of `clip`, cutting off whatever the voice played.
    virtual void play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    // Takes effect from now on; the position reached so far is kept.
    virtual void setParams(VoiceId voice, const VoiceParams& params) = 0;
    // False once a non-looping clip has played out, after stop(), or before any play().
    virtual bool isPlaying(VoiceId voice) = 0;
    virtual float time(VoiceId voice) = 0; // seconds into the clip; 0 when not playing
    // Loopback devices only: mixes the next out.size() frames into `out` (mono float). False otherwise.
    virtual bool render(std::span<float> out) { return false; }
};

AudioDevice& device();       // the current one: the null device until openDevice()
uint64_t deviceGeneration(); // changes whenever the device is replaced
void installDevice(std::unique_ptr<AudioDevice> device);

std::unique_ptr<AudioDevice> makeNullDevice();
// nullptr (the reason in `error`) when OpenAL Soft cannot open the default output device.
std::unique_ptr<AudioDevice> makeOpenALDevice(std::string& error, std::string& deviceName);
// OpenAL Soft's loopback device: mixes on request instead of to a sound card, mono float at
// `frequency`. For tests of the OpenAL path without a sound card.
std::unique_ptr<AudioDevice> makeOpenALLoopbackDevice(int frequency, std::string& error);

// Installs the loopback device as the current one; false after one log line when it cannot open.
bool openLoopbackDevice(int frequency = 48000);
// Mixes the next out.size() frames of the current (loopback) device into `out`.
bool renderLoopback(std::span<float> out);

} // namespace engine::audio::detail

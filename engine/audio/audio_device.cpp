/*
 * Owns the one audio device that all sources play through, and swaps it on request. Every swap
 * goes through installDevice, which also advances a generation number; sources compare it with
 * their own to notice that their voices are gone. A null device fills in whenever no other is
 * installed, so device() can always be dereferenced.
 */
#include "engine/audio/audio_device.h"

#include <string>

#include "engine/audio/detail/audio_device.h"
#include "engine/core/log.h"

namespace engine::audio {

namespace detail {

namespace {

struct DeviceState {
    std::unique_ptr<AudioDevice> device;
    // Starts at 1 while a source's stored generation starts at 0, so a new source begins out of
    // date.
    uint64_t generation = 1;
};

// Never destroyed: sources destroyed during program exit still find a device to release into.
DeviceState& state() {
    static DeviceState* s = new DeviceState{makeNullDevice()};
    return *s;
}

} // namespace

AudioDevice& device() {
    return *state().device;
}
uint64_t deviceGeneration() {
    return state().generation;
}

void installDevice(std::unique_ptr<AudioDevice> d) {
    DeviceState& s = state();
    ++s.generation;
    // Assigning destroys the previous device. A null argument is replaced here to keep the pointer
    // non-null.
    s.device = d ? std::move(d) : makeNullDevice();
}

bool openLoopbackDevice(int frequency) {
    std::string error;
    auto d = makeOpenALLoopbackDevice(frequency, error);
    // On failure the current device stays in place, whereas openDevice falls back to the null one.
    if (!d) {
        logError("AUDIO: loopback device failed: " + error);
        return false;
    }
    installDevice(std::move(d));
    return true;
}

bool renderLoopback(std::span<float> out) {
    return device().render(out);
}

} // namespace detail

Backend openDevice(Backend wanted) {
    if (wanted == Backend::OpenAL) {
        std::string error, name;
        if (auto d = detail::makeOpenALDevice(error, name)) {
            detail::installDevice(std::move(d));
            log("AUDIO: OpenAL Soft on \"" + name + "\"");
            return Backend::OpenAL;
        }
        // Also drops a device opened by an earlier call, so the returned Backend::Null matches
        // what is installed.
        detail::installDevice(detail::makeNullDevice());
        logWarning("AUDIO: no sound device (" + error + "); the game runs silent");
        return Backend::Null;
    }
    detail::installDevice(detail::makeNullDevice());
    log("AUDIO: null backend, no sound");
    return Backend::Null;
}

void closeDevice() {
    detail::installDevice(detail::makeNullDevice());
}

Backend currentBackend() {
    return detail::device().backend();
}

const char* backendName(Backend backend) {
    return backend == Backend::OpenAL ? "OpenAL" : "null";
}

} // namespace engine::audio

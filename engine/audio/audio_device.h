// engine/audio/audio_device.h — where sound goes, chosen once at start.
//
//   engine::audio::openDevice(headless ? Backend::Null : Backend::OpenAL);
//
// Until openDevice() is called the null backend is in use: sources keep time and stop when their
// clip has played out, and nothing is heard. That is what every test and `--headless` run gets.
// Main thread only.
#pragma once

namespace engine::audio {

enum class Backend { Null, OpenAL };

// Opens the backend and logs one "AUDIO: ..." line saying what is in use. OpenAL takes the
// default output device; when none opens (no sound card, no server), the game runs silent on the
// null backend. Returns the backend in use. Calling it again replaces the device: what played on
// the old one goes quiet, and sources pick up the new one at their next play().
Backend openDevice(Backend wanted);
// Releases the device (the application at quit); the null backend takes over.
void closeDevice();
Backend currentBackend();
const char* backendName(Backend backend);

} // namespace engine::audio

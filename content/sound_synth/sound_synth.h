// content/sound_synth/sound_synth.h — the game's generated sounds, made from oscillators and noise:
// the garage's interface sounds (written to files at build time) and the driving crashes.
//
// Every sound is a pure function of nothing: the same samples on every machine and build (the
// noise is our own seeded generator), so the generated files never change unless this code does.
// Mono, kRate frames per second, peaks below 0.9.
#pragma once

#include <string>
#include <vector>

namespace content::synth {

constexpr int kRate = 44100;

struct Sound {
    std::string name; // file stem: "button" -> button.wav
    std::vector<float> samples;
};

std::vector<float> buttonSound();   // a short soft click, ~0.09 s
std::vector<float> purchaseSound(); // two bright bell notes and a coin clink, ~0.6 s
std::vector<float> refusalSound();  // two falling buzzy tones, ~0.45 s
std::vector<float> repairSound();   // a ratchet of wrench clicks, then a rising chime, ~0.9 s
// The tuning shops' fit sounds, played in turn, so fitting parts one after another does not sound
// like one clip on repeat.
std::vector<float> fitRatchetSound(); // a speeding ratchet and a seating clunk, ~0.7 s
std::vector<float> fitImpactSound();  // two bursts of an impact wrench, ~0.6 s
std::vector<float> fitClunkSound();   // a part dropped into place, a bolt snapped home, ~0.5 s
std::vector<float> spraySound();    // a spray can shaken, then its hiss, ~0.85 s

// All the interface sounds, in a fixed order.
std::vector<Sound> allSounds();

// Crashes of the driving car, each ~0.7 to 1.1 s: a low body thump, a crunch of filtered noise,
// ringing sheet metal and a few bits of debris. Variants differ in pitch, weight and debris, so
// repeated crashes do not sound alike. A variant outside 0..kCrashVariants-1 wraps round.
constexpr int kCrashVariants = 3;
std::vector<float> crashSound(int variant);

} // namespace content::synth

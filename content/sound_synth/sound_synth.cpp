#include "content/sound_synth/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace content::synth {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

size_t frames(double seconds) {
    return static_cast<size_t>(seconds * kRate);
}

// xorshift32: the same noise everywhere, unlike std::rand or the standard distributions.
struct Noise {
    uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Attack in seconds, then exponential decay with the given time constant.
double envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A bell-like note: a sine with a quieter inharmonic partial that dies faster.
void addBell(std::vector<float>& out, double start, double hz, double gain, double decay) {
    for (size_t i = frames(start); i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate - start;
        const double body = std::sin(kTau * hz * t) * envelope(t, 0.004, decay);
        const double shimmer = 0.35 * std::sin(kTau * hz * 2.76 * t) * envelope(t, 0.002, decay * 0.4);
        out[i] += static_cast<float>(gain * (body + shimmer));
    }
}

// A buzzy tone: the first odd harmonics of a square wave, so it stays free of aliasing.
void addBuzz(std::vector<float>& out, double start, double length, double hz, double gain) {
    const size_t end = std::min(out.size(), frames(start + length));
    for (size_t i = frames(start); i < end; ++i) {
        const double t = static_cast<double>(i) / kRate - start;
        double v = 0;
        for (int k = 1; k <= 9; k += 2) v += std::sin(kTau * hz * k * t) / k;
        // Quick fade at both ends: no click where the tone starts or stops.
        const double edge = std::min({1.0, t / 0.01, (length - t) / 0.03});
        out[i] += static_cast<float>(gain * v * edge);
    }
}

// A filtered noise burst: the metal click of a ratchet or a coin.
void addClick(std::vector<float>& out, Noise& noise, double start, double gain, double decay, double brightness) {
    float low = 0;
    for (size_t i = frames(start); i < std::min(out.size(), frames(start + decay * 8)); ++i) {
        const double t = static_cast<double>(i) / kRate - start;
        const float n = noise.next();
        low += static_cast<float>(brightness) * (n - low); // one-pole low-pass
        out[i] += static_cast<float>(gain * envelope(t, 0.0005, decay)) * low;
    }
}

// Scales the sound so its loudest sample is `peak`, and fades the last 40 ms out: a bell still
// ringing at the cut would click.
std::vector<float> normalized(std::vector<float> s, float peak) {
    const size_t fade = std::min(s.size(), frames(0.04));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    float max = 0;
    for (float v : s) max = std::max(max, std::abs(v));
    if (max > 0)
        for (float& v : s) v *= peak / max;
    return s;
}

} // namespace

std::vector<float> buttonSound() {
    std::vector<float> s(frames(0.09));
    Noise noise{0x1234567u};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A pitch falling from 1800 to 900 Hz reads as a soft "tock": the phase integrates
        // 900 + 900 * exp(-t / 0.01).
        const double phase = kTau * (900 * t + 900 * 0.01 * (1 - std::exp(-t / 0.01)));
        s[i] = static_cast<float>(std::sin(phase) * envelope(t, 0.001, 0.018));
    }
    addClick(s, noise, 0, 0.3, 0.003, 0.6);
    return normalized(std::move(s), 0.6f);
}

std::vector<float> purchaseSound() {
    std::vector<float> s(frames(0.6));
    Noise noise{0xC0FFEEu};
    addClick(s, noise, 0.0, 0.5, 0.006, 0.9); // the coin
    addBell(s, 0.02, 1318.5, 0.5, 0.12);      // E6
    addBell(s, 0.11, 1975.5, 0.5, 0.18);      // B6
    return normalized(std::move(s), 0.8f);
}

std::vector<float> refusalSound() {
    std::vector<float> s(frames(0.45));
    addBuzz(s, 0.0, 0.16, 220.0, 0.5);
    addBuzz(s, 0.2, 0.24, 174.6, 0.5);
    return normalized(std::move(s), 0.7f);
}

std::vector<float> repairSound() {
    std::vector<float> s(frames(0.9));
    Noise noise{0xBADC0DEu};
    for (int k = 0; k < 7; ++k) addClick(s, noise, 0.01 + k * 0.07, 0.8, 0.004, 0.5); // ratchet
    addBell(s, 0.55, 880.0, 0.35, 0.1);
    addBell(s, 0.63, 1318.5, 0.35, 0.15);
    return normalized(std::move(s), 0.8f);
}

// A low thud: a falling sine with a noisy attack, the weight of a part meeting the body.
void addThud(std::vector<float>& out, Noise& noise, double start, double hz, double gain) {
    for (size_t i = frames(start); i < std::min(out.size(), frames(start + 0.25)); ++i) {
        const double t = static_cast<double>(i) / kRate - start;
        const double phase = kTau * (hz * t + hz * 0.3 * 0.02 * (1 - std::exp(-t / 0.02)));
        out[i] += static_cast<float>(gain * std::sin(phase) * envelope(t, 0.002, 0.05));
    }
    addClick(out, noise, start, gain * 0.6, 0.006, 0.35);
}

std::vector<float> fitRatchetSound() {
    std::vector<float> s(frames(0.7));
    Noise noise{0xF17001u};
    // Clicks closing up as the bolt runs free, then tightening.
    double t = 0.01;
    for (int k = 0; k < 9; ++k) {
        addClick(s, noise, t, 0.7, 0.003, 0.55);
        t += 0.075 - 0.005 * k;
    }
    addThud(s, noise, t + 0.03, 95, 0.9);
    return normalized(std::move(s), 0.8f);
}

std::vector<float> fitImpactSound() {
    std::vector<float> s(frames(0.6));
    Noise noise{0xF17002u};
    // An impact wrench hammers at about 30 blows a second: a rattle of clicks over a motor whine.
    for (double burst : {0.02, 0.3}) {
        const double length = burst < 0.1 ? 0.2 : 0.16;
        for (double t = burst; t < burst + length; t += 1.0 / 32) addClick(s, noise, t, 0.55, 0.004, 0.7);
        for (size_t i = frames(burst); i < std::min(s.size(), frames(burst + length)); ++i) {
            const double t = static_cast<double>(i) / kRate - burst;
            const double edge = std::min({1.0, t / 0.01, (length - t) / 0.02});
            s[i] += static_cast<float>(0.12 * edge * std::sin(kTau * (620 + 180 * t / length) * t));
        }
    }
    return normalized(std::move(s), 0.75f);
}

std::vector<float> fitClunkSound() {
    std::vector<float> s(frames(0.5));
    Noise noise{0xF17003u};
    addThud(s, noise, 0.0, 80, 1.0);
    addClick(s, noise, 0.17, 0.8, 0.002, 0.8); // the bolt snapping home
    addBell(s, 0.2, 2349.3, 0.12, 0.05);       // and its small ring
    return normalized(std::move(s), 0.8f);
}

std::vector<float> crashSound(int variant) {
    struct Crash {
        double length;  // seconds
        double thumpHz; // the body's low thud, before its pitch drop
        double thumpGain;
        double crunchGain; // the tearing noise
        double crunchDecay;
        double metalHz[3]; // sheet-metal modes: inharmonic, so they ring rather than sing
        double metalGain;
        int debris; // small bits landing after the hit
        uint32_t seed;
    };
    constexpr Crash kCrashes[kCrashVariants] = {
        {0.9, 70, 0.9, 0.8, 0.12, {410, 1130, 2270}, 0.22, 5, 0xC4A5Bu}, // a square hit
        {1.1, 52, 1.0, 1.0, 0.2, {318, 871, 1984}, 0.28, 8, 0xBE11Eu},   // a heavy one
        {0.7, 92, 0.6, 0.6, 0.07, {562, 1466, 2953}, 0.18, 3, 0x5C12Au}, // a glancing scrape
    };
    const Crash& k = kCrashes[((variant % kCrashVariants) + kCrashVariants) % kCrashVariants];
    std::vector<float> s(frames(k.length));
    Noise noise{k.seed};

    float low = 0, grain = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The thump's pitch falls from 2.5x to 1x in a few tens of milliseconds, as a struck panel's
        // does; the phase integrates f(t) = hz (1 + 1.5 exp(-t / 0.03)).
        const double phase = kTau * k.thumpHz * (t + 1.5 * 0.03 * (1 - std::exp(-t / 0.03)));
        double v = k.thumpGain * std::sin(phase) * envelope(t, 0.002, 0.09);
        // The crunch darkens as it dies (the low-pass closes) and crackles: its loudness jumps to a
        // new random level every few milliseconds.
        if (i % static_cast<size_t>(kRate / 220) == 0) grain = 0.35f + 0.65f * std::abs(noise.next());
        const float brightness = static_cast<float>(0.1 + 0.6 * std::exp(-t / 0.15));
        low += brightness * (noise.next() - low);
        v += k.crunchGain * envelope(t, 0.001, k.crunchDecay) * low * grain;
        s[i] += static_cast<float>(v);
    }
    for (int m = 0; m < 3; ++m) addBell(s, 0.003 * m, k.metalHz[m], k.metalGain / (1 + 0.4 * m), 0.16 + 0.05 * m);
    // Debris: ever quieter clicks, spread over the tail.
    for (int d = 0; d < k.debris; ++d) {
        const double at = 0.14 + (k.length - 0.3) * (d + 0.5 * (1 + noise.next())) / k.debris;
        addClick(s, noise, at, 0.35 * std::pow(0.8, d), 0.003, 0.7);
    }
    return normalized(std::move(s), 0.85f);
}

std::vector<float> spraySound() {
    std::vector<float> s(frames(0.85));
    Noise noise{0x5EA5EEDu};
    // The can shaken: two rattles of the ball inside.
    addClick(s, noise, 0.0, 0.7, 0.006, 0.7);
    addClick(s, noise, 0.09, 0.6, 0.006, 0.7);
    // Then the hiss: bright noise (a first difference of noise leans to the highs), swelling in
    // and dying away.
    float last = 0;
    for (size_t i = frames(0.2); i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate - 0.2;
        const float n = noise.next();
        const float bright = n - 0.7f * last;
        last = n;
        const double swell = std::min(1.0, t / 0.05) * std::exp(-t / 0.35);
        s[i] += static_cast<float>(0.35 * swell) * bright;
    }
    return normalized(std::move(s), 0.7f);
}

std::vector<Sound> allSounds() {
    return {{"button", buttonSound()},
            {"purchase", purchaseSound()},
            {"refusal", refusalSound()},
            {"repair", repairSound()},
            {"fit1", fitRatchetSound()},
            {"fit2", fitImpactSound()},
            {"fit3", fitClunkSound()},
            {"spray", spraySound()}};
}

} // namespace content::synth

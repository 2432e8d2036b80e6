/*
 * Builds the strings under which garage and track progress is kept in the save store. The key
 * functions join a car index, car name or track number with fixed words, some taken from the
 * lookup functions at the top, and touch no store; only readFlag and writeFlag do. The spellings
 * are the save format, so changing one makes values already saved under it unreachable. Keys that
 * hold a car name break when the car is renamed, and keys that hold an index point at another car
 * when the roster is reordered.
 */
#include "garage/save_keys.h"

#include "engine/core/assert.h"
#include "engine/save/save_store.h"

namespace garage::keys {

namespace {

std::string number(int n) { return std::to_string(n); }

// Reserves the full length first, so the two appends need no further allocation. The result owns
// its characters, so callers may pass views of temporaries such as number(car).
std::string joined(std::string_view a, std::string_view b) {
    std::string key;
    key.reserve(a.size() + b.size());
    key.append(a).append(b);
    return key;
}

// The switch has no default, so compilers that check enum switches can point out a category added
// without a name.
std::string_view bodyKitName(BodyKit c) {
    switch (c) {
    case BodyKit::FrontBumper: return "FrontBumper";
    case BodyKit::RearBumper: return "RearBumper";
    case BodyKit::SideSkirt: return "SideSkirt";
    case BodyKit::Hood: return "Hood";
    case BodyKit::Roof: return "Roof";
    case BodyKit::Spoiler: return "Spoiler";
    case BodyKit::Wheels: return "Wheels";
    }
    // Reached only by a value outside the enumerators. If the assert lets the run go on, the front
    // bumper's name is used.
    ENGINE_ASSERT(false && "BodyKit value outside the seven categories");
    return "FrontBumper";
}

// The fitted-index keys name the wheels in the singular.
std::string_view bodyKitSelectedName(BodyKit c) { return c == BodyKit::Wheels ? "Wheel" : bodyKitName(c); }

std::string_view performanceName(Performance c) {
    switch (c) {
    case Performance::Engine: return "Engine";
    case Performance::Turbo: return "Turbo";
    case Performance::Brake: return "Brake";
    case Performance::Clutch: return "Clutch";
    // The stored word differs from the enumerator: stage 1 of a car named Coupe is
    // "Coupe_N2OUnlocked_1".
    case Performance::Nitrous: return "N2O";
    }
    ENGINE_ASSERT(false && "Performance value outside the five categories");
    return "Engine";
}

// These names bring their own leading underscore, so stance() joins them without a separator:
// "Coupe_FrontCamber".
std::string_view stanceName(Stance s) {
    switch (s) {
    case Stance::FrontCamber: return "_FrontCamber";
    case Stance::BackCamber: return "_BackCamber";
    case Stance::FrontOffset: return "_FrontOffset";
    case Stance::BackOffset: return "_BackOffset";
    case Stance::FrontHeight: return "_FrontHeight";
    case Stance::BackHeight: return "_BackHeight";
    }
    ENGINE_ASSERT(false && "Stance value outside the six stance keys");
    return "_FrontCamber";
}

std::string_view paintName(Paint p) {
    switch (p) {
    case Paint::RedMat: return "RedMat";
    case Paint::GreenMat: return "GreenMat";
    case Paint::BlueMat: return "BlueMat";
    case Paint::GlossMat: return "GlossMat";
    case Paint::MetalMat: return "MetalMat";
    case Paint::GlassR: return "GlassR";
    case Paint::GlassG: return "GlassG";
    case Paint::GlassB: return "GlassB";
    case Paint::GlassA: return "GlassA";
    // From here the wheel, neon and smoke names begin in lower case, unlike their enumerators;
    // PulseSpeed does not. Car 2 gives "2wheel1R".
    case Paint::Wheel1R: return "wheel1R";
    case Paint::Wheel1G: return "wheel1G";
    case Paint::Wheel1B: return "wheel1B";
    case Paint::NeonR: return "neonR";
    case Paint::NeonG: return "neonG";
    case Paint::NeonB: return "neonB";
    case Paint::PulseSpeed: return "PulseSpeed";
    case Paint::SmokeR: return "smokeR";
    case Paint::SmokeG: return "smokeG";
    case Paint::SmokeB: return "smokeB";
    }
    ENGINE_ASSERT(false && "Paint value outside the paint channels");
    return "RedMat";
}

} // namespace

// A key that was never written reads as 0, and flagSet decides whether the number counts as set.
bool readFlag(const engine::SaveStore& store, std::string_view key) { return flagSet(store.readInt(key, 0)); }

void writeFlag(engine::SaveStore& store, std::string_view key) { store.writeInt(key, 1); }

std::string carUnlocked(int car) { return joined(number(car), "CarUnlocked"); }

// Uses the car's name and the plural wheel word, as in "Coupe_Wheels_1", while partSelected uses
// the index and the singular, as in "0WheelSelected".
std::string partOwned(std::string_view carName, BodyKit category, int part) {
    std::string key(carName);
    key.append("_").append(bodyKitName(category)).append("_").append(number(part));
    return key;
}

std::string partSelected(int car, BodyKit category) {
    return number(car).append(bodyKitSelectedName(category)).append("Selected");
}

// No underscore stands between category and flag word: "Coupe_EngineUnlocked_2", and for the
// clutch "Coupe_ClutchUnloked_2".
std::string stageUnlocked(std::string_view carName, Performance category, int stage) {
    // The clutch flag was always spelt "Unloked"; saves hold it that way.
    std::string_view unlocked = category == Performance::Clutch ? "Unloked_" : "Unlocked_";
    std::string key(carName);
    key.append("_").append(performanceName(category)).append(unlocked).append(number(stage));
    return key;
}

// The trailing underscore belongs to the key although nothing follows it: "0_TurboLevelSelected_".
std::string stageSelected(int car, Performance category) {
    return number(car).append("_").append(performanceName(category)).append("LevelSelected_");
}

std::string engineStats(std::string_view carName) { return joined(carName, "_EngineStats"); }
std::string turboStats(std::string_view carName) { return joined(carName, "_TurboStats"); }
std::string brakeStats(std::string_view carName) { return joined(carName, "_BrakeStats"); }

std::string stance(std::string_view carName, Stance value) { return joined(carName, stanceName(value)); }

std::string paint(int car, Paint channel) { return joined(number(car), paintName(channel)); }

// GlassA and the three Wheel1 channels share the 1.0 return. A channel added to the enum gets 0
// unless it is listed here.
float paintDefault(Paint channel) {
    switch (channel) {
    case Paint::GlossMat: return 0.95f;
    case Paint::GlassA:
    case Paint::Wheel1R:
    case Paint::Wheel1G:
    case Paint::Wheel1B: return 1.0f;
    default: return 0.0f;
    }
}

// The three keys from here on put the number last, as in "Plate3" and "Plate_Text3"; the other
// index keys begin with it.
std::string plate(int car) { return joined("Plate", number(car)); }
std::string plateText(int car) { return joined("Plate_Text", number(car)); }
std::string windShieldDecal(int car) { return joined("WindShield_Decal", number(car)); }

std::string livery(int car) { return joined(number(car), "Livery"); }

std::string life(std::string_view carName) { return joined(carName, "_Life"); }
// Track keys begin with the track number, as car keys do with the car index; only the word after
// it keeps "1TrackUnlocked" apart from "1CarUnlocked".
std::string trackUnlocked(int track) { return joined(number(track), "TrackUnlocked"); }
std::string trackScore(int track) { return joined(number(track), "TrackScore"); }

} // namespace garage::keys

/*
 * Builds save key texts from a car or track index or a car name, a literal and sometimes a part or
 * stage number, and reads and writes int flags. Enumerators pick their literals by position
 * through nameOf(), so each table must keep its enum's order. The CarIdentity overloads forward
 * the index or the name to the builders above them, which leaves each text spelled in one place.
 * Nothing here keeps state.
 */
#include "progress/save_keys.h"

#include <array>

#include "engine/core/assert.h"
#include "engine/save/save_store.h"

namespace progress::keys {

namespace {

// Literal parts by enumerator, in declaration order.
constexpr std::array<std::string_view, 7> kBodyKitNames = {"FrontBumper", "RearBumper", "SideSkirt", "Hood",
                                                           "Roof",        "Spoiler",    "Wheels"};
// The fitted-index keys name the wheels in the singular.
constexpr std::array<std::string_view, 7> kBodyKitSelectedNames = {"FrontBumper", "RearBumper", "SideSkirt", "Hood",
                                                                   "Roof",        "Spoiler",    "Wheel"};
// The last literal differs from its enumerator: Nitrous is stored as "N2O".
constexpr std::array<std::string_view, 5> kPerformanceNames = {"Engine", "Turbo", "Brake", "Clutch", "N2O"};
// These carry their own leading underscore, so stance() joins them to the name without a
// separator.
constexpr std::array<std::string_view, 6> kStanceNames = {"_FrontCamber", "_BackCamber",  "_FrontOffset",
                                                          "_BackOffset",  "_FrontHeight", "_BackHeight"};
// The wheel, neon and smoke literals start in lower case, unlike their enumerators; keys compare
// exactly, so the case must stay.
constexpr std::array<std::string_view, 19> kPaintNames = {
    "RedMat",  "GreenMat", "BlueMat", "GlossMat", "MetalMat", "GlassR",     "GlassG", "GlassB", "GlassA", "wheel1R",
    "wheel1G", "wheel1B",  "neonR",   "neonG",    "neonB",    "PulseSpeed", "smokeR", "smokeG", "smokeB"};
// Only sizes are compared here: two swapped entries would still compile and send values to each
// other's keys.
static_assert(kBodyKitNames.size() == kBodyKitCategoryCount);
static_assert(kPerformanceNames.size() == kPerformanceCategoryCount);
// The last enumerator plus one serves as the count: SmokeB is 18 and the table holds 19. A channel
// inserted before it fails to build until its literal is added.
static_assert(static_cast<size_t>(Paint::SmokeB) + 1 == kPaintNames.size());
static_assert(static_cast<size_t>(Stance::BackHeight) + 1 == kStanceNames.size());

// The cast to an unsigned type turns a negative value into a huge one, so the single test i < N
// covers both ends.
template <class Enum, size_t N> std::string_view nameOf(const std::array<std::string_view, N>& names, Enum value) {
    const auto i = static_cast<size_t>(value);
    ENGINE_ASSERT(i < N && "enumerator outside its key table: cast from a bad int?");
    // Where execution continues past the assert, a bad value falls back to entry 0 and the read
    // stays inside the table.
    return names[i < N ? i : 0];
}

std::string joined(std::string_view a, std::string_view b) {
    std::string key;
    key.reserve(a.size() + b.size());
    key.append(a).append(b);
    return key;
}

} // namespace

bool readFlag(const engine::SaveStore& store, std::string_view key) {
    return flagSet(store.readInt(key, 0));
}

void writeFlag(engine::SaveStore& store, std::string_view key) {
    store.writeInt(key, 1);
}

// The to_string temporary lives until joined() has returned, and joined() copies the characters,
// so no view outlives its text.
std::string carUnlocked(int car) {
    return joined(std::to_string(car), "CarUnlocked");
}

// The part number is appended as given, without a range check: "Alpha", Hood, 2 gives
// "Alpha_Hood_2".
std::string partOwned(std::string_view carName, BodyKit category, int part) {
    std::string key(carName);
    key.append("_").append(nameOf(kBodyKitNames, category)).append("_").append(std::to_string(part));
    return key;
}

// Needs the singular table: with the other one the wheels would look under "0WheelsSelected" and
// miss the saved index.
std::string partSelected(int car, BodyKit category) {
    return std::to_string(car).append(nameOf(kBodyKitSelectedNames, category)).append("Selected");
}

std::string stageUnlocked(std::string_view carName, Performance category, int stage) {
    // The clutch flag was always spelt "Unloked"; saves hold it that way.
    const std::string_view unlocked = category == Performance::Clutch ? "Unloked_" : "Unlocked_";
    // The underscore before the number comes with `unlocked`: "Alpha", Turbo, 3 gives
    // "Alpha_TurboUnlocked_3".
    std::string key(carName);
    key.append("_").append(nameOf(kPerformanceNames, category)).append(unlocked).append(std::to_string(stage));
    return key;
}

// Unlike partSelected(), an underscore follows the index: car 1 with Nitrous gives
// "1_N2OLevelSelected_".
std::string stageSelected(int car, Performance category) {
    return std::to_string(car).append("_").append(nameOf(kPerformanceNames, category)).append("LevelSelected_");
}

std::string engineStats(std::string_view carName) {
    return joined(carName, "_EngineStats");
}
std::string turboStats(std::string_view carName) {
    return joined(carName, "_TurboStats");
}
std::string brakeStats(std::string_view carName) {
    return joined(carName, "_BrakeStats");
}

std::string stance(std::string_view carName, Stance value) {
    return joined(carName, nameOf(kStanceNames, value));
}

// No separator is needed, since the index ends where the letters start: cars 1 and 11 give
// "1neonB" and "11neonB".
std::string paint(int car, Paint channel) {
    return joined(std::to_string(car), nameOf(kPaintNames, channel));
}

float paintDefault(Paint channel) {
    switch (channel) {
    case Paint::GlossMat:
        return 0.95f;
    case Paint::GlassA:
    case Paint::Wheel1R:
    case Paint::Wheel1G:
    case Paint::Wheel1B:
        return 1.0f;
    // A channel added to the enum lands here and reads as 0 unless it gets its own case.
    default:
        return 0.0f;
    }
}

std::string plate(int car) {
    return joined("Plate", std::to_string(car));
}
std::string plateText(int car) {
    return joined("Plate_Text", std::to_string(car));
}
std::string windShieldDecal(int car) {
    return joined("WindShield_Decal", std::to_string(car));
}

std::string livery(int car) {
    return joined(std::to_string(car), "Livery");
}

std::string life(std::string_view carName) {
    return joined(carName, "_Life");
}
// Same shape as carUnlocked(); only the literal keeps track 2 apart from car 2.
std::string trackUnlocked(int track) {
    return joined(std::to_string(track), "TrackUnlocked");
}
std::string trackScore(int track) {
    return joined(std::to_string(track), "TrackScore");
}

// ---- By car identity ----

std::string carUnlocked(const CarIdentity& car) {
    // The argument is an int, so this picks the index overload and does not call itself.
    return carUnlocked(car.index);
}
std::string partOwned(const CarIdentity& car, BodyKit category, int part) {
    return partOwned(car.name, category, part);
}
std::string partSelected(const CarIdentity& car, BodyKit category) {
    return partSelected(car.index, category);
}
std::string stageUnlocked(const CarIdentity& car, Performance category, int stage) {
    return stageUnlocked(car.name, category, stage);
}
std::string stageSelected(const CarIdentity& car, Performance category) {
    return stageSelected(car.index, category);
}
std::string engineStats(const CarIdentity& car) {
    return engineStats(car.name);
}
std::string turboStats(const CarIdentity& car) {
    return turboStats(car.name);
}
std::string brakeStats(const CarIdentity& car) {
    return brakeStats(car.name);
}
std::string stance(const CarIdentity& car, Stance value) {
    return stance(car.name, value);
}
std::string paint(const CarIdentity& car, Paint channel) {
    return paint(car.index, channel);
}
std::string plate(const CarIdentity& car) {
    return plate(car.index);
}
std::string plateText(const CarIdentity& car) {
    return plateText(car.index);
}
std::string windShieldDecal(const CarIdentity& car) {
    return windShieldDecal(car.index);
}
std::string livery(const CarIdentity& car) {
    return livery(car.index);
}
// Cars 0 and 3 both named "Alpha" share "Alpha_Life" here, while livery() keeps them apart as
// "0Livery" and "3Livery".
std::string life(const CarIdentity& car) {
    return life(car.name);
}

} // namespace progress::keys

// progress/save_keys.h — every SaveStore key the game reads or writes, and how per-car keys are built.
//
// The key texts are the save file's format: a build that changes one loses the player's progress.
// Components never concatenate a key themselves; they ask here.
//
//   int money = progress::readMoney(engine::saveStore());                          // "Money"
//   bool owned = keys::readFlag(engine::saveStore(), keys::carUnlocked(3));        // "3CarUnlocked"
//   store.writeInt(keys::partSelected(car, keys::BodyKit::Hood), HoodSelected);     // "0HoodSelected"
//   store.readFloat(keys::life(CarName), keys::kLifeIntact);                        // "Alpha_Life"
//   store.readFloat(keys::life(progress::CarIdentity{0, "Alpha"}), keys::kLifeIntact); // "Alpha_Life"
//
// Two families of per-car keys coexist on purpose: ownership flags, performance stats, stance and
// condition are keyed by the car's designer-set name (`carName`); fitted indices, colours, plate,
// livery and the rest by the car index (`car`, decimal, no leading zeros). Renaming a car in a shop's
// list therefore orphans its purchases but keeps its fitted selections. Given a CarIdentity
// (car_identity.h), the overloads at the end pick the right half themselves.
//
// A flag is an int that counts as set only when it equals exactly 1 (a stored 2 is not set); flags
// are written as 1 and never written back to 0. Only the cheat console's erase removes keys.
#pragma once

#include <string>
#include <string_view>

#include "progress/car_identity.h"

namespace engine {
class SaveStore;
}

namespace progress::keys {

// ---- Flags ----

constexpr bool flagSet(int stored) {
    return stored == 1;
}
// Reads `key` with default 0 and applies flagSet().
bool readFlag(const engine::SaveStore& store, std::string_view key);
// Writes 1, the only value a flag is ever given.
void writeFlag(engine::SaveStore& store, std::string_view key);

// ---- Garage ----

// int, the one shared balance. Read it with progress::readMoney (progress/money.h): every reader
// defaults to the same start balance, kStartMoney (50000), so a fresh store shows one amount in the
// garage, the repair shop and the money code alike. Only the garage selector reads with its own
// StartMoney field, whose default is that same kStartMoney.
inline constexpr std::string_view kMoney = "Money";
// int, the committed car index; default 0. The only hand-over from the garage to the driving scene.
inline constexpr std::string_view kCarSelected = "CarSelected";
// int flag: car `car` owned. "3CarUnlocked".
std::string carUnlocked(int car);

// ---- Body kit ----

// Category order 0..6. Part index 0 of every category is the stock part: never bought, always owned.
enum class BodyKit { FrontBumper, RearBumper, SideSkirt, Hood, Roof, Spoiler, Wheels };
inline constexpr int kBodyKitCategoryCount = 7;

// int flag: part `part` of `category` owned, by the body-kit shop's CarName. "Alpha_FrontBumper_1".
std::string partOwned(std::string_view carName, BodyKit category, int part);
// int, fitted part index; default 0. "0FrontBumperSelected"; the wheels are "0WheelSelected".
std::string partSelected(int car, BodyKit category);

// ---- Performance ----

// Category order 0..4. Stage 0 is the stock stage and always counts as owned.
enum class Performance { Engine, Turbo, Brake, Clutch, Nitrous };
inline constexpr int kPerformanceCategoryCount = 5;

// int flag: stage owned, by the performance shop's CarName. "Alpha_EngineUnlocked_2"; the clutch keeps
// its historical spelling "Alpha_ClutchUnloked_2", the nitrous is "Alpha_N2OUnlocked_2".
std::string stageUnlocked(std::string_view carName, Performance category, int stage);
// int, fitted stage; default 0. Ends in an underscore: "2_EngineLevelSelected_".
std::string stageSelected(int car, Performance category);
// float stats written when a stage is fitted; the default is the garage car's current stat.
std::string engineStats(std::string_view carName); // horse power, "Alpha_EngineStats"
std::string turboStats(std::string_view carName);  // torque (turbo, clutch and nitrous), "Alpha_TurboStats"
std::string brakeStats(std::string_view carName);  // brake torque, "Alpha_BrakeStats"

// ---- Wheel stance ----

// float, default 0 (camber in degrees, offset and height in local units), by the stance tuning's name.
enum class Stance { FrontCamber, BackCamber, FrontOffset, BackOffset, FrontHeight, BackHeight };
std::string stance(std::string_view carName, Stance value); // "Alpha_FrontCamber"

// ---- Paint, glass, wheels, neon, smoke ----

// float channels of car `car`, all written together by the paint shop's confirm.
// clang-format off
enum class Paint {
    RedMat, GreenMat, BlueMat, GlossMat, MetalMat,
    GlassR, GlassG, GlassB, GlassA,
    Wheel1R, Wheel1G, Wheel1B, // "wheel1R" ...
    NeonR, NeonG, NeonB,       // "neonR" ...
    PulseSpeed,                // the neon pulse is applied only when above 0
    SmokeR, SmokeG, SmokeB,    // "smokeR" ...: written, never read
};
// clang-format on
std::string paint(int car, Paint channel); // "0RedMat", "2wheel1G"
// What a reader supplies: 0.95 for GlossMat, 1 for GlassA and the wheel channels, 0 for the rest
// (the smoke channels are never read; 0 for them).
float paintDefault(Paint channel);

// The three plate and decal keys put the literal first.
std::string plate(int car);           // int, plate texture index, default 0: "Plate0"
std::string plateText(int car);       // string, default kPlateTextDefault: "Plate_Text0"
std::string windShieldDecal(int car); // int, decal index, 0 = none: "WindShield_Decal0"
inline constexpr std::string_view kPlateTextDefault = "ZUK";

// ---- Livery ----

// int, default 0: a built-in livery index, or kPaintedLiveryFirst + slot for a painted slot.
std::string livery(int car); // "0Livery"
inline constexpr int kPaintedLiveryFirst = 99;
inline constexpr int kPaintedLiverySlots = 6; // values 99..104

// ---- Options ----

inline constexpr std::string_view kResolution = "Resolution"; // int: 0 640x480, 1 800x600, 2 1280x720; default 0
inline constexpr std::string_view kDPIfactor = "DPIfactor";   // float resolution scale, default 1
inline constexpr std::string_view kQuality = "Quality";       // int 0 Fastest .. 4 Fantastic, default 0
inline constexpr std::string_view kFullScreen = "FullScreen"; // int, 1 full screen, 0 windowed; default 0
inline constexpr std::string_view kBloom = "Bloom";           // int, 1 on, 0 off; default 0
// int, 1 on, 0 off; default 1. Traction control on the driven wheels, read when a car starts in a
// driving scene.
inline constexpr std::string_view kTractionControl = "TractionControl";
inline constexpr int kTractionControlDefault = 1;
inline constexpr std::string_view kPLayerName = "PLayerName"; // string, default kPLayerNameDefault
inline constexpr std::string_view kPLayerNameDefault = " ";   // one space

// ---- Music ----

inline constexpr std::string_view kMusicVolume = "MusicVolume"; // float, default 1
inline constexpr std::string_view kTuningIndex = "TuningIndex"; // int, garage song index, default 0
inline constexpr std::string_view kRaceIndex = "RaceIndex";     // int, race song index, default 0

// ---- Repair and tracks ----

// float condition by the repair shop's CarName, default kLifeIntact: "Alpha_Life".
std::string life(std::string_view carName);
inline constexpr float kLifeIntact = 100.0f;
std::string trackUnlocked(int track); // int flag: "2TrackUnlocked"
std::string trackScore(int track);    // int best score, default 0, written by nothing: "2TrackScore"

// ---- By car identity ----

// The per-car keys above from a car's identity: each takes the half its family is keyed by, so a
// caller holding both cannot give a name-keyed flag the index, or the other way round.
std::string carUnlocked(const CarIdentity& car);                                    // by index
std::string partOwned(const CarIdentity& car, BodyKit category, int part);          // by name
std::string partSelected(const CarIdentity& car, BodyKit category);                 // by index
std::string stageUnlocked(const CarIdentity& car, Performance category, int stage); // by name
std::string stageSelected(const CarIdentity& car, Performance category);            // by index
std::string engineStats(const CarIdentity& car);                                    // by name
std::string turboStats(const CarIdentity& car);                                     // by name
std::string brakeStats(const CarIdentity& car);                                     // by name
std::string stance(const CarIdentity& car, Stance value);                           // by name
std::string paint(const CarIdentity& car, Paint channel);                           // by index
std::string plate(const CarIdentity& car);                                          // by index
std::string plateText(const CarIdentity& car);                                      // by index
std::string windShieldDecal(const CarIdentity& car);                                // by index
std::string livery(const CarIdentity& car);                                         // by index
std::string life(const CarIdentity& car);                                           // by name

} // namespace progress::keys

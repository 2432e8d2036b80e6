// content/tuning_catalogue.h — what the garage's body-kit and performance shops sell for each car:
// the kit designs with their prices, and the performance stages with their prices and stats.
//
// The catalogue is content/data/tuning.json, one entry per car of cars.json, in the same order:
//
//   { "cars": [ { "name": "Kestrel GT",
//                 "bodyKit": { "frontBumpers": [ {"style": 0, "price": 0}, {"style": 1, "price": 800}, ... ],
//                              "rearBumpers": [...], "sideSkirts": [...], "hoods": [...], "roofs": [...],
//                              "spoilers": [...], "wheels": [...] },
//                 "performance": { "engine":  [ {"price": 0, "hp": 0}, {"price": 2500, "hp": 15}, ... ],
//                                  "turbo":   [ {"price": 0, "nm": 0}, ... ],
//                                  "brake":   [ {"price": 0, "brakeNm": 0}, ... ],
//                                  "clutch":  [ {"price": 0, "nm": 0}, ... ],
//                                  "nitrous": [ {"price": 0, "nm": 0}, ... ] } }, ... ] }
//
// The list order of each category is the part or stage index the save keys hold: append, never
// reorder. Refused as a whole, with one "CONTENT: ..." line, and replaced by builtInTuning() when the
// file cannot be read, is not JSON, or:
//   - its cars are not the car catalogue's, by name and in order;
//   - a category is missing or empty, or entry 0 (the stock part or stage) has a price or a stat;
//   - a price is not a whole number >= 0, or a style is outside 0..kBodyKitStyles-1;
//   - a performance category does not hold exactly kStagesPerCategory stages, or a stage's stat is
//     not above the stage before it (the driving scene applies stages 1..3, each stronger, and the
//     garage's stat bars must rank them the same way).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/body_kit_models.h"
#include "content/car_catalogue.h"

namespace content {

inline constexpr int kWheelCategory = 6;         // after the six body categories, as in the save keys
inline constexpr int kPerformanceCategories = 5; // engine, turbo, brake, clutch, nitrous
inline constexpr int kStagesPerCategory = 4;     // stock and the three the performance loader applies

struct KitPart {
    int style = 0; // which design of the category (body_kit_models.h); for wheels, the rim design
    int price = 0;
};

struct Stage {
    int price = 0;
    float value = 0; // engine: horse power added; turbo, clutch, nitrous: torque; brake: brake torque
};

struct CarTuning {
    std::string name;
    std::array<std::vector<KitPart>, kBodyKitCategories + 1> kit;  // front bumper .. spoiler, wheels
    std::array<std::vector<Stage>, kPerformanceCategories> stages; // engine, turbo, brake, clutch, nitrous

    // The designs of each body category, for addBodyKitParts().
    KitStyles bodyStyles() const;
    std::vector<int> wheelStyles() const;
};

std::filesystem::path tuningCatalogueFile();

// nullopt with one "CONTENT: <source>: <reason>" line when refused (see above).
[[nodiscard]] std::optional<std::vector<CarTuning>> parseTuningCatalogue(std::string_view json, std::string_view source,
                                                                         const std::vector<CarEntry>& cars);
[[nodiscard]] std::optional<std::vector<CarTuning>> loadTuningCatalogue(const std::filesystem::path& file,
                                                                        const std::vector<CarEntry>& cars);

// Every design in every category, priced from the car's own price and staged from its own stats: what
// the shipped file holds for the shipped cars, and what any car gets when the file is refused.
CarTuning builtInTuning(const CarEntry& car);

// The shipped file for `cars`, or the built-in tuning of each after its log line.
std::vector<CarTuning> tuningCatalogue(const std::vector<CarEntry>& cars);

} // namespace content

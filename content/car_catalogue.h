// content/car_catalogue.h — the cars the garage sells: names, prices and base stats.
//
// The catalogue is content/data/cars.json, read when a scene is built:
//
//   { "cars": [ { "name": "Kestrel GT", "price": 20000, "horsePower": 180, "torque": 240,
//                 "brakeTorque": 1500, "topSpeed": 205, "paint": [0.85, 0.12, 0.10],
//                 "repairPrices": [800, 2000, 4500] }, ... ] }
//
// The list order is the car index, which every per-car save key contains: append new cars, never
// reorder. "paint" is optional (white); the rest is required. A file that cannot be read or holds a
// bad entry is refused as a whole with one "CONTENT: ..." line, and the built-in roster stands in, so
// the garage always opens.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace content {

struct CarEntry {
    std::string name;
    int price = 0;        // money, >= 0
    float horsePower = 0; // garage stat bars; >= 0
    float torque = 0;
    float brakeTorque = 0;
    float topSpeed = 0; // km/h
    engine::Color paint = engine::Color::white();
    std::array<int, 3> repairPrices{}; // per damage level 0 light, 1 medium, 2 heavy
};

// The file this build ships, by absolute path (the game runs inside the player's data directory).
std::filesystem::path carCatalogueFile();

// nullopt with one "CONTENT: <file>: <reason>" line for a missing, unparsable or invalid file.
[[nodiscard]] std::optional<std::vector<CarEntry>> loadCarCatalogue(const std::filesystem::path& file);
// Text form of the same, for tests and tools; `source` names it in the log line.
[[nodiscard]] std::optional<std::vector<CarEntry>> parseCarCatalogue(std::string_view json, std::string_view source);

// Four cars built into the program, used when the file is refused.
std::vector<CarEntry> builtInCarCatalogue();

// The shipped file, or the built-in roster after its log line.
std::vector<CarEntry> carCatalogue();

} // namespace content

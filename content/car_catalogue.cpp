// The only file that parses JSON: nlohmann-json is slow to compile, so it stays here.
#include "content/car_catalogue.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "progress/car_identity.h"

namespace content {

namespace {

using nlohmann::json;

// Reasons name the entry and the field, so a designer finds the typo without a debugger.
struct Reader {
    // Holds the first failure only; empty while nothing has gone wrong.
    std::string error;

    // Records the reason and returns false, so a check can report and leave in one return
    // statement. Later reasons are dropped in favour of the first.
    bool fail(std::string reason) {
        if (error.empty()) error = std::move(reason);
        return false;
    }

    // Refuses instead of converting: 20000.0 is a floating-point value to the parser and fails, as
    // does a negative number. `out` is written only on success.
    bool readInt(const json& car, const char* field, const std::string& where, int& out) {
        auto it = car.find(field);
        if (it == car.end()) return fail(where + ": \"" + field + "\" is missing");
        if (!it->is_number_integer()) return fail(where + ": \"" + field + "\" is not a whole number");
        // The value is taken as 64 bits and range-checked before narrowing, so 3000000000 is
        // reported rather than wrapped into a wrong int.
        const auto v = it->get<long long>();
        if (v < 0 || v > std::numeric_limits<int>::max())
            return fail(where + ": \"" + field + "\" " + std::to_string(v) + " is outside 0.." +
                        std::to_string(std::numeric_limits<int>::max()));
        out = static_cast<int>(v);
        return true;
    }

    // Unlike readInt this takes whole and fractional numbers alike, so 180 and 180.5 both pass.
    bool readStat(const json& car, const char* field, const std::string& where, float& out) {
        auto it = car.find(field);
        if (it == car.end()) return fail(where + ": \"" + field + "\" is missing");
        if (!it->is_number()) return fail(where + ": \"" + field + "\" is not a number");
        const double v = it->get<double>();
        if (!std::isfinite(v) || v < 0 || v > 1e6) return fail(where + ": \"" + field + "\" is outside 0..1e6");
        out = static_cast<float>(v);
        return true;
    }

    // Fills `out` field by field and stops at the first bad one, so after a false return the entry
    // may be half filled and must be thrown away.
    bool readCar(const json& car, size_t index, CarEntry& out) {
        std::string where = "car " + std::to_string(index);
        if (!car.is_object()) return fail(where + " is not an object");
        auto name = car.find("name");
        if (name == car.end() || !name->is_string() || name->get<std::string>().empty())
            return fail(where + ": \"name\" must be a non-empty string");
        // The name is read first so that the reasons below can carry it, as in "car 0 (Kestrel
        // GT): ...".
        out.name = name->get<std::string>();
        where += " (" + out.name + ")";
        // The || chain stops at the first field that fails, and that reader has already stored the
        // reason.
        if (!readInt(car, "price", where, out.price) || !readStat(car, "horsePower", where, out.horsePower) ||
            !readStat(car, "torque", where, out.torque) || !readStat(car, "brakeTorque", where, out.brakeTorque) ||
            !readStat(car, "topSpeed", where, out.topSpeed))
            return false;

        auto repair = car.find("repairPrices");
        if (repair == car.end() || !repair->is_array() || repair->size() != 3)
            return fail(where + ": \"repairPrices\" must list three prices (light, medium, heavy damage)");
        for (size_t level = 0; level < 3; ++level) {
            const json& p = (*repair)[level];
            // The type is tested before get, which throws on a value that is not a number.
            if (!p.is_number_integer() || p.get<long long>() < 0 ||
                p.get<long long>() > std::numeric_limits<int>::max())
                return fail(where + ": repair price " + std::to_string(level) + " is not a whole number >= 0");
            out.repairPrices[level] = static_cast<int>(p.get<long long>());
        }

        auto paint = car.find("paint");
        // An absent paint keeps the entry's default white; one that is present but malformed, null
        // included, refuses the car.
        if (paint != car.end()) {
            if (!paint->is_array() || paint->size() != 3)
                return fail(where + ": \"paint\" must be [r, g, b] with channels 0..1");
            float rgb[3];
            for (size_t i = 0; i < 3; ++i) {
                const json& c = (*paint)[i];
                if (!c.is_number() || !(c.get<double>() >= 0 && c.get<double>() <= 1))
                    return fail(where + ": \"paint\" must be [r, g, b] with channels 0..1");
                rgb[i] = static_cast<float>(c.get<double>());
            }
            // Alpha is fixed at 1, as the file has no channel for it.
            out.paint = {rgb[0], rgb[1], rgb[2], 1};
        }
        return true;
    }
};

void refuse(std::string_view source, std::string_view reason) {
    engine::logError("CONTENT: " + std::string(source) + ": " + std::string(reason) + "; using the built-in cars");
}

} // namespace

std::filesystem::path carCatalogueFile() {
    return std::filesystem::path(REVLINE_CONTENT_DIR) / "data" / "cars.json";
}

std::optional<std::vector<CarEntry>> parseCarCatalogue(std::string_view text, std::string_view source) {
    // With exceptions off, a syntax error comes back as a discarded value, which must be tested
    // before anything else is read from it.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        refuse(source, "not valid JSON");
        return std::nullopt;
    }
    // For a document that is not an object `cars` is only a placeholder; the is_object test below
    // comes first, so it is not looked at.
    auto cars = doc.is_object() ? doc.find("cars") : doc.end();
    if (!doc.is_object() || cars == doc.end() || !cars->is_array() || cars->empty()) {
        refuse(source, "expected an object with a non-empty \"cars\" list");
        return std::nullopt;
    }
    Reader reader;
    // Sized up front so that each car is read in place: position i in the file stays position i in
    // the result, which is the car index.
    std::vector<CarEntry> entries(cars->size());
    for (size_t i = 0; i < cars->size(); ++i) {
        if (!reader.readCar((*cars)[i], i, entries[i])) {
            refuse(source, reader.error);
            return std::nullopt;
        }
    }
    // Two cars of one name would share every name-keyed purchase and condition in the save file.
    std::vector<std::string> names;
    for (const CarEntry& car : entries) names.push_back(car.name);
    // The roster may report several problems; the first is logged, keeping to one line per
    // refusal.
    if (const std::vector<std::string> problems = progress::CarRoster(names).problems(); !problems.empty()) {
        refuse(source, problems.front());
        return std::nullopt;
    }
    return entries;
}

std::optional<std::vector<CarEntry>> loadCarCatalogue(const std::filesystem::path& file) {
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        refuse(file.string(), "cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseCarCatalogue(text.str(), file.string());
}

// The initialisers are positional, so they depend on the field order of CarEntry: name, price,
// horsePower, torque, brakeTorque, topSpeed, paint, repairPrices.
std::vector<CarEntry> builtInCarCatalogue() {
    // The same roster the shipped file holds, so a broken file changes nothing the player owns.
    return {
        {"Kestrel GT", 20000, 180, 240, 1500, 205, {0.85f, 0.12f, 0.10f, 1}, {800, 2000, 4500}},
        {"Marlin RS", 35000, 260, 330, 1800, 232, {0.10f, 0.35f, 0.85f, 1}, {1200, 3000, 6500}},
        {"Vortex 8", 60000, 390, 470, 2300, 268, {0.95f, 0.75f, 0.10f, 1}, {2000, 5000, 11000}},
        {"Halcyon V12", 95000, 560, 640, 2900, 312, {0.15f, 0.70f, 0.30f, 1}, {3500, 8000, 17000}},
    };
}

// Nothing is cached: each call reads and checks the file again, and logs again if it is refused.
std::vector<CarEntry> carCatalogue() {
    if (auto cars = loadCarCatalogue(carCatalogueFile())) return *std::move(cars);
    return builtInCarCatalogue();
}

} // namespace content

// The tuning catalogue's parser: with car_catalogue.cpp the only files that parse JSON (nlohmann-json
// is slow to compile, so it stays in few files).
#include "content/tuning_catalogue.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace content {

namespace {

using nlohmann::json;

// Indexed by category and used both to look up the list and to word the errors. The order must
// match CarTuning::kit, with "wheels" last at kWheelCategory.
constexpr const char* kKitKeys[kBodyKitCategories + 1] = {"frontBumpers", "rearBumpers", "sideSkirts", "hoods",
                                                          "roofs",        "spoilers",    "wheels"};
constexpr const char* kStageKeys[kPerformanceCategories] = {"engine", "turbo", "brake", "clutch", "nitrous"};
// Parallel to kStageKeys: entry c names the stat that a stage of category c carries. Turbo, clutch
// and nitrous all read "nm", while brake reads "brakeNm".
constexpr const char* kStatKeys[kPerformanceCategories] = {"hp", "nm", "brakeNm", "nm", "nm"};

// Reasons name the car, the category and the entry, so a designer finds the typo without a debugger.
struct Reader {
    std::string error;

    bool fail(std::string reason) {
        if (error.empty()) error = std::move(reason);
        return false;
    }

    // Accepts only numbers written as integers: 800 passes, 800.0 does not. The value is held as
    // long long until the range test, so 3000000000 is refused as out of range instead of being
    // cut down to an int.
    bool readWhole(const json& o, const char* field, const std::string& where, int lo, int hi, int& out) {
        auto it = o.find(field);
        if (it == o.end()) return fail(where + ": \"" + field + "\" is missing");
        if (!it->is_number_integer()) return fail(where + ": \"" + field + "\" is not a whole number");
        const auto v = it->get<long long>();
        if (v < lo || v > hi)
            return fail(where + ": \"" + field + "\" " + std::to_string(v) + " is outside " + std::to_string(lo) +
                        ".." + std::to_string(hi));
        out = static_cast<int>(v);
        return true;
    }

    // The returned pointer leads into the parsed document, so it is good only while that document
    // lives. Callers need test only for null, because the reason is already recorded.
    const json* list(const json& parent, const char* key, const std::string& where) {
        auto it = parent.find(key);
        if (it == parent.end() || !it->is_array() || it->empty()) {
            fail(where + ": \"" + key + "\" must be a non-empty list");
            return nullptr;
        }
        return &*it;
    }

    bool readKit(const json& kit, int category, const std::string& car, std::vector<KitPart>& out) {
        const std::string where = car + " " + kKitKeys[category];
        const json* entries = list(kit, kKitKeys[category], car);
        if (!entries) return false;
        const int styles = category == kWheelCategory ? kWheelDesigns : kBodyKitStyles;
        for (size_t i = 0; i < entries->size(); ++i) {
            const json& e = (*entries)[i];
            const std::string at = where + " " + std::to_string(i);
            if (!e.is_object()) return fail(at + " is not an object");
            KitPart part;
            if (!readWhole(e, "style", at, 0, styles - 1, part.style) ||
                !readWhole(e, "price", at, 0, std::numeric_limits<int>::max(), part.price))
                return false;
            if (i == 0 && part.price != 0) return fail(at + ": the stock part is free; its price must be 0");
            out.push_back(part);
        }
        return true;
    }

    bool readStages(const json& performance, int category, const std::string& car, std::vector<Stage>& out) {
        const std::string where = car + " " + kStageKeys[category];
        const json* entries = list(performance, kStageKeys[category], car);
        if (!entries) return false;
        if (entries->size() != kStagesPerCategory)
            return fail(where + " holds " + std::to_string(entries->size()) + " stages; it must hold " +
                        std::to_string(kStagesPerCategory) + " (stock and the three the road applies)");
        for (size_t s = 0; s < entries->size(); ++s) {
            const json& e = (*entries)[s];
            const std::string at = where + " stage " + std::to_string(s);
            if (!e.is_object()) return fail(at + " is not an object");
            Stage stage;
            if (!readWhole(e, "price", at, 0, std::numeric_limits<int>::max(), stage.price)) return false;
            auto stat = e.find(kStatKeys[category]);
            if (stat == e.end() || !stat->is_number() || !std::isfinite(stat->get<double>()) ||
                stat->get<double>() < 0 || stat->get<double>() > 1e6)
                return fail(at + ": \"" + kStatKeys[category] + "\" must be a number in 0..1e6");
            stage.value = static_cast<float>(stat->get<double>());
            if (s == 0 && (stage.price != 0 || stage.value != 0))
                return fail(at + ": the stock stage is free and adds nothing; its price and stat must be 0");
            // out starts empty and gains one stage per pass, so back() is stage s - 1; the s > 0
            // test keeps it off an empty list. Equal stats are refused too: 15 after 15 fails.
            if (s > 0 && stage.value <= out.back().value)
                return fail(at + ": its stat must be above stage " + std::to_string(s - 1) + "'s");
            out.push_back(stage);
        }
        return true;
    }

    // Fills out as it goes and stops at the first fault, so after false it may be half filled and
    // must be dropped, as parseTuningCatalogue does.
    bool readCar(const json& car, size_t index, const CarEntry& expected, CarTuning& out) {
        const std::string where = "car " + std::to_string(index);
        if (!car.is_object()) return fail(where + " is not an object");
        auto name = car.find("name");
        if (name == car.end() || !name->is_string()) return fail(where + ": \"name\" must be a string");
        out.name = name->get<std::string>();
        // The name is compared before any part is read, so a swapped car is reported as such;
        // later reasons can then use the name instead of the index.
        if (out.name != expected.name)
            return fail(where + " is \"" + out.name + "\", but car " + std::to_string(index) +
                        " of the car catalogue is \"" + expected.name + "\"");
        auto kit = car.find("bodyKit");
        if (kit == car.end() || !kit->is_object()) return fail(out.name + ": \"bodyKit\" must be an object");
        for (int c = 0; c <= kBodyKitCategories; ++c)
            if (!readKit(*kit, c, out.name, out.kit[static_cast<size_t>(c)])) return false;
        auto performance = car.find("performance");
        if (performance == car.end() || !performance->is_object())
            return fail(out.name + ": \"performance\" must be an object");
        for (int c = 0; c < kPerformanceCategories; ++c)
            if (!readStages(*performance, c, out.name, out.stages[static_cast<size_t>(c)])) return false;
        return true;
    }
};

void refuse(std::string_view source, std::string_view reason) {
    engine::logError("CONTENT: " + std::string(source) + ": " + std::string(reason) + "; using the built-in tuning");
}

// Prices and stats read better in round numbers; double and floor(x + 0.5) so every build rounds alike.
int roundTo(double value, int step) {
    // Rounds to the nearest multiple of step, halves upwards. With step 50, 1130 gives floor(22.6
    // + 0.5) = 23 and so 1150; 1125 gives 1150 as well.
    return static_cast<int>(std::floor(value / step + 0.5)) * step;
}

} // namespace

// Copies the styles in part order, duplicates included, so a part index finds the same design here
// as in kit. The wheels are left out; wheelStyles() returns them.
KitStyles CarTuning::bodyStyles() const {
    KitStyles styles;
    for (int c = 0; c < kBodyKitCategories; ++c)
        for (const KitPart& p : kit[static_cast<size_t>(c)]) styles[static_cast<size_t>(c)].push_back(p.style);
    return styles;
}

std::vector<int> CarTuning::wheelStyles() const {
    std::vector<int> styles;
    for (const KitPart& p : kit[kWheelCategory]) styles.push_back(p.style);
    return styles;
}

std::filesystem::path tuningCatalogueFile() {
    return std::filesystem::path(REVLINE_CONTENT_DIR) / "data" / "tuning.json";
}

std::optional<std::vector<CarTuning>> parseTuningCatalogue(std::string_view text, std::string_view source,
                                                           const std::vector<CarEntry>& cars) {
    // With exceptions off, bad text yields a discarded value, which is tested next. doc owns
    // everything that list and the reader point into, so it has to stay alive until the loop ends.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        refuse(source, "not valid JSON");
        return std::nullopt;
    }
    auto list = doc.is_object() ? doc.find("cars") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        refuse(source, "expected an object with a \"cars\" list");
        return std::nullopt;
    }
    // The loop below indexes both lists with one i, so the counts must agree first. An empty list
    // for an empty catalogue passes and returns an empty vector, not nullopt.
    if (list->size() != cars.size()) {
        refuse(source,
               "lists " + std::to_string(list->size()) + " cars; the car catalogue has " + std::to_string(cars.size()));
        return std::nullopt;
    }
    Reader reader;
    std::vector<CarTuning> entries(cars.size());
    for (size_t i = 0; i < cars.size(); ++i) {
        if (!reader.readCar((*list)[i], i, cars[i], entries[i])) {
            refuse(source, reader.error);
            return std::nullopt;
        }
    }
    return entries;
}

std::optional<std::vector<CarTuning>> loadTuningCatalogue(const std::filesystem::path& file,
                                                          const std::vector<CarEntry>& cars) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        refuse(file.string(), "cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which the parser then refuses as invalid JSON.
    text << in.rdbuf();
    return parseTuningCatalogue(text.str(), file.string(), cars);
}

CarTuning builtInTuning(const CarEntry& car) {
    // Parts cost more on dearer cars; stages add a share of the car's own stat, so each stage is a
    // step up on every car and the strongest stays within the garage's bars.
    constexpr int kKitPrices[kBodyKitCategories + 1][kBodyKitStyles] = {
        {0, 800, 1600, 2800}, {0, 800, 1600, 2800}, {0, 600, 1200, 2100}, {0, 900, 1700, 3000},
        {0, 500, 1100, 1900}, {0, 700, 1500, 3200}, {0, 1000, 2000, 3500}};
    // Rows follow the category order of CarTuning::stages and columns the stage number. Column 0
    // must stay 0 in every table here, since a stock entry is free and adds nothing.
    constexpr int kStagePrices[kPerformanceCategories][kStagesPerCategory] = {{0, 2500, 6000, 12000},
                                                                              {0, 3000, 7000, 14000},
                                                                              {0, 1500, 3500, 7000},
                                                                              {0, 1200, 2800, 5500},
                                                                              {0, 4000, 9000, 18000}};
    constexpr double kStageShares[kPerformanceCategories][kStagesPerCategory] = {{0, 0.08, 0.18, 0.35},
                                                                                 {0, 0.10, 0.22, 0.40},
                                                                                 {0, 0.10, 0.20, 0.35},
                                                                                 {0, 0.04, 0.08, 0.14},
                                                                                 {0, 0.12, 0.25, 0.45}};
    // Both scales are 1 for a car priced 20000. At 40000 kit parts cost double and stages one and
    // a half times; at 0 every kit part is free, while stages still cost half.
    const double kitScale = car.price / 20000.0;
    const double stageScale = 0.5 + car.price / 40000.0;
    // In category order, so that stats[c] pairs with kStageShares[c]: the engine adds to power,
    // the brake to brake torque, the other three to torque.
    const double stats[kPerformanceCategories] = {car.horsePower, car.torque, car.brakeTorque, car.torque, car.torque};

    CarTuning t;
    t.name = car.name;
    // Style s is put at index s, so design and part index are equal here. At a car price of 25000
    // the 800 part costs 800 * 1.25 = 1000.
    for (int c = 0; c <= kBodyKitCategories; ++c)
        for (int s = 0; s < kBodyKitStyles; ++s)
            t.kit[static_cast<size_t>(c)].push_back({s, roundTo(kKitPrices[c][s] * kitScale, 50)});
    for (int c = 0; c < kPerformanceCategories; ++c) {
        int previous = 0;
        for (int s = 0; s < kStagesPerCategory; ++s) {
            // For 200 horse power the engine shares give 16, 36 and 70, which round to 15, 35 and
            // 70.
            int value = roundTo(stats[c] * kStageShares[c][s], 5);
            // Torque 40 shows the need: the clutch shares round to 0, 5 and 5, and this line lifts
            // them to 5, 10 and 15. Stock is skipped so that it stays 0.
            if (s > 0) value = std::max(value, previous + 5); // a weak stat still steps up
            previous = value;
            t.stages[static_cast<size_t>(c)].push_back(
                {roundTo(kStagePrices[c][s] * stageScale, 50), static_cast<float>(value)});
        }
    }
    return t;
}

std::vector<CarTuning> tuningCatalogue(const std::vector<CarEntry>& cars) {
    // On refusal the log line is already written, and every car falls back, including those whose
    // own entries passed the checks.
    if (auto tuning = loadTuningCatalogue(tuningCatalogueFile(), cars)) return *std::move(tuning);
    std::vector<CarTuning> builtIn;
    for (const CarEntry& car : cars) builtIn.push_back(builtInTuning(car));
    return builtIn;
}

} // namespace content

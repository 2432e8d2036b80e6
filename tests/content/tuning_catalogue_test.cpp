// What the shops sell for each car: the shipped file, the files it must refuse, and the promise the
// stages make on the road.
#include "content/tuning_catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/engine_fixture.h"
#include "tests/support/handling_trial.h"

namespace {

using nlohmann::json;

// Loaded on the first call and shared by the tests after that, so an index into the list means the
// same car throughout.
const std::vector<content::CarEntry>& cars() {
    static const std::vector<content::CarEntry> list = content::carCatalogue();
    return list;
}

class TuningCatalogueTest : public testsupport::EngineTest {};

// Calls loadTuningCatalogue directly because it returns an empty optional for a refused file.
// Through tuningCatalogue the built-in tuning could step in, and the comparison would then be of
// the built-in tuning with itself.
TEST_F(TuningCatalogueTest, ShippedFileMatchesTheBuiltInTuningOfEveryCar) {
    auto tuning = content::loadTuningCatalogue(content::tuningCatalogueFile(), cars());
    ASSERT_TRUE(tuning.has_value()) << (logLines.empty() ? "" : logLines.front());
    ASSERT_EQ(tuning->size(), cars().size());
    // The built-in tuning stands in for a refused file: it must not reprice or reorder what players own.
    for (size_t i = 0; i < cars().size(); ++i) {
        // Entry i of the loaded tuning belongs to car i, so both sides are looked up by the same
        // index.
        const content::CarTuning builtIn = content::builtInTuning(cars()[i]);
        const content::CarTuning& shipped = (*tuning)[i];
        SCOPED_TRACE(shipped.name);
        for (size_t c = 0; c < shipped.kit.size(); ++c) {
            // Stops the test on a mismatch, since the loop below reads both lists with the index
            // p.
            ASSERT_EQ(shipped.kit[c].size(), builtIn.kit[c].size()) << "category " << c;
            for (size_t p = 0; p < shipped.kit[c].size(); ++p) {
                EXPECT_EQ(shipped.kit[c][p].style, builtIn.kit[c][p].style);
                EXPECT_EQ(shipped.kit[c][p].price, builtIn.kit[c][p].price);
            }
        }
        for (size_t c = 0; c < shipped.stages.size(); ++c)
            for (size_t s = 0; s < shipped.stages[c].size(); ++s) {
                EXPECT_EQ(shipped.stages[c][s].price, builtIn.stages[c][s].price);
                // Compared without a tolerance: the file must hold the very number the code has.
                EXPECT_EQ(shipped.stages[c][s].value, builtIn.stages[c][s].value);
            }
    }
}

TEST_F(TuningCatalogueTest, EveryCarGetsThreePartsBeyondStockFourWheelsAndFourStagesEach) {
    for (const content::CarTuning& car : content::tuningCatalogue(cars())) {
        SCOPED_TRACE(car.name);
        for (int c = 0; c < content::kBodyKitCategories; ++c) {
            const auto& parts = car.kit[static_cast<size_t>(c)];
            ASSERT_GE(parts.size(), 4u) << "category " << c;
            std::set<int> styles;
            for (const content::KitPart& p : parts) styles.insert(p.style);
            // The set drops repeats: styles 0, 1, 1, 3 leave three entries for four parts and
            // fail.
            EXPECT_EQ(styles.size(), parts.size()) << "each part of category " << c << " looks different";
            // Starts at 1 so that p - 1 exists. The comparison is strict, so two parts at the same
            // price fail as well.
            for (size_t p = 1; p < parts.size(); ++p)
                EXPECT_GT(parts[p].price, parts[p - 1].price) << "paging runs from cheap to dear";
        }
        EXPECT_EQ(car.kit[content::kWheelCategory].size(), 4u);
        for (const auto& stages : car.stages) EXPECT_EQ(stages.size(), 4u);
    }
    // A refused file leaves a log line, so an empty log shows that the figures checked above came
    // from the shipped file and not from the fallback.
    EXPECT_TRUE(logLines.empty());
}

// Builds a valid document from the built-in tuning, proves that it parses, then spoils a fresh
// copy in one place per case. Because the unspoilt document is accepted, each refusal can only
// come from its own edit.
TEST_F(TuningCatalogueTest, BadFilesAreRefusedAsAWholeWithOneLine) {
    // Two cars are the fewest that allow one to be missing or the pair to be swapped. The cases
    // below rely on indexes 0 and 1.
    const std::vector<content::CarEntry> roster = {cars()[0], cars()[1]};
    json good;
    for (const content::CarEntry& car : roster) {
        const content::CarTuning t = content::builtInTuning(car);
        json entry{{"name", t.name}};
        // The order must follow the category indexes of CarTuning::kit, as c picks both the parts
        // and their key. A swapped pair would file parts under the wrong category.
        const char* kitKeys[] = {"frontBumpers", "rearBumpers", "sideSkirts", "hoods", "roofs", "spoilers", "wheels"};
        for (size_t c = 0; c < t.kit.size(); ++c)
            for (const content::KitPart& p : t.kit[c])
                entry["bodyKit"][kitKeys[c]].push_back({{"style", p.style}, {"price", p.price}});
        // Read in step with statKeys: c = 0 writes "engine" stages with "hp", c = 2 writes "brake"
        // stages with "brakeNm". Three categories share the stat name "nm".
        const char* stageKeys[] = {"engine", "turbo", "brake", "clutch", "nitrous"};
        const char* statKeys[] = {"hp", "nm", "brakeNm", "nm", "nm"};
        for (size_t c = 0; c < t.stages.size(); ++c)
            for (const content::Stage& s : t.stages[c])
                entry["performance"][stageKeys[c]].push_back({{"price", s.price}, {statKeys[c], s.value}});
        good["cars"].push_back(entry);
    }
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty log of a successful parse.
    ASSERT_TRUE(content::parseTuningCatalogue(good.dump(), "good", roster).has_value()) << logLines.front();

    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        const char* reason;
    };
    // Each reason is a fragment of the expected log line, so a file refused on other grounds fails
    // its case. Erasing one of the two cars, for example, must report 1 against 2.
    const Case cases[] = {
        {"a car missing", [](json& j) { j["cars"].erase(1); }, "lists 1 cars; the car catalogue has 2"},
        {"cars swapped", [](json& j) { std::swap(j["cars"][0], j["cars"][1]); }, "of the car catalogue is"},
        {"stock part priced", [](json& j) { j["cars"][0]["bodyKit"]["hoods"][0]["price"] = 100; },
         "stock part is free"},
        {"negative price", [](json& j) { j["cars"][1]["bodyKit"]["roofs"][2]["price"] = -1; }, "outside 0.."},
        {"style past the designs", [](json& j) { j["cars"][0]["bodyKit"]["spoilers"][1]["style"] = 4; },
         "\"style\" 4 is outside 0..3"},
        {"empty category", [](json& j) { j["cars"][0]["bodyKit"]["sideSkirts"] = json::array(); }, "non-empty list"},
        {"wheels missing", [](json& j) { j["cars"][0]["bodyKit"].erase("wheels"); }, "\"wheels\" must be"},
        {"three stages", [](json& j) { j["cars"][0]["performance"]["turbo"].erase(3); }, "holds 3 stages"},
        {"a fifth stage the road would ignore",
         [](json& j) {
             j["cars"][0]["performance"]["engine"].push_back({{"price", 1}, {"hp", 900}});
         },
         "holds 5 stages"},
        {"a stage no stronger than the one before",
         [](json& j) {
             // Stage 2 gets exactly the value of stage 1, which shows that equal is refused and
             // not just lower.
             j["cars"][1]["performance"]["brake"][2]["brakeNm"] = j["cars"][1]["performance"]["brake"][1]["brakeNm"];
         },
         "must be above stage 1"},
        {"stock stage with a stat", [](json& j) { j["cars"][0]["performance"]["clutch"][0]["nm"] = 5; },
         "adds nothing"},
        {"stat as text", [](json& j) { j["cars"][0]["performance"]["nitrous"][1]["nm"] = "lots"; }, "\"nm\" must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines from the case before would otherwise add to the count of one checked below.
        logLines.clear();
        // A deep copy, so one case's damage does not carry over into the next.
        json bad = good;
        c.spoil(bad);
        EXPECT_FALSE(content::parseTuningCatalogue(bad.dump(), "tuning.json", roster).has_value());
        // Stops here on a wrong count, because logLines[0] is read next.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("CONTENT: tuning.json: "), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(c.reason), std::string::npos) << logLines[0];
    }
    // Text cut off in mid-array and a path that does not exist must both come back as an empty
    // optional, without an exception. Each adds one line, which makes two.
    logLines.clear();
    EXPECT_FALSE(content::parseTuningCatalogue("{\"cars\": [", "tuning.json", roster).has_value());
    EXPECT_FALSE(content::loadTuningCatalogue("no/such/tuning.json", roster).has_value());
    EXPECT_EQ(logLines.size(), 2u);
}

// The shop's bars rank each category's stages by their stat; on the road the performance loader turns
// the engine, turbo and brake stages into torque. A player who buys the next stage must get a quicker
// car, and the bars must have said so.
TEST_F(TuningCatalogueTest, EachStageTheRoadAppliesIsQuickerAsTheBarsPromise) {
    const std::vector<content::CarTuning> tuning = content::tuningCatalogue(cars());
    struct Category {
        const char* name;
        int index; // in CarTuning::stages
        // A pointer to the Setup field that this category raises, so one loop can drive all three.
        // `setup.*c.stage` reads as setup.*(c.stage).
        int handling::Setup::*stage;
    };
    const Category categories[] = {{"engine", 0, &handling::Setup::engineStage},
                                   {"turbo", 1, &handling::Setup::turboStage},
                                   {"brake", 2, &handling::Setup::brakeStage}};
    for (int car = 0; car < static_cast<int>(cars().size()); ++car) {
        SCOPED_TRACE(cars()[static_cast<size_t>(car)].name);
        for (const Category& c : categories) {
            SCOPED_TRACE(c.name);
            const auto& stages = tuning[static_cast<size_t>(car)].stages[static_cast<size_t>(c.index)];
            // A new setup for each category leaves the other stages at their defaults, so a gain
            // comes from this category alone.
            handling::Setup setup{.car = car};
            float previous = handling::zeroTo100(setup);
            for (int s = 1; s < static_cast<int>(stages.size()); ++s) {
                SCOPED_TRACE(s);
                // This is the bars' side of the promise: the stat must rise with each stage, while
                // the timing below checks the road.
                EXPECT_GT(stages[static_cast<size_t>(s)].value, stages[static_cast<size_t>(s - 1)].value);
                setup.*c.stage = s;
                const float seconds = handling::zeroTo100(setup);
                // Each stage must beat the one before by more than 1%, not just beat stock. After
                // times of 10.0 and 9.5 s, the next must be under 9.405 s, so 9.45 s fails
                // although it is quicker.
                EXPECT_LT(seconds, previous * 0.99f) << "0-100 km/h with stage " << s;
                previous = seconds;
            }
        }
    }
}

} // namespace

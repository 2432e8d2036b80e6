// The catalogue the garage sells from: the shipped file, and files it must refuse.
#include "content/car_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "garage/car_selector.h"

// The first car must be within reach of a new player while the whole list is not, so there is
// something left to earn money for.
TEST(CarCatalogue, ShippedFileSellsTheFirstCarForTheStartMoneyButNotAll) {
    auto cars = content::loadCarCatalogue(content::carCatalogueFile());
    ASSERT_TRUE(cars.has_value());
    ASSERT_GE(cars->size(), 4u);
    // Read from a default-made selector, so the test follows the game's own figure instead of
    // repeating it.
    const int startMoney = garage::CarSelector{}.StartMoney;
    EXPECT_LE((*cars)[0].price, startMoney);
    int total = 0;
    std::set<std::string> names;
    for (const content::CarEntry& c : *cars) {
        total += c.price;
        names.insert(c.name);
        EXPECT_GT(c.horsePower, 0) << c.name;
        EXPECT_GT(c.torque, 0) << c.name;
        EXPECT_GT(c.brakeTorque, 0) << c.name;
        EXPECT_GT(c.topSpeed, 0) << c.name;
    }
    EXPECT_GT(total, startMoney);
    EXPECT_EQ(names.size(), cars->size()) << "names key the saves: two cars must not share one";
    // The built-in roster stands in for the file: a broken file must not rename what players own.
    const auto builtIn = content::builtInCarCatalogue();
    // Stops here on unequal sizes, because the loop below uses one index for both lists. Order
    // therefore matters too: the same cars in another order fail.
    ASSERT_EQ(builtIn.size(), cars->size());
    for (size_t i = 0; i < builtIn.size(); ++i) {
        EXPECT_EQ(builtIn[i].name, (*cars)[i].name);
        EXPECT_EQ(builtIn[i].price, (*cars)[i].price);
    }
}

// Each case breaks one rule and names a piece of the message expected for it. The parser has to
// give up at its first complaint, since a second log line fails the case.
TEST(CarCatalogue, BadFilesAreRefusedWithOneLine) {
    struct Case {
        const char* name;
        std::string json;
        const char* reason;
    };
    // The fields of a car without its braces or repair prices, so that a case can add a wrong tail
    // to an otherwise complete car.
    const char* car = R"("name": "A", "price": 1, "horsePower": 1, "torque": 1, "brakeTorque": 1, "topSpeed": 1)";
    const std::string good = std::string("{\"cars\": [{") + car + R"(, "repairPrices": [1, 2, 3]}]})";
    // Several cases leave out more than they name: "missing price" also lacks torque, brake torque
    // and top speed, yet must be reported for its price. They thus fix the order of the checks,
    // price before those fields. 3000000000 is past the largest signed 32-bit value, 2147483647,
    // and must be refused rather than wrapped to a negative price.
    const Case cases[] = {
        {"not JSON", "{\"cars\": [", "not valid JSON"},
        {"empty text", "", "not valid JSON"},
        {"a list at the top", "[1, 2]", "non-empty \"cars\" list"},
        {"no cars", "{\"cars\": []}", "non-empty \"cars\" list"},
        {"car not an object", "{\"cars\": [3]}", "car 0 is not an object"},
        {"missing price", R"({"cars": [{"name": "A", "horsePower": 1}]})", "\"price\" is missing"},
        {"price as text", R"({"cars": [{"name": "A", "price": "cheap"}]})", "\"price\" is not a whole number"},
        {"negative price", R"({"cars": [{"name": "A", "price": -5}]})", "outside 0.."},
        {"price past 32 bits", R"({"cars": [{"name": "A", "price": 3000000000}]})", "outside 0.."},
        {"empty name", R"({"cars": [{"name": "", "price": 1}]})", "non-empty string"},
        {"two repair prices", std::string("{\"cars\": [{") + car + R"(, "repairPrices": [1, 2]}]})", "three prices"},
        {"two cars of one name",
         std::string("{\"cars\": [{") + car + R"(, "repairPrices": [1, 2, 3]}, {)" + car +
             R"(, "repairPrices": [1, 2, 3]}]})",
         "are both named \"A\""},
        {"paint out of range",
         std::string("{\"cars\": [{") + car + R"(, "repairPrices": [1, 2, 3], "paint": [2, 0, 0]}]})", "channels 0..1"},
    };
    std::vector<std::string> lines;
    engine::setLogSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        EXPECT_FALSE(content::parseCarCatalogue(c.json, "cars.json").has_value());
        ASSERT_EQ(lines.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the line must open with the file name given to the parser.
        EXPECT_EQ(lines[0].rfind("CONTENT: cars.json: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
    // The last bad case left its line here; without clearing it the check for a silent success
    // would fail.
    lines.clear();
    auto parsed = content::parseCarCatalogue(good, "cars.json");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->at(0).paint.r, 1.0f) << "paint is optional: white";
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(content::loadCarCatalogue("no/such/cars.json").has_value());
    // A file that cannot be opened gives a single line as well, counted from the empty list
    // checked just before.
    EXPECT_EQ(lines.size(), 1u);
    // The sink refers to the local list of lines, so it is taken out before that list goes away.
    engine::setLogSink({});
}

#include "engine/input/key_code.h"

#include <gtest/gtest.h>

using engine::KeyCode;

TEST(KeyCode, EveryNameRoundTrips) {
    for (int i = 0; i < engine::kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string_view name = engine::keyName(key);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(engine::keyFromName(name), key) << name;
    }
}

TEST(KeyCode, NamesTheConsoleTypes) {
    struct Case {
        const char* name;
        std::optional<KeyCode> expected;
    };
    const Case cases[] = {
        {"W", KeyCode::W},
        {"w", KeyCode::W},
        {"UpArrow", KeyCode::UpArrow},
        {"escape", KeyCode::Escape},
        {"LEFTSHIFT", KeyCode::LeftShift},
        {"Alpha0", KeyCode::Alpha0},
        {"F12", KeyCode::F12},
        {"Backslash", KeyCode::Backslash},
        {"Mouse2", KeyCode::Mouse2},
        {"", std::nullopt},
        {"Up Arrow", std::nullopt},
        {"F13", std::nullopt},
        {"Count", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::keyFromName(c.name), c.expected) << c.name;
    EXPECT_EQ(engine::keyName(KeyCode::RightControl), "RightControl");
    EXPECT_EQ(engine::keyName(KeyCode::Count), "");
    EXPECT_EQ(engine::keyName(static_cast<KeyCode>(60000)), "");
}

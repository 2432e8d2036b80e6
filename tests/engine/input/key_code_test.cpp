/*
 * Checks the tables that link key codes with their names and with the text they type. Names must
 * lead back to the same key, lookup from typed names is more forgiving, and keyText depends on the
 * key and on shift.
 */
#include "engine/input/key_code.h"

#include <gtest/gtest.h>

using engine::KeyCode;

TEST(KeyCode, EveryNameRoundTrips) {
    // Relies on the codes running from 0 without gaps. A missing name stops the loop, and two keys
    // sharing one name would fail as well, since that name can lead back to only one of them.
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
    // Case is ignored, but the rest must match in full: the space in "Up Arrow" is not skipped.
    // Short names work in one direction only: "Enter" finds Return, while keyName gives each key a
    // single name. Count marks the end of the list and must not be found as a key.
    const Case cases[] = {
        {"W", KeyCode::W},
        {"w", KeyCode::W},
        {"x", KeyCode::X}, // once lost to the list macro's parameter of the same name
        {"UpArrow", KeyCode::UpArrow},
        {"escape", KeyCode::Escape},
        {"LEFTSHIFT", KeyCode::LeftShift},
        {"Alpha0", KeyCode::Alpha0},
        {"F12", KeyCode::F12},
        {"Backslash", KeyCode::Backslash},
        {"Mouse2", KeyCode::Mouse2},
        {"Right", KeyCode::RightArrow}, // short names for the console
        {"left", KeyCode::LeftArrow},
        {"Up", KeyCode::UpArrow},
        {"DOWN", KeyCode::DownArrow},
        {"Enter", KeyCode::Return},
        {"", std::nullopt},
        {"Up Arrow", std::nullopt},
        {"F13", std::nullopt},
        {"Count", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::keyFromName(c.name), c.expected) << c.name;
    EXPECT_EQ(engine::keyName(KeyCode::RightControl), "RightControl");
    EXPECT_EQ(engine::keyName(KeyCode::X), "X");
    EXPECT_EQ(engine::keyName(KeyCode::Count), "");
    // A cast can turn any number into a KeyCode, so keyName has to cope with values far beyond the
    // last key.
    EXPECT_EQ(engine::keyName(static_cast<KeyCode>(60000)), "");
}

TEST(KeyCode, TextAKeyTypesOnAUsLayout) {
    struct Case {
        KeyCode key;
        const char* plain;
        const char* shifted;
    };
    // Shift changes letters, digits and punctuation, but not the space bar or the keypad: Keypad7
    // gives "7" either way. Return and Backspace count as keys that type nothing, so a text field
    // has to handle them as keys.
    const Case cases[] = {
        {KeyCode::A, "a", "A"},          {KeyCode::Z, "z", "Z"},           {KeyCode::Alpha1, "1", "!"},
        {KeyCode::Alpha0, "0", ")"},     {KeyCode::Semicolon, ";", ":"},   {KeyCode::Backslash, "\\", "|"},
        {KeyCode::Space, " ", " "},      {KeyCode::Keypad7, "7", "7"},     {KeyCode::KeypadDivide, "/", "/"},
        {KeyCode::Return, "", ""},       {KeyCode::Backspace, "", ""},     {KeyCode::LeftShift, "", ""},
        {KeyCode::UpArrow, "", ""},      {KeyCode::Mouse0, "", ""},        {KeyCode::None, "", ""},
        {KeyCode::Count, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::keyName(c.key)));
        EXPECT_EQ(engine::keyText(c.key, false), c.plain);
        EXPECT_EQ(engine::keyText(c.key, true), c.shifted);
    }
}

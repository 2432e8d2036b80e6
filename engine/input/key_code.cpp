// engine/input/key_code.cpp
#include "engine/input/key_code.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// Maps key codes to names, names back to key codes, and key codes to the characters they type,
// using constant tables and no other state. The name table is expanded from the same list macro as
// the enum, so a key's number is its index in the table and the two cannot drift apart. Name
// lookup scans the full names before the aliases, while text lookup computes letters from their
// distance to A and searches a small table for the rest. The names and texts returned are views of
// string literals, so callers may keep them.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
#define ENGINE_KEY_NAME(name) #name,
    ENGINE_KEY_CODES(ENGINE_KEY_NAME)
#undef ENGINE_KEY_NAME
};

struct Alias {
    std::string_view name;
    KeyCode key;
};
// Short names a person types into the console; the full names stay what a key field reflects as.
constexpr Alias kAliases[] = {
    {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow}, {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow}, {"Enter", KeyCode::Return},
};

struct TypedPair {
    KeyCode key;
    std::string_view plain, shifted;
};
// The keys that type a character, US layout. Letters are handled apart.
// clang-format off
constexpr TypedPair kTyped[] = {
    {KeyCode::Alpha0, "0", ")"},       {KeyCode::Alpha1, "1", "!"},       {KeyCode::Alpha2, "2", "@"},
    {KeyCode::Alpha3, "3", "#"},       {KeyCode::Alpha4, "4", "$"},       {KeyCode::Alpha5, "5", "%"},
    {KeyCode::Alpha6, "6", "^"},       {KeyCode::Alpha7, "7", "&"},       {KeyCode::Alpha8, "8", "*"},
    {KeyCode::Alpha9, "9", "("},       {KeyCode::Space, " ", " "},        {KeyCode::Backslash, "\\", "|"},
    {KeyCode::Slash, "/", "?"},        {KeyCode::Minus, "-", "_"},        {KeyCode::Equals, "=", "+"},
    {KeyCode::Comma, ",", "<"},        {KeyCode::Period, ".", ">"},       {KeyCode::Semicolon, ";", ":"},
    {KeyCode::Quote, "'", "\""},       {KeyCode::LeftBracket, "[", "{"},  {KeyCode::RightBracket, "]", "}"},
    {KeyCode::BackQuote, "`", "~"},    {KeyCode::Keypad0, "0", "0"},      {KeyCode::Keypad1, "1", "1"},
    {KeyCode::Keypad2, "2", "2"},      {KeyCode::Keypad3, "3", "3"},      {KeyCode::Keypad4, "4", "4"},
    {KeyCode::Keypad5, "5", "5"},      {KeyCode::Keypad6, "6", "6"},      {KeyCode::Keypad7, "7", "7"},
    {KeyCode::Keypad8, "8", "8"},      {KeyCode::Keypad9, "9", "9"},      {KeyCode::KeypadPlus, "+", "+"},
    {KeyCode::KeypadMinus, "-", "-"},  {KeyCode::KeypadMultiply, "*", "*"}, {KeyCode::KeypadDivide, "/", "/"},
    {KeyCode::KeypadPeriod, ".", "."},
};
// clang-format on

constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values other than EOF, and bytes
    // above 127 are negative where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string_view keyName(KeyCode key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCodeCount ? kNames[i] : std::string_view{};
}

std::optional<KeyCode> keyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCodeCount; ++i)
        if (sameIgnoringCase(kNames[i], name)) return static_cast<KeyCode>(i);
    // Reached only when no full name matched, so an alias cannot hide a key's own name.
    for (const Alias& a : kAliases)
        if (sameIgnoringCase(a.name, name)) return a.key;
    return std::nullopt;
}

std::string_view keyText(KeyCode key, bool shifted) {
    // Relies on A to Z being consecutive in the key list. A is 1 there, so C, which is 3, gives
    // letter 2 and "c" or "C"; None gives -1 and goes on to the table.
    const int letter = static_cast<int>(key) - static_cast<int>(KeyCode::A);
    if (letter >= 0 && letter < 26) return (shifted ? kUpper : kLower).substr(static_cast<size_t>(letter), 1);
    for (const TypedPair& t : kTyped)
        if (t.key == key) return shifted ? t.shifted : t.plain;
    return {};
}

} // namespace engine

// engine/input/key_code.cpp
#include "engine/input/key_code.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
#define ENGINE_KEY_NAME(name) #name,
    ENGINE_KEY_CODES(ENGINE_KEY_NAME)
#undef ENGINE_KEY_NAME
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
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
    return std::nullopt;
}

} // namespace engine

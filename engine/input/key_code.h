// engine/input/key_code.h — keyboard keys and mouse buttons by name.
//
// The names are what the console types (`key press Escape`) and what components name in their
// fields; lookups ignore case ("escape" finds Escape) and take a few short aliases ("Right" for
// RightArrow, "Enter" for Return). New keys go at the end of the list: a key field reflects as its
// number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// clang-format off
#define ENGINE_KEY_CODES(X)                                                                                  \
    X(None)                                                                                                  \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M)                                         \
    X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                         \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9)      \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                               \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                                       \
    X(Space) X(Escape) X(Return) X(Backspace) X(Tab) X(Delete) X(Insert) X(Home) X(End) X(PageUp) X(PageDown) \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt) X(CapsLock)             \
    X(Backslash) X(Slash) X(Minus) X(Equals) X(Comma) X(Period) X(Semicolon) X(Quote)                        \
    X(LeftBracket) X(RightBracket) X(BackQuote)                                                              \
    X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8)       \
    X(Keypad9) X(KeypadEnter) X(KeypadPlus) X(KeypadMinus) X(KeypadMultiply) X(KeypadDivide) X(KeypadPeriod) \
    X(Mouse0) X(Mouse1) X(Mouse2)
// clang-format on

// Mouse0..Mouse2 are the left, right and middle buttons; Input::getMouseButton(i) reads the same state.
enum class KeyCode : uint16_t {
#define ENGINE_KEY_ENUM(name) name,
    ENGINE_KEY_CODES(ENGINE_KEY_ENUM)
#undef ENGINE_KEY_ENUM
        Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "UpArrow" for KeyCode::UpArrow; "" for a value outside the list.
std::string_view keyName(KeyCode key);
// Case-insensitive; nullopt for a name not in the list and not an alias.
std::optional<KeyCode> keyFromName(std::string_view name);

// What the key types on a US layout, with or without Shift: "a" / "A", "1" / "!", ";" / ":",
// " " for Space. Empty for keys that type nothing (arrows, modifiers, Return, Backspace, mouse).
std::string_view keyText(KeyCode key, bool shifted);

} // namespace engine

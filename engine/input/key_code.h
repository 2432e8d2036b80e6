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

// The list macro's parameter is not called X: the key X itself would be replaced by it.
// clang-format off
#define ENGINE_KEY_CODES(KEY)                                                                                       \
    KEY(None)                                                                                                       \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M)                      \
    KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)                      \
    KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7)                 \
    KEY(Alpha8) KEY(Alpha9)                                                                                         \
    KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12)              \
    KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow) KEY(RightArrow)                                                      \
    KEY(Space) KEY(Escape) KEY(Return) KEY(Backspace) KEY(Tab) KEY(Delete) KEY(Insert) KEY(Home) KEY(End)           \
    KEY(PageUp) KEY(PageDown)                                                                                       \
    KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt) KEY(CapsLock)      \
    KEY(Backslash) KEY(Slash) KEY(Minus) KEY(Equals) KEY(Comma) KEY(Period) KEY(Semicolon) KEY(Quote)               \
    KEY(LeftBracket) KEY(RightBracket) KEY(BackQuote)                                                               \
    KEY(Keypad0) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3) KEY(Keypad4) KEY(Keypad5) KEY(Keypad6) KEY(Keypad7)         \
    KEY(Keypad8) KEY(Keypad9) KEY(KeypadEnter) KEY(KeypadPlus) KEY(KeypadMinus) KEY(KeypadMultiply)                 \
    KEY(KeypadDivide) KEY(KeypadPeriod)                                                                             \
    KEY(Mouse0) KEY(Mouse1) KEY(Mouse2)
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

// engine/app/backend/sdl_input.h — SDL events into engine/input (window backend only).
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/input/key_code.h"

namespace engine::app::sdl {

struct PointerSpace {
    int windowWidth = 1, windowHeight = 1;     // SDL window coordinates
    int drawableWidth = 1, drawableHeight = 1; // pixels, what engine/input and the widgets count in
};

// SDL key to ours; nullopt for keys the game has no name for.
std::optional<KeyCode> keyFromSdl(SDL_Keycode key);

// Feeds one event into engine::detail::inputState(). Mouse events SDL makes up from touches are
// dropped: the input state turns the first finger into the mouse itself.
void feedEvent(const SDL_Event& event, const PointerSpace& space);

// Opens controllers already plugged in at start; later ones arrive as events.
void openControllers();
void closeControllers();

} // namespace engine::app::sdl

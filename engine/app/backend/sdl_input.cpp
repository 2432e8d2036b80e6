// feedEvent(event)
//   | keys        SDL keycode -> KeyCode -> InputState::keyEvent (repeats dropped by the state, but
//   |             a repeated Backspace still deletes in a focused field)
//   | text        SDL text input -> InputState::typeText, for the field holding the keyboard
//   | mouse       window coordinates -> drawable pixels, y flipped to bottom-left origin
//   | touch       normalised finger positions -> pixels, phases by event kind
//   | controllers left stick x -> "Horizontal"; -left stick y + right trigger - left trigger ->
//   |             "Vertical"; InputState applies the dead zone
#include "engine/app/backend/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/input/detail/input_state.h"

namespace engine::app::sdl {

namespace {

struct Pad {
    // Held open by the map entry: openController fills it, and it must be closed before the entry
    // goes.
    SDL_GameController* controller = nullptr;
    // Last known positions, sticks -1 to 1 and triggers 0 to 1. They are kept because an axis
    // event carries one axis, while "Vertical" mixes three.
    float leftX = 0, leftY = 0, leftTrigger = 0, rightTrigger = 0;
};

// Keyed by SDL's instance id, which stays with a pad while it is connected; a device index can
// shift when another pad comes or goes.
std::map<SDL_JoystickID, Pad>& pads() {
    static std::map<SDL_JoystickID, Pad> p;
    return p;
}

// Sint16 reaches one step further down than up: -32768 / 32767 falls just below -1, so the clamp
// brings it back to -1.
float axisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

void publishPads() {
    // The strongest pad wins, so a second idle controller cannot cancel the one being used.
    float h = 0, v = 0;
    // With no pads left the loop does nothing and both axes are published as 0, which lets go of
    // whatever the last pad was holding.
    for (auto& [id, p] : pads()) {
        float ph = p.leftX;
        // SDL's stick y grows downwards, hence the minus. Stick fully up (-1) with the right
        // trigger at 0.5 adds up to 1.5 and is clamped to 1; two full triggers cancel out.
        float pv = std::clamp(-p.leftY + p.rightTrigger - p.leftTrigger, -1.0f, 1.0f);
        // Sizes are compared but the signed value is kept: -0.8 beats 0.3. Each axis is chosen on
        // its own, so steering may come from one pad and throttle from another.
        if (std::fabs(ph) > std::fabs(h)) h = ph;
        if (std::fabs(pv) > std::fabs(v)) v = pv;
    }
    auto& state = engine::detail::inputState();
    state.setControllerAxis("Horizontal", h);
    state.setControllerAxis("Vertical", v);
}

void openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        log(std::string("INPUT: cannot open controller: ") + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (pads().contains(id)) {
        // SDL counts opens of the same controller, so this close gives back only the extra one and
        // the stored handle stays valid.
        SDL_GameControllerClose(c); // already open: SDL reports pads present at start twice
        return;
    }
    pads()[id].controller = c;
    log(std::string("INPUT: controller connected: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
}

Vector2 mousePixels(int x, int y, const PointerSpace& s) {
    // The cast comes first so the scaling runs in float. In a window 800 wide with 1600 drawable
    // pixels, x 100 becomes 200; max keeps a zero-sized window from dividing by zero.
    float px = static_cast<float>(x) * s.drawableWidth / std::max(1, s.windowWidth);
    float py = static_cast<float>(y) * s.drawableHeight / std::max(1, s.windowHeight);
    return {px, static_cast<float>(s.drawableHeight) - py};
}

// SDL measures finger y from the top, 0 to 1: 0.25 on a drawable 1000 high becomes 750 from the
// bottom.
Vector2 fingerPixels(float x, float y, const PointerSpace& s) {
    return {x * s.drawableWidth, (1.0f - y) * s.drawableHeight};
}

// SDL numbers the middle button 2 and the right one 3, so the order is swapped here. Other buttons
// give -1, which feedEvent drops.
int mouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

std::optional<KeyCode> keyFromSdl(SDL_Keycode key) {
    // The range cases add an offset, d being A + 3, so they rely on KeyCode listing letters,
    // digits, function keys and keypad digits consecutively, in SDL's order.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    // Keypad 0 is left to the switch because SDL places it after keypad 9, not before keypad 1.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - SDLK_KP_1));
    switch (key) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    default: return std::nullopt;
    }
}

void feedEvent(const SDL_Event& e, const PointerSpace& space) {
    auto& state = engine::detail::inputState();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The keycode follows the keyboard layout, not the physical position of the key.
        if (auto key = keyFromSdl(e.key.keysym.sym)) state.keyEvent(*key, e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        state.typeText(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // In relative mode the cursor is held, so only the movement is passed on, with y negated
        // to point up.
        if (SDL_GetRelativeMouseMode()) {
            float sx = static_cast<float>(space.drawableWidth) / std::max(1, space.windowWidth);
            state.mouseMovedBy({e.motion.xrel * sx, -e.motion.yrel * sx});
        } else {
            state.mouseMovedTo(mousePixels(e.motion.x, e.motion.y, space));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // The position goes in before the button, so a click counts where it happened even if no
        // motion event came first.
        if (!SDL_GetRelativeMouseMode()) state.mouseMovedTo(mousePixels(e.button.x, e.button.y, space));
        if (int b = mouseButton(e.button.button); b >= 0) state.mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_FINGERDOWN:
        state.touchBegan(static_cast<int>(e.tfinger.fingerId), fingerPixels(e.tfinger.x, e.tfinger.y, space));
        break;
    case SDL_FINGERMOTION:
        state.touchMoved(static_cast<int>(e.tfinger.fingerId), fingerPixels(e.tfinger.x, e.tfinger.y, space));
        break;
    case SDL_FINGERUP:
        state.touchEnded(static_cast<int>(e.tfinger.fingerId), fingerPixels(e.tfinger.x, e.tfinger.y, space));
        break;
    // Here `which` is a device index, while in the removed and axis events it is an instance id,
    // the key of pads().
    case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads().find(e.cdevice.which);
        if (it != pads().end()) {
            SDL_GameControllerClose(it->second.controller);
            pads().erase(it);
            // Published after the erase, so a pad unplugged with its trigger held no longer counts
            // and the throttle does not stick.
            publishPads();
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = pads().find(e.caxis.which);
        // Axis events from a pad that was never opened are ignored.
        if (it == pads().end()) break;
        Pad& p = it->second;
        float v = axisValue(e.caxis.value);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: p.leftX = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: p.leftY = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: p.leftTrigger = std::max(0.0f, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: p.rightTrigger = std::max(0.0f, v); break;
        // Other axes, such as the right stick, leave without publishing, since nothing the game
        // reads has changed.
        default: return;
        }
        publishPads();
        break;
    }
    case SDL_WINDOWEVENT:
        // Keys held while the window lost focus would otherwise stay down for ever.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state.releaseAllKeys();
        break;
    default: break;
    }
}

void openControllers() {
    // SDL may also announce these same pads as added events; openController copes with either
    // coming first.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

// Must run before SDL's controller subsystem is shut down. It publishes nothing, so the input
// state keeps the last axis values.
void closeControllers() {
    for (auto& [id, p] : pads()) SDL_GameControllerClose(p.controller);
    pads().clear();
}

} // namespace engine::app::sdl

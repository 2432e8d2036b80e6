// engine/input/input_state.cpp
//
// beginFrame(dt)
//   | applyKeyEvents()   events since the last frame become held / down / up; `press` ups queue on
//   | typing             does a field hold the keyboard this frame (keyboard keys then read as up)
//   | mouse              pending position and movement become this frame's
//   | updateAxes(dt)     key axes step towards their keys, mouse axes take this frame's movement
//   | updateTouches()    each finger gets one phase; lifted fingers are listed once more, as Ended
//   | handOverTyping()   last, once the frame's input is complete: the holder gets what was typed
#include "engine/input/detail/input_state.h"

#include <cmath>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine::detail {

namespace {

size_t index(KeyCode key) {
    return static_cast<size_t>(key);
}

bool validKey(KeyCode key) {
    return key != KeyCode::None && static_cast<int>(key) < kKeyCodeCount;
}

bool isSubmitKey(KeyCode key) {
    return key == KeyCode::Return || key == KeyCode::KeypadEnter;
}

} // namespace

InputState::InputState(const InputSettings& settings)
    : m_settings(settings), m_axes{{
                                keyAxis("Vertical", {KeyCode::W, KeyCode::UpArrow}, {KeyCode::S, KeyCode::DownArrow}),
                                keyAxis("Horizontal", {KeyCode::D, KeyCode::RightArrow},
                                        {KeyCode::A, KeyCode::LeftArrow}),
                                mouseAxis("Mouse X", AxisSource::MouseX),
                                mouseAxis("Mouse Y", AxisSource::MouseY),
                            }} {}

InputState::AxisSlot InputState::keyAxis(std::string_view name, std::array<KeyCode, 2> positive,
                                         std::array<KeyCode, 2> negative) {
    AxisSlot a;
    a.name = name;
    a.source = AxisSource::Keys;
    a.positive = positive;
    a.negative = negative;
    return a;
}

InputState::AxisSlot InputState::mouseAxis(std::string_view name, AxisSource source) {
    AxisSlot a;
    a.name = name;
    a.source = source;
    return a;
}

// ---- Events ----

void InputState::keyEvent(KeyCode key, bool down) {
    if (!validKey(key)) return;
    m_keyEvents.push_back({key, down});
    if (down) noteTypingKey(key);
}

void InputState::noteTypingKey(KeyCode key) {
    if (key == KeyCode::Backspace)
        m_typed.push_back({TypedEdit::Kind::Backspace, {}});
    else if (isSubmitKey(key))
        m_typed.push_back({TypedEdit::Kind::Submit, {}});
    else if (key == KeyCode::Escape)
        m_typed.push_back({TypedEdit::Kind::Leave, {}});
}

void InputState::typeText(std::string_view utf8) {
    if (utf8.empty()) return;
    // Consecutive characters make one edit: a field then sets its text once per run, not per letter.
    if (!m_typed.empty() && m_typed.back().kind == TypedEdit::Kind::Text)
        m_typed.back().text.append(utf8);
    else
        m_typed.push_back({TypedEdit::Kind::Text, std::string(utf8)});
}

bool InputState::heldAfterPendingEvents(KeyCode key) const {
    if (!validKey(key)) return false;
    bool held = m_held.test(index(key));
    for (const KeyEvent& e : m_keyEvents)
        if (e.key == key) held = e.down;
    return held;
}

void InputState::keyEventNextFrame(KeyCode key, bool down) {
    if (validKey(key)) m_keyEventsNext.push_back({key, down});
}

void InputState::releaseAllKeys() {
    std::bitset<kKeyCodeCount> release = m_held;
    for (const KeyEvent& e : m_keyEvents)
        if (e.down) release.set(index(e.key));
    for (int i = 0; i < kKeyCodeCount; ++i)
        if (release.test(i)) m_keyEvents.push_back({static_cast<KeyCode>(i), false});
    // A pending `press` would otherwise bring a released key's up a frame late: harmless, but noise.
    std::erase_if(m_keyEventsNext, [](const KeyEvent& e) { return !e.down; });
}

void InputState::mouseMovedTo(Vector2 position) {
    if (m_mouseKnown) m_mouseDeltaPending = m_mouseDeltaPending + (position - m_mousePending);
    m_mousePending = position;
    m_mouseKnown = true;
}

void InputState::mouseMovedBy(Vector2 delta) {
    m_mouseDeltaPending = m_mouseDeltaPending + delta;
}

void InputState::mouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    keyEvent(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
}

InputState::Finger* InputState::liveFinger(int fingerId) {
    for (Finger& f : m_fingers)
        if (f.touch.fingerId == fingerId && f.live()) return &f;
    return nullptr;
}

void InputState::touchBegan(int fingerId, Vector2 position) {
    // A second begin for a finger already down is a backend hiccup; treat it as a move.
    if (liveFinger(fingerId)) {
        touchMoved(fingerId, position);
        return;
    }
    Finger f;
    f.touch.fingerId = fingerId;
    f.touch.position = position;
    f.reported = position;
    f.began = true;
    m_fingers.push_back(f);
    if (m_touchesActAsMouse && m_mouseFinger < 0) {
        m_mouseFinger = fingerId;
        mouseMovedTo(position);
        mouseButton(0, true);
    }
}

void InputState::touchMoved(int fingerId, Vector2 position) {
    Finger* f = liveFinger(fingerId);
    if (!f) return;
    f->touch.position = position;
    if (fingerId == m_mouseFinger) mouseMovedTo(position);
}

void InputState::touchEnded(int fingerId, Vector2 position) {
    Finger* f = liveFinger(fingerId);
    if (!f) return;
    f->touch.position = position;
    f->ended = true;
    if (fingerId == m_mouseFinger) {
        mouseMovedTo(position);
        // A tap quicker than a frame still shows the button down for one frame, as the touch
        // shows Began before Ended.
        if (f->began)
            keyEventNextFrame(KeyCode::Mouse0, false);
        else
            mouseButton(0, false);
        m_mouseFinger = -1;
    }
}

void InputState::touchCanceled(int fingerId) {
    Finger* f = liveFinger(fingerId);
    if (!f) return;
    f->canceled = true;
    if (fingerId == m_mouseFinger) {
        if (f->began)
            keyEventNextFrame(KeyCode::Mouse0, false);
        else
            mouseButton(0, false);
        m_mouseFinger = -1;
    }
}

InputState::AxisSlot* InputState::findAxis(std::string_view name) {
    for (AxisSlot& a : m_axes)
        if (a.name == name) return &a;
    return nullptr;
}

const InputState::AxisSlot* InputState::findAxis(std::string_view name) const {
    for (const AxisSlot& a : m_axes)
        if (a.name == name) return &a;
    return nullptr;
}

bool InputState::setControllerAxis(std::string_view axis, float value) {
    AxisSlot* a = findAxis(axis);
    if (!a) return false;
    if (!std::isfinite(value)) value = 0;
    value = clamp(value, -1.0f, 1.0f);
    // Rescaled past the dead zone so a stick still reaches every value from 0 to 1.
    const float dz = clamp(m_settings.controllerDeadZone, 0.0f, 0.99f);
    const float magnitude = std::fabs(value);
    a->controller = magnitude <= dz ? 0.0f : sign(value) * (magnitude - dz) / (1.0f - dz);
    return true;
}

bool InputState::holdAxis(std::string_view axis, float value) {
    AxisSlot* a = findAxis(axis);
    if (!a || !std::isfinite(value)) return false;
    if (value == 0)
        a->held.reset();
    else
        a->held = value;
    return true;
}

void InputState::releaseAxis(std::string_view axis) {
    if (AxisSlot* a = findAxis(axis)) a->held.reset();
}

// ---- The keyboard's holder ----

void InputState::giveKeyboard(Component& owner, KeyboardReceiver& receiver) {
    m_keyboardOwner = owner;
    m_keyboardReceiver = &receiver;
}

void InputState::releaseKeyboard(const Component& owner) {
    if (!keyboardHeldBy(owner)) return;
    m_keyboardOwner = nullptr;
    m_keyboardReceiver = nullptr;
}

bool InputState::keyboardHeldBy(const Component& owner) const {
    return m_keyboardOwner.get() == &owner;
}

Component* InputState::keyboardHolder() const {
    Component* owner = m_keyboardOwner.get();
    // The receiver pointer is only followed while the handle says its object still lives.
    if (!owner || !owner->isActiveAndEnabled() || !m_keyboardReceiver->acceptsTyping()) return nullptr;
    return owner;
}

// ---- The frame ----

void InputState::beginFrame(float unscaledDelta) {
    // A negative or NaN step (a clock hiccup) must not push axes backwards or poison them.
    const float dt = std::isfinite(unscaledDelta) && unscaledDelta > 0 ? unscaledDelta : 0.0f;
    m_clock += dt;

    applyKeyEvents();

    // Decided before the holder hears of this frame's typing: a Return that ends the edit must not
    // hand the rest of the frame's keys ("t" typed in the same frame) to the game.
    const bool control = m_held.test(index(KeyCode::LeftControl)) || m_held.test(index(KeyCode::RightControl));
    m_typing = keyboardHolder() != nullptr && !control;
    m_submitted = false;

    m_mousePosition = m_mousePending;
    m_mouseDelta = m_mouseDeltaPending;
    m_mouseDeltaPending = {};

    updateAxes(dt);
    updateTouches();
    handOverTyping();
}

void InputState::handOverTyping() {
    std::vector<TypedEdit> edits;
    edits.swap(m_typed);
    // Typing with no field to take it, or with Control held, goes nowhere: it is not kept for a
    // field that takes the keyboard later.
    if (!m_typing || edits.empty()) return;
    for (const TypedEdit& e : edits)
        if (e.kind == TypedEdit::Kind::Submit) m_submitted = true;
    // The receiver may release the keyboard, or destroy its object, while it handles the edits.
    m_keyboardReceiver->receiveTyping(edits);
}

void InputState::applyKeyEvents() {
    m_down.reset();
    m_up.reset();
    for (const KeyEvent& e : m_keyEvents) {
        const size_t i = index(e.key);
        if (e.down && !m_held.test(i)) {
            m_held.set(i);
            m_down.set(i);
        } else if (!e.down && m_held.test(i)) {
            m_held.reset(i);
            m_up.set(i);
        }
    }
    m_keyEvents.swap(m_keyEventsNext);
    m_keyEventsNext.clear();
}

void InputState::updateAxes(float dt) {
    for (AxisSlot& a : m_axes) {
        switch (a.source) {
        case AxisSource::Keys: {
            // key() reads the keyboard as let go while a field holds it: the axis eases back to 0.
            const bool positive = key(a.positive[0]) || key(a.positive[1]);
            const bool negative = key(a.negative[0]) || key(a.negative[1]);
            const float target = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
            a.keyRaw = target;
            if (target != 0 && a.keyValue != 0 && (target > 0) != (a.keyValue > 0)) a.keyValue = 0;
            a.keyValue = moveTowards(a.keyValue, target, m_settings.keyAxisSpeed * dt);
            break;
        }
        case AxisSource::MouseX:
            a.keyValue = a.keyRaw = m_mouseDelta.x * m_settings.mouseAxisScale;
            break;
        case AxisSource::MouseY:
            a.keyValue = a.keyRaw = m_mouseDelta.y * m_settings.mouseAxisScale;
            break;
        }
    }
}

int InputState::tapCountFor(const Finger& finger) const {
    const bool soon = m_clock - m_lastTap.endedAt <= m_settings.multiTapSeconds;
    const Vector2 gap = finger.touch.position - m_lastTap.position;
    const bool near = dot(gap, gap) <= m_settings.multiTapPixels * m_settings.multiTapPixels;
    return m_lastTap.count > 0 && soon && near ? m_lastTap.count + 1 : 1;
}

void InputState::updateTouches() {
    // Fingers listed as Ended or Canceled last frame are gone now.
    std::erase_if(m_fingers, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    m_touches.clear();
    for (Finger& f : m_fingers) {
        Touch& t = f.touch;
        if (f.began) {
            // A finger that went down and up between two frames still shows Began before Ended.
            f.began = false;
            f.beganAt = m_clock;
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
            t.tapCount = tapCountFor(f);
        } else if (f.ended || f.canceled) {
            t.phase = f.ended ? TouchPhase::Ended : TouchPhase::Canceled;
            t.deltaPosition = t.position - f.reported;
            // Only a short touch that was lifted counts towards the next one's tap count.
            if (f.ended && m_clock - f.beganAt <= m_settings.multiTapSeconds)
                m_lastTap = {m_clock, t.position, t.tapCount};
            else
                m_lastTap = {};
        } else if (!(t.position == f.reported)) {
            t.phase = TouchPhase::Moved;
            t.deltaPosition = t.position - f.reported;
        } else {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
        f.reported = t.position;
        m_touches.push_back(t);
    }
}

// ---- This frame's input ----

std::bitset<kKeyCodeCount> InputState::gameKeys() const {
    std::bitset<kKeyCodeCount> keys;
    if (!m_typing) return keys.set();
    for (KeyCode k : {KeyCode::Mouse0, KeyCode::Mouse1, KeyCode::Mouse2}) keys.set(index(k));
    if (m_submitted)
        for (KeyCode k : {KeyCode::Return, KeyCode::KeypadEnter}) keys.set(index(k));
    return keys;
}

bool InputState::key(KeyCode key) const {
    return validKey(key) && m_held.test(index(key)) && gameKeys().test(index(key));
}
bool InputState::keyDown(KeyCode key) const {
    return validKey(key) && m_down.test(index(key)) && gameKeys().test(index(key));
}
bool InputState::keyUp(KeyCode key) const {
    return validKey(key) && m_up.test(index(key)) && gameKeys().test(index(key));
}

std::optional<float> InputState::axis(std::string_view name) const {
    const AxisSlot* a = findAxis(name);
    if (!a) return std::nullopt;
    if (a->held) return *a->held;
    // Keys and stick together: the one pushed further wins.
    return std::fabs(a->controller) > std::fabs(a->keyValue) ? a->controller : a->keyValue;
}

std::optional<float> InputState::axisRaw(std::string_view name) const {
    const AxisSlot* a = findAxis(name);
    if (!a) return std::nullopt;
    if (a->held) return *a->held;
    return std::fabs(a->controller) > std::fabs(a->keyRaw) ? a->controller : a->keyRaw;
}

void InputState::warnOnce(std::string_view line) {
    if (m_warned.emplace(line).second) logWarning(line);
}

InputState& inputState() {
    static InputState state;
    return state;
}

void beginInputFrame(float unscaledDelta) {
    inputState().beginFrame(unscaledDelta);
}

void resetInput(const InputSettings& settings) {
    inputState() = InputState(settings);
}

} // namespace engine::detail

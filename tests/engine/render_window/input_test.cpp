// SDL events as the player makes them, through the window into engine/input and the widgets.
#include <SDL.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "window_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Only queues the event; it reaches Input when the next frame() pumps the window. The event is
// zeroed first, so its repeat field stays 0 even for a second press of a held key. That press has
// to be recognised from the key already being down.
void pushKey(SDL_Keycode key, SDL_Scancode scan, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scan;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Finger positions are fractions of the window, 0 to 1 with y counted from the top. The finger id
// must stay the same from down to up for the events to form one touch.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// Keeps the last string each callback delivered, so a test can see both whether a callback ran and
// with what text.
struct Journal : Component {
    ENGINE_COMPONENT(Journal)
    std::string edited, ended;
    void Edited(std::string s) { edited = std::move(s); }
    void Ended(std::string s) { ended = std::move(s); }
    // bind() is given these names as strings, so a rename here must be repeated at the calls to
    // bind().
    void operations(OperationVisitor& o) override {
        o("Edited", &Journal::Edited);
        o("Ended", &Journal::Ended);
    }
};

} // namespace

TEST_F(WindowTest, KeysReachInputAndRepeatsAreNotNewPresses) {
    frame();
    pushKey(SDLK_w, SDL_SCANCODE_W, true);
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::getKey(KeyCode::W));
    pushKey(SDLK_w, SDL_SCANCODE_W, true); // auto-repeat
    frame();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::W));
    // The key is still held, so the axis stays positive although no new press is reported.
    EXPECT_GT(Input::getAxis("Vertical"), 0.0f);
    pushKey(SDLK_w, SDL_SCANCODE_W, false);
    // A release and a press of another key are queued for the same frame; neither may hide the
    // other.
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    frame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
}

TEST_F(WindowTest, FingersBecomeTouchesInPixelsFromTheBottomLeft) {
    frame();
    pushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::touch(0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // 0.25 x 1280 = 320.
    EXPECT_NEAR(t.position.x, 320, 1);
    EXPECT_NEAR(t.position.y, 180, 1); // 0.75 down from the top is 180 up from the bottom
    pushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.75f);
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
    pushFinger(SDL_FINGERUP, 7, 0.5f, 0.75f);
    // A lifted finger is still listed for one frame with phase Ended, so game code can react to
    // it; the frame after that drops it.
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A virtual game controller: SDL reports it like a plugged-in pad.
TEST_F(WindowTest, ControllerStickAndTriggersDriveTheNamedAxesPastTheDeadZone) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    // SDL returns a negative index when it cannot make a virtual joystick. The test is then
    // skipped, as there is nothing to drive.
    if (index < 0) GTEST_SKIP() << "no virtual joystick in this SDL: " << SDL_GetError();
    // This handle is the test's own, used to move the axes.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_TRUE(stick);
    frame(); // the pad is opened from its device event
    // A virtual pad's triggers rest at the bottom of the raw range (raw 0 would be half pressed).
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    // Takes -1 to 1 and scales by 32767, which fits Sint16 at both ends. The joystick update comes
    // before frame() so that SDL has taken in the new value when the window pumps its events.
    auto set = [&](SDL_GameControllerAxis axis, float v) {
        SDL_JoystickSetVirtualAxis(stick, axis, static_cast<Sint16>(v * 32767));
        SDL_JoystickUpdate();
        frame();
    };
    set(SDL_CONTROLLER_AXIS_LEFTX, 0.1f); // inside the dead zone
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    set(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 1.0f, 0.01f);
    set(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    set(SDL_CONTROLLER_AXIS_LEFTY, -1.0f); // stick pushed away from the player: forward
    // SDL counts a stick pushed forward as negative, so the sign is turned over on the way to the
    // axis.
    EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f, 0.01f);
    set(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    set(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f); // brake / reverse
    EXPECT_NEAR(Input::getAxis("Vertical"), -1.0f, 0.01f);
    set(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1.0f);
    set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f); // throttle
    EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f, 0.01f);
    set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1.0f);
    set(SDL_CONTROLLER_AXIS_LEFTX, -0.6f);
    // With a dead zone of 0.2, a travel of 0.6 becomes (0.6 - 0.2) / (1 - 0.2) = 0.5. The axis
    // thus starts from 0 at the edge of the zone instead of jumping to 0.2.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.5f, 0.02f) << "the dead zone rescales what is left of the travel";
    set(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f) << "an unplugged pad lets go of the axes";
}

TEST_F(WindowTest, TypingIntoAnInputFieldEditsAndReturnEndsTheEdit) {
    SceneObject::create("Camera").addComponent<Camera>().isMain = true;
    auto& journal = SceneObject::create("Journal").addComponent<Journal>();
    auto& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Canvas>();
    auto& fieldObj = SceneObject::create("Cheat", &canvas);
    // Anchored at the middle with no offset, so the field's centre is at (640, 360) in the 1280 x
    // 720 window, where the mouse clicks below.
    fieldObj.addComponent<UIRect>().place({0.5f, 0.5f}, {400, 80}, {0, 0});
    auto& field = fieldObj.addComponent<InputField>();
    field.onValueChanged.push_back(bind(journal, "Edited"));
    field.onEndEdit.push_back(bind(journal, "Ended"));

    // Move, press and release each get a frame of their own, as with a real click, so that the
    // field has the focus before any text arrives.
    pushMouse(SDL_MOUSEMOTION, 640, 360);
    frame();
    pushMouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, 640, 360);
    frame();
    SDL_Event text{};
    // Text arrives as SDL_TEXTINPUT and not as key presses; Return further down is a key event.
    // SDL's text buffer has a fixed size, and snprintf cuts and terminates whatever would not fit.
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "ZUK");
    SDL_PushEvent(&text);
    frame();
    frame();
    EXPECT_EQ(field.text(), "ZUK");
    EXPECT_EQ(journal.edited, "ZUK");
    // Typing alone must not end the edit; only Return does, and it passes on the whole text.
    EXPECT_EQ(journal.ended, "");
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    frame();
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    frame();
    frame();
    EXPECT_EQ(journal.ended, "ZUK");
}

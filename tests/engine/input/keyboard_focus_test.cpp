/*
 * Checks who gets the keyboard while a component holds it: the game, which polls Input, or the
 * holder, which is handed typed edits. Raw events are queued through the input state or
 * ScriptedInput, and nothing is delivered until a test begins the next input frame. That frame
 * step settles whether typing is on and passes the queued edits to the holder. Engine and input
 * state are global, so both are reset around each test. Tests that change focus therefore follow
 * an order: change focus, queue events, run a frame, then look at both sides.
 */
#include "engine/input/keyboard_focus.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/input/backend/scripted_input.h"
#include "engine/input/detail/input_state.h"
#include "engine/input/input.h"

using engine::Input;
using engine::KeyboardFocus;
using engine::KeyCode;
using engine::ScriptedInput;
using engine::TypedEdit;

namespace {

// Stands in for a text field: writes down every edit it is handed, as "text", "<bs>", "<submit>",
// "<leave>", and lets go of the keyboard on a submit when told to.
class Typist final : public engine::Component, public engine::KeyboardReceiver {
    ENGINE_COMPONENT(Typist)
    std::vector<std::string> received;
    bool accepts = true;
    bool releaseOnSubmit = false;
    // What Input said about T while the edits were handed over.
    bool sawTDown = false;

    // T is sampled before the loop, so a release made during a submit cannot influence the answer.
    // The loop carries on after such a release, so edits behind the submit in the same batch are
    // still recorded.
    void receiveTyping(std::span<const TypedEdit> edits) override {
        sawTDown = Input::getKeyDown(KeyCode::T);
        for (const TypedEdit& e : edits) {
            switch (e.kind) {
            case TypedEdit::Kind::Text:
                received.push_back(e.text);
                break;
            case TypedEdit::Kind::Backspace:
                received.push_back("<bs>");
                break;
            case TypedEdit::Kind::Submit:
                received.push_back("<submit>");
                if (releaseOnSubmit) KeyboardFocus::release(*this);
                break;
            case TypedEdit::Kind::Leave:
                received.push_back("<leave>");
                break;
            }
        }
    }
    bool acceptsTyping() const override { return accepts; }
    // The typist is both the component that owns the focus and the receiver of the edits, hence
    // the same object twice.
    void focus() { KeyboardFocus::give(*this, *this); }
};

class KeyboardFocusTest : public testing::Test {
protected:
    // The field is created after the resets, which would otherwise wipe it. The table test below
    // also calls this by hand to get a new typist for each case.
    void SetUp() override {
        engine::detail::resetEngine();
        engine::detail::resetInput();
        typist = &engine::SceneObject::create("Field").addComponent<Typist>();
    }
    void TearDown() override {
        engine::detail::resetEngine();
        engine::detail::resetInput();
    }
    static void frame() { engine::detail::beginInputFrame(1.0f / 60.0f); }
    static engine::detail::InputState& state() { return engine::detail::inputState(); }

    Typist* typist = nullptr;
};

} // namespace

TEST_F(KeyboardFocusTest, HeldKeyboardReadsAsUpToTheGameButTheMouseStillAnswers) {
    state().keyEvent(KeyCode::W, true);
    frame();
    frame();
    // Without this the later check that the axis has eased back would pass even if W had never
    // moved it.
    ASSERT_GT(Input::getAxis("Vertical"), 0.0f);

    typist->focus();
    state().keyEvent(KeyCode::T, true);
    state().keyEvent(KeyCode::Escape, true);
    state().keyEvent(KeyCode::RightArrow, true);
    state().mouseButton(0, true);
    frame();
    EXPECT_TRUE(Input::typing());
    // These three keys went down in the same frame as the mouse button, so only the keyboard part
    // of the input is hidden.
    for (KeyCode k : {KeyCode::T, KeyCode::Escape, KeyCode::RightArrow}) {
        EXPECT_FALSE(Input::getKeyDown(k)) << engine::keyName(k);
        EXPECT_FALSE(Input::getKey(k)) << engine::keyName(k);
    }
    EXPECT_FALSE(Input::getKey(KeyCode::W)) << "a key held from before reads as let go";
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
    EXPECT_LT(Input::getAxis("Vertical"), 0.1f) << "the axis eases back as if W were released";
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::anyKey()) << "the mouse button";
    EXPECT_TRUE(Input::anyKeyDown());

    // No key-up was ever sent for W or T. W reads as held again from the next frame, while T gets
    // no late key-down.
    KeyboardFocus::release(*typist);
    frame();
    EXPECT_FALSE(Input::typing());
    EXPECT_TRUE(Input::getKey(KeyCode::W)) << "still held: the game has it again";
    EXPECT_FALSE(Input::getKeyDown(KeyCode::T)) << "a key that went down while typing is no new press";
    EXPECT_GT(Input::getAxisRaw("Vertical"), 0.0f);
}

TEST_F(KeyboardFocusTest, TypingArrivesInOrderAtTheInputStepOnly) {
    typist->focus();
    frame();
    // Neighbouring pieces of text are joined into one edit, "Ca" and "sh" giving "Cash". Two
    // Backspaces stay two edits, and text typed after them starts a new one.
    state().typeText("Ca");
    state().typeText("sh");
    state().keyEvent(KeyCode::Backspace, true);
    state().keyEvent(KeyCode::Backspace, true); // a repeat deletes again
    state().typeText("\xC3\x9F");               // ß: UTF-8 passes through whole
    state().keyEvent(KeyCode::KeypadEnter, true);
    state().keyEvent(KeyCode::Escape, true);
    EXPECT_TRUE(typist->received.empty()) << "nothing before the frame";
    frame();
    EXPECT_EQ(typist->received, (std::vector<std::string>{"Cash", "<bs>", "<bs>", "\xC3\x9F", "<submit>", "<leave>"}));
    typist->received.clear();
    frame();
    EXPECT_TRUE(typist->received.empty()) << "each edit once";
}

// The Return that submits belongs to the form around the field too; the keys typed with it do not.
TEST_F(KeyboardFocusTest, SubmittingReturnReadsAsDownTheRestOfTheFrameStaysTheFields) {
    // The release happens inside the frame step, while the edits are being handed over. Return is
    // let through for that frame, but typing() stays true and T stays hidden until the next frame
    // begins.
    typist->releaseOnSubmit = true;
    typist->focus();
    frame();
    ScriptedInput::pressKey("t");
    ScriptedInput::pressKey("Return");
    frame();
    EXPECT_EQ(typist->received, (std::vector<std::string>{"t", "<submit>"}));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Return));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::T)) << "released by the submit, but only from the next frame";
    EXPECT_FALSE(typist->sawTDown);
    EXPECT_TRUE(Input::typing());
    frame();
    EXPECT_FALSE(Input::typing());

    // Held on into a frame without a submit, Return is the field's like any other key.
    state().keyEvent(KeyCode::Return, true);
    // With no holder at this point, Return reaches the game as an ordinary held key. That sets up
    // the check that a new focus takes it away.
    frame();
    ASSERT_TRUE(Input::getKey(KeyCode::Return));
    typist->focus();
    frame();
    EXPECT_FALSE(Input::getKey(KeyCode::Return));
    // The key is let go while the field has the keyboard, so the game sees no key-up either.
    state().keyEvent(KeyCode::Return, false);
    frame();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Return));
}

TEST_F(KeyboardFocusTest, ControlCombinationsStayTheGames) {
    typist->focus();
    frame();
    // While Control is down typing() is false although the field is still the holder. Letting go
    // of Control is enough to give the keyboard back to it, without a second focus().
    ScriptedInput::key(KeyCode::LeftControl, true);
    ScriptedInput::pressKey(KeyCode::Backslash);
    frame();
    EXPECT_FALSE(Input::typing());
    EXPECT_TRUE(Input::getKey(KeyCode::LeftControl));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Backslash)) << "the cheat console's chord closes it while typing";
    EXPECT_TRUE(typist->received.empty()) << "a Control combination types nothing";
    ScriptedInput::key(KeyCode::LeftControl, false);
    frame();
    ASSERT_TRUE(ScriptedInput::pressKey("x"));
    frame();
    EXPECT_TRUE(Input::typing());
    EXPECT_EQ(typist->received, (std::vector<std::string>{"x"}));
}

TEST_F(KeyboardFocusTest, WhetherTheFieldHoldsTheKeyboardIsDecidedOncePerFrame) {
    frame();
    typist->focus(); // mid-frame, as the cheat console focuses its field in onFrame
    // holder() follows give and release at once, whereas typing() keeps the answer settled when
    // the frame began.
    EXPECT_EQ(KeyboardFocus::holder(), typist);
    EXPECT_FALSE(Input::typing()) << "this frame's keys stay as the components before saw them";
    frame();
    EXPECT_TRUE(Input::typing());
    KeyboardFocus::release(*typist);
    EXPECT_EQ(KeyboardFocus::holder(), nullptr);
    EXPECT_TRUE(Input::typing()) << "until the next frame";
}

TEST_F(KeyboardFocusTest, AHolderThatCannotTypeHoldsNothingAndLosesWhatWasTyped) {
    struct Case {
        const char* name;
        void (*disable)(Typist&);
    };
    const Case cases[] = {
        {"object deactivated", [](Typist& t) { t.object().setActive(false); }},
        {"component disabled", [](Typist& t) { t.setEnabled(false); }},
        {"not accepting typing", [](Typist& t) { t.accepts = false; }},
        {"destroyed", [](Typist& t) { engine::destroyNow(t.object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs on top of the fixture's own SetUp, so that no case inherits a disabled or destroyed
        // typist from the one before.
        SetUp();
        typist->focus();
        // In the last case the typist is destroyed and the raw pointer dangles. The handle then
        // gives null, and the second half of the checks is skipped.
        const engine::Ref<Typist> handle(*typist);
        c.disable(*typist);
        ScriptedInput::pressKey("T");
        frame();
        EXPECT_EQ(KeyboardFocus::holder(), nullptr);
        EXPECT_FALSE(Input::typing());
        // With nobody able to type, the key goes to the game in the same frame instead of being
        // lost to both.
        EXPECT_TRUE(Input::getKeyDown(KeyCode::T));
        if (Typist* t = handle.get()) {
            EXPECT_TRUE(t->received.empty());
            // Able to type again: the "T" of before is not handed over late.
            t->object().setActive(true);
            t->setEnabled(true);
            t->accepts = true;
            // focus() is not called again: the claim outlasts the time when the holder could not
            // type, and typing resumes once all three conditions are restored.
            frame();
            EXPECT_TRUE(Input::typing());
            EXPECT_TRUE(t->received.empty());
        }
        TearDown();
    }
}

TEST_F(KeyboardFocusTest, ANewHolderTakesTheKeyboardFromTheLast) {
    Typist& second = engine::SceneObject::create("Other").addComponent<Typist>();
    typist->focus();
    // No release comes first; giving the keyboard to another component is enough to take it from
    // the old one.
    second.focus();
    EXPECT_FALSE(KeyboardFocus::heldBy(*typist));
    EXPECT_TRUE(KeyboardFocus::heldBy(second));
    KeyboardFocus::release(*typist); // not the holder: nothing happens
    EXPECT_TRUE(KeyboardFocus::heldBy(second));
    ScriptedInput::pressKey("q");
    frame();
    EXPECT_TRUE(typist->received.empty());
    EXPECT_EQ(second.received, (std::vector<std::string>{"q"}));
}

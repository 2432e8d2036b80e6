#include "engine/input/backend/scripted_input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/input/detail/input_state.h"
#include "engine/input/keyboard_focus.h"

using engine::KeyCode;
using engine::ScriptedInput;
using engine::TypedEdit;

namespace {

// Collects the text the console types into the field holding the keyboard.
class Page final : public engine::Component, public engine::KeyboardReceiver {
    ENGINE_COMPONENT(Page)
    std::string typed;
    void receiveTyping(std::span<const TypedEdit> edits) override {
        for (const TypedEdit& e : edits)
            if (e.kind == TypedEdit::Kind::Text) typed += e.text;
    }
    bool acceptsTyping() const override { return true; }
};

class ScriptedTypingTest : public testing::Test {
protected:
    void SetUp() override {
        engine::detail::resetEngine();
        engine::detail::resetInput();
        page = &engine::SceneObject::create("Field").addComponent<Page>();
        engine::KeyboardFocus::give(*page, *page);
    }
    void TearDown() override {
        engine::detail::resetEngine();
        engine::detail::resetInput();
    }
    static void frame() { engine::detail::beginInputFrame(1.0f / 60.0f); }

    Page* page = nullptr;
};

} // namespace

// `key press NAME` types what that key types; a one-letter name types itself as written, so a code
// with capitals can be typed key by key.
TEST_F(ScriptedTypingTest, KeyPressTypesWhatTheKeyTypes) {
    struct Case {
        const char* name;
        std::vector<const char*> presses;
        const char* held; // a modifier held through the presses, or nullptr
        const char* typed;
    };
    const Case cases[] = {
        {"letters as written", {"C", "a", "s", "h", "B", "o", "o", "s", "t", "N", "o", "w"}, nullptr, "CashBoostNow"},
        {"digits, space and punctuation", {"Alpha4", "Space", "Minus", "Keypad2", "Period"}, nullptr, "4 -2."},
        {"shifted symbols", {"Semicolon", "Alpha0", "Quote"}, "LeftShift", ":)\""},
        {"shift does not change a letter written small", {"c"}, "RightShift", "c"},
        {"keys that type nothing", {"F1", "LeftArrow", "Right", "Tab", "LeftShift", "Return", "Mouse0"}, nullptr, ""},
        {"Control combinations type nothing", {"c", "Backslash"}, "LeftControl", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.held) ScriptedInput::key(c.held, true); // not yet in a frame: typing still sees it
        for (const char* key : c.presses) {
            ASSERT_TRUE(ScriptedInput::pressKey(key)) << key;
            frame();
        }
        EXPECT_EQ(page->typed, c.typed);
        TearDown();
    }
}

TEST_F(ScriptedTypingTest, KeyDownTypesAndKeyCodesTypeSmallLettersUnlessShifted) {
    ScriptedInput::key("Z", true);
    ScriptedInput::key("Z", false);
    ScriptedInput::pressKey(KeyCode::K);
    frame();
    ScriptedInput::key(KeyCode::LeftShift, true);
    ScriptedInput::key(KeyCode::Q, true);
    ScriptedInput::key(KeyCode::LeftShift, false); // let go before the Q's frame: the Q was shifted
    frame();
    EXPECT_EQ(page->typed, "ZkQ");
}

/*
 * Exercises a text field first through direct calls and then through scripted keys on running
 * frames. The direct tests cover the character limit, the change and end-edit bindings, and a
 * handler that writes back into the field. The typing tests install an input hook, so a pressed
 * key reaches the focused field only when the next frame runs. The receiver's record shows both
 * which bindings fired and in what order, with "Select 0" standing for the end of an edit.
 */
#include "engine/input/backend/scripted_input.h"
#include "engine/input/detail/input_state.h"
#include "engine/input/input.h"
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;

namespace {

class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        field = &SceneObject::create("Plate").addComponent<InputField>();
        field->onValueChanged.push_back(bind(*receiver, "SetPlate"));
    }
    InputField* field = nullptr;
};

TEST_F(InputFieldTest, CharacterLimitCutsWholeCharacters) {
    struct Case {
        const char* name;
        int limit;
        std::string typed, kept;
    };
    // The limit counts characters, not bytes: with limit 3 the four two-byte letters, eight bytes,
    // keep their first six. Bytes that form no valid sequence count one each, so "AB" plus two
    // stray bytes keeps three bytes. Zero and negative limits cut nothing.
    const Case cases[] = {
        {"no limit", 0, "ProperCode :)", "ProperCode :)"},
        {"negative is no limit", -3, "ABCDEFGH", "ABCDEFGH"},
        {"ascii", 7, "ABC 123 XYZ", "ABC 123"},
        {"two-byte letters", 3, "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", "\xC3\x84\xC3\x96\xC3\x9C"}, // ÄÖÜß
        {"three-byte sign", 2,
         "\xE2\x82\xAC"
         "5"
         "0",
         "\xE2\x82\xAC"
         "5"}, // €50
        {"four-byte sign", 1,
         "\xF0\x9F\x9A\x97"
         "!",
         "\xF0\x9F\x9A\x97"}, // a car emoji
        {"broken sequence counts byte by byte", 2,
         "\xC3"
         "AB",
         "\xC3"
         "A"},
        {"truncated sequence at the end", 3, "AB\xE2\x82", "AB\xE2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old text is cleared silently before the limit changes, because lowering a limit over
        // a longer text is itself a change that fires. The take() then leaves only what setText()
        // causes.
        field->setTextWithoutNotify("");
        field->setCharacterLimit(c.limit);
        receiver->take();
        field->setText(c.typed);
        EXPECT_EQ(field->text(), c.kept);
        EXPECT_THAT(receiver->take(), ElementsAre("SetPlate " + c.kept));
    }
}

TEST_F(InputFieldTest, ChangeFiresOnceAndEndEditPassesTheText) {
    field->onEndEdit.push_back(bind(*receiver, "SetPlate"));
    field->setCharacterLimit(4);
    field->setText("ZUK1");
    field->setText("ZUK12"); // cut back to what it already holds
    field->endEdit();
    // The first entry comes from the change to "ZUK1", the second from endEdit(). The cut "ZUK12"
    // equals the current text and adds none.
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate ZUK1", "SetPlate ZUK1"));
    field->setCharacterLimit(2); // cutting the current text is a change
    EXPECT_EQ(field->text(), "ZU");
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate ZU"));
}

// The cheat console answers in the very field the code was typed into.
TEST_F(InputFieldTest, HandlerMaySetTheTextAgain) {
    // Writes to the field from inside the field's own end-edit call, so the edit must not
    // overwrite the answer with the text it was ending.
    struct Answer : Component {
        ENGINE_COMPONENT(Answer)
        Ref<InputField> field;
        void Check(std::string code) {
            if (code == "ProperCode :)") field->setText("Ok, This Works.");
        }
        void operations(OperationVisitor& o) override { o("Check", &Answer::Check); }
    };
    auto& answer = SceneObject::create("Cheat").addComponent<Answer>();
    answer.field = field;
    field->onEndEdit.push_back(bind(answer, "Check"));
    field->setText("ProperCode :)");
    field->endEdit();
    EXPECT_EQ(field->text(), "Ok, This Works.");
    // The receiver is bound to value changes only, so the second entry is the handler's setText()
    // and not the end of the edit.
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate ProperCode :)", "SetPlate Ok, This Works."));
}

// ---- Typing ----

// The field on a running frame, typed into as the console and the window backend type.
class TypingTest : public InputFieldTest {
protected:
    void SetUp() override {
        InputFieldTest::SetUp();
        detail::resetInput();
        // runFrame() samples input through this hook; starting the input frame here is what
        // delivers the keys queued by pressKey().
        detail::frameHooks().sampleInput = [](float dt) { detail::beginInputFrame(dt); };
        field->onEndEdit.push_back(bind(*receiver, "Select", 0)); // marks where the edit ended
        frames(1);
    }
    void TearDown() override {
        // The hook is global and would outlive the test, so it is removed before the input state
        // and the engine are torn down.
        detail::frameHooks().sampleInput = nullptr;
        detail::resetInput();
        InputFieldTest::TearDown();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) detail::runFrame(1.0f / 60.0f);
    }
    // One key per frame, as a player types.
    static void type(std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            ASSERT_TRUE(ScriptedInput::pressKey(k)) << k;
            frames(1);
        }
    }
};

TEST_F(TypingTest, FocusedFieldTakesTextBackspaceAndReturn) {
    ASSERT_TRUE(field->focus());
    EXPECT_TRUE(field->isFocused());
    type({"Z", "U", "K", "Backspace", "Alpha4", "Return"});
    EXPECT_EQ(field->text(), "ZU4");
    // Each key gets its own frame, so every edit is reported singly, Backspace included: "ZUK"
    // shrinks to "ZU" before the 4 arrives. Return changes no text and adds only the end-edit
    // mark.
    EXPECT_THAT(receiver->take(),
                ElementsAre("SetPlate Z", "SetPlate ZU", "SetPlate ZUK", "SetPlate ZU", "SetPlate ZU4", "Select 0"));
    EXPECT_FALSE(field->isFocused()) << "Return ends the edit and lets go of the keyboard";
    type({"Q"});
    EXPECT_EQ(field->text(), "ZU4") << "typing after the edit reaches no field";
    EXPECT_TRUE(receiver->take().empty());
}

TEST_F(TypingTest, TextTypedInOneFrameIsAppliedInOrderWithTheSubmitLast) {
    field->focus();
    frames(1);
    for (const char* k : {"P", "l", "a", "t", "e", "Return"}) ScriptedInput::pressKey(k); // all before one frame
    frames(1);
    EXPECT_EQ(field->text(), "Plate");
    // Five letters in one frame make a single change carrying the whole word, and the submit
    // follows it, so the end of the edit sees the complete text.
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate Plate", "Select 0"));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Return)) << "the submitting Return reaches the game too";
    EXPECT_FALSE(Input::getKeyDown(KeyCode::T)) << "the letters do not";
}

TEST_F(TypingTest, BackspaceRemovesOneWholeCharacter) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    // Backspace must remove all bytes of the last character: "5€" is four bytes and loses three. A
    // lone lead byte is removed by itself, and an empty text stays empty.
    const Case cases[] = {
        {"ascii", "ZUK", "ZU"},
        {"two-byte letter", "Z\xC3\x84", "Z"},        // ZÄ
        {"three-byte sign", "5\xE2\x82\xAC", "5"},    // 5€
        {"four-byte sign", "!\xF0\x9F\x9A\x97", "!"}, // a car emoji after "!"
        {"broken sequence goes byte by byte", "A\xC3", "A"},
        {"empty stays empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setTextWithoutNotify(c.before);
        field->focus();
        frames(1);
        type({"Backspace"});
        EXPECT_EQ(field->text(), c.after);
    }
}

TEST_F(TypingTest, CharacterLimitHoldsWhileTyping) {
    field->setCharacterLimit(3);
    field->focus();
    type({"A", "B", "C", "D", "E"});
    EXPECT_EQ(field->text(), "ABC");
    // D and E are cut back to "ABC", which is no change, so three calls come from five keys.
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate A", "SetPlate AB", "SetPlate ABC"));
}

TEST_F(TypingTest, EscapeLeavesTheFieldWithoutEndingTheEdit) {
    field->focus();
    type({"O", "K", "Escape"});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "OK");
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate O", "SetPlate OK"));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape)) << "the Escape that leaves a field pauses nothing";
}

TEST_F(TypingTest, AFieldThatCannotTypeDoesNotHoldTheKeyboard) {
    struct Case {
        const char* name;
        void (*before)(InputField&); // before focus()
        void (*after)(InputField&);  // after it
        bool focusTaken;
    };
    const Case cases[] = {
        {"not interactable", [](InputField& f) { f.interactable = false; }, [](InputField&) {}, false},
        {"hidden", [](InputField& f) { f.object().setActive(false); }, [](InputField&) {}, false},
        {"disabled", [](InputField& f) { f.setEnabled(false); }, [](InputField&) {}, false},
        {"hidden after focusing", [](InputField&) {}, [](InputField& f) { f.object().setActive(false); }, true},
        {"made read-only after focusing", [](InputField&) {}, [](InputField& f) { f.interactable = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp(), so each case closes the previous fixture before
        // opening a new one. The last one is left open for the framework's own TearDown().
        TearDown();
        SetUp();
        c.before(*field);
        EXPECT_EQ(field->focus(), c.focusTaken);
        c.after(*field);
        // For the last two cases focus was granted, so it is this frame that has to notice the
        // field can no longer type, drop the key and release the keyboard.
        type({"T"});
        EXPECT_FALSE(field->isFocused());
        EXPECT_EQ(field->text(), "");
        EXPECT_FALSE(Input::typing());
    }
}

TEST_F(TypingTest, ABindingThatDestroysTheFieldStopsTheTyping) {
    struct Shredder : Component {
        ENGINE_COMPONENT(Shredder)
        Ref<InputField> field;
        void Shred(std::string) {
            if (InputField* f = field.get()) destroyNow(f->object());
        }
        void operations(OperationVisitor& o) override { o("Shred", &Shredder::Shred); }
    };
    auto& shredder = SceneObject::create("Shredder").addComponent<Shredder>();
    shredder.field = field;
    // Bindings run in list order: the receiver's, added in SetUp(), records "SetPlate A" before
    // this one destroys the field.
    field->onValueChanged.push_back(bind(shredder, "Shred"));
    field->focus();
    frames(1);
    // All three keys wait for one frame. The A destroys the field, so Backspace and Return are
    // still pending with nothing left to edit; a second change or a "Select 0" would show that
    // typing went on.
    ScriptedInput::pressKey("A");
    ScriptedInput::pressKey("Backspace");
    ScriptedInput::pressKey("Return");
    frames(2);
    // The raw field pointer dangles from here on, so the checks go through the scene, the input
    // state and the receiver.
    EXPECT_EQ(findObject("Plate"), nullptr);
    EXPECT_FALSE(Input::typing());
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate A")) << "nothing ran on the destroyed field";
}

TEST_F(TypingTest, ConsoleReachesFocusAndReadsIt) {
    EXPECT_TRUE(field->invoke("focus"));
    FieldRef focused;
    ASSERT_TRUE(objectChildField(&field->object(), "InputField", focused));
    ASSERT_TRUE(focused.child("isFocused", focused));
    EXPECT_EQ(focused.toText(), "true");
    EXPECT_FALSE(focused.fromText("false")) << "read-only: unfocus is an operation";
    EXPECT_TRUE(field->invoke("unfocus"));
    // The same FieldRef now reads false without a new lookup, so it reads the live state and holds
    // no copy.
    EXPECT_EQ(focused.toText(), "false");
}

} // namespace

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
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate ZUK1", "SetPlate ZUK1"));
    field->setCharacterLimit(2); // cutting the current text is a change
    EXPECT_EQ(field->text(), "ZU");
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate ZU"));
}

// The cheat console answers in the very field the code was typed into.
TEST_F(InputFieldTest, HandlerMaySetTheTextAgain) {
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
    EXPECT_THAT(receiver->take(), ElementsAre("SetPlate ProperCode :)", "SetPlate Ok, This Works."));
}

} // namespace

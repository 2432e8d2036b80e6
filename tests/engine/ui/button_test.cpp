/*
 * Checks that a click or press reaches the operations bound to a button, and that the press is
 * refused when the button, its object, a parent or its canvas rules it out. Each refusal case
 * builds its own scene, proves the button pressable, breaks one condition and then expects a log
 * line in place of a call.
 */
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;

namespace {

using ButtonTest = UiTest;

// What the console's `click` does: the "press" operation.
TEST_F(ButtonTest, PressOperationRunsOnClick) {
    auto& button = SceneObject::create("Next").addComponent<Button>();
    button.onClick.push_back(bind(*receiver, "Ping"));
    EXPECT_TRUE(button.invoke("press"));
    EXPECT_THAT(receiver->take(), ElementsAre("Ping"));
}

TEST_F(ButtonTest, ButtonThePlayerCannotClickRefusesPress) {
    struct Case {
        const char* name;
        void (*breakIt)(Button&, SceneObject& canvas);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b, SceneObject&) { b.interactable = false; }},
        {"button disabled", [](Button& b, SceneObject&) { b.setEnabled(false); }},
        {"object inactive", [](Button& b, SceneObject&) { b.object().setActive(false); }},
        {"panel above inactive", [](Button& b, SceneObject&) { b.object().parent()->setActive(false); }},
        {"canvas disabled", [](Button&, SceneObject& c) { c.getComponent<Canvas>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's receiver was created before this reset, so each case makes and binds one
        // of its own.
        detail::resetEngine();
        auto& r = SceneObject::create("Garage").addComponent<Receiver>();
        auto& canvas = SceneObject::create("Canvas");
        canvas.addComponent<Canvas>();
        auto& panel = SceneObject::create("Panel", &canvas);
        auto& button = SceneObject::create("Buy", &panel).addComponent<Button>();
        button.onClick.push_back(bind(r, "Ping"));
        ASSERT_TRUE(button.canPress());
        c.breakIt(button, canvas);
        // Emptied after the break, so the count below covers only canPress() and press(), which
        // together write one line.
        takeLog();
        EXPECT_FALSE(button.canPress());
        EXPECT_FALSE(button.press());
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(takeLog().size(), 1u);
    }
}

} // namespace

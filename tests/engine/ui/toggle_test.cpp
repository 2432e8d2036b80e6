/*
 * Checks that a toggle calls its bindings with the new state when that state really changes, and
 * that losing interactability stops presses but not changes made from code.
 */
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;

namespace {

using ToggleTest = UiTest;

TEST_F(ToggleTest, FiresWithTheNewStateOnlyOnChange) {
    auto& toggle = SceneObject::create("Neon").addComponent<Toggle>();
    toggle.onValueChanged.push_back(bind(*receiver, "SetNeon"));
    toggle.setIsOn(true); // already on
    EXPECT_TRUE(receiver->take().empty());
    toggle.setIsOn(false);
    EXPECT_TRUE(toggle.press());
    toggle.setIsOnWithoutNotify(false);
    // Of four steps two fire: setting true on a toggle that starts on changes nothing, and the
    // last step is silent by request.
    EXPECT_THAT(receiver->take(), ElementsAre("SetNeon false", "SetNeon true"));
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(ToggleTest, PressIsRefusedWhenNotInteractable) {
    auto& toggle = SceneObject::create("Neon").addComponent<Toggle>();
    toggle.onValueChanged.push_back(bind(*receiver, "SetNeon"));
    toggle.interactable = false;
    EXPECT_FALSE(toggle.press());
    EXPECT_TRUE(toggle.isOn());
    toggle.setIsOn(false); // code still may
    EXPECT_THAT(receiver->take(), ElementsAre("SetNeon false"));
}

} // namespace

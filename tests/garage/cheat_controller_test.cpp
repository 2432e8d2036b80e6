/*
 * Runs the CheatController inside the real TuningScene, opening the console with a key chord and
 * entering codes either as whole text or key by key. The checks follow a code from the input field
 * through the Cheat copy to its effect on the store, the hidden menu or the scene. Erasing is put
 * off to the end of the frame and can replace the scene, which leaves the fixture's pointers stale
 * until bind() is called again. Later tests cover keyboard focus, which must hold back the
 * garage's own shortcuts, and what other components see in the frame of an erase.
 */
#include "garage/cheat_controller.h"

#include <limits>

#include "content/scenes/register_scenes.h"
#include "content/scenes/tuning_scene.h"
#include "progress/save_keys.h"
#include "garage_fixture.h"

using engine::KeyCode;
using engine::ScriptedInput;
using garage::CheatController;
using garagetest::GarageTest;

namespace keys = progress::keys;

namespace {

// The console as the game wires it: in the TuningScene, on the garage object.
class CheatTest : public GarageTest {
protected:
    // The order matters: the scenes must be registered before one can be loaded by name, and a
    // frame runs before bind() so that the components have started when a test first uses them.
    void SetUp() override {
        GarageTest::SetUp();
        content::registerScenes();
        ASSERT_TRUE(engine::Scenes::loadNow(content::kTuningScene));
        frames(1);
        bind();
    }
    // Looks everything up anew in the current scene. Call it again after any load, because the old
    // pointers then refer to destroyed objects. A failed ASSERT leaves bind() but not the test
    // that called it.
    void bind() {
        garageObject = engine::findObject("Garage");
        ASSERT_NE(garageObject, nullptr);
        cheat = garageObject->getComponent<CheatController>();
        field = cheat->CheatField.get();
    }
    // Presses Backslash while Control is held, then releases Control and runs a frame. The release
    // matters, since a Control still down would turn the keys typed next into combinations.
    void chord() {
        ScriptedInput::key(KeyCode::LeftControl, true);
        ScriptedInput::pressKey(KeyCode::Backslash);
        frames(2);
        ScriptedInput::key(KeyCode::LeftControl, false);
        frames(1);
    }
    // Puts the whole text into the field at once and confirms it with Return. It needs an open
    // console, and after a code that reloads the scene the caller has to bind() again before using
    // the pointers.
    void type(const char* code) {
        field->setText(code);
        ScriptedInput::pressKey(KeyCode::Return);
        frames(2);
    }
    bool consoleShown() const { return cheat->CheatUI->active(); }
    bool menuShown() const { return cheat->MenuCanvas->active(); }

    // Plain pointers into the loaded scene, which owns the objects. They are valid until that
    // scene is replaced.
    engine::SceneObject* garageObject = nullptr;
    CheatController* cheat = nullptr;
    engine::InputField* field = nullptr;
};

} // namespace

TEST_F(CheatTest, ChordOpensTheConsoleAndTheHiddenMenuOnlyTheFirstTime) {
    EXPECT_FALSE(consoleShown());
    EXPECT_FALSE(menuShown());

    ScriptedInput::pressKey(KeyCode::Backslash); // without Control
    frames(2);
    // Backslash alone must do nothing; the frames before this check give the controller time to
    // react wrongly.
    EXPECT_FALSE(cheat->Enabled);

    chord();
    EXPECT_TRUE(cheat->Enabled);
    EXPECT_TRUE(consoleShown());
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(cheat->CanvasEnabled);

    field->setText("half typed");
    frames(1);
    EXPECT_EQ(cheat->Cheat, "half typed");
    chord();
    EXPECT_FALSE(cheat->Enabled);
    EXPECT_FALSE(consoleShown());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(menuShown()) << "closing the console leaves the hidden menu";

    // Hides the menu by hand and leaves CanvasEnabled true. The next chord opens the console for
    // the second time, and the menu must stay as it is.
    cheat->MenuCanvas->setActive(false); // only the first opening shows the menu
    chord();
    EXPECT_TRUE(consoleShown());
    EXPECT_FALSE(menuShown());
}

TEST_F(CheatTest, CodesAnswerInTheField) {
    struct Case {
        const char* typed;
        const char* answer;
        bool staysOpen;
    };
    const Case cases[] = {
        {"ProperCode :)", "Ok, This Works.", true},
        {"Not a code", "Not Lucky :(", true},
        {"cashboostnow", "Not Lucky :(", true},  // case matters
        {"CashBoostNow ", "Not Lucky :(", true}, // exact text
        {"CashBoostNow", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetUp();
        chord();
        type(c.typed);
        EXPECT_EQ(field->text(), c.answer);
        // A wrong code or the test phrase leaves its answer in the open field. The money code
        // closes the console, which clears the field, so its expected answer is empty text.
        EXPECT_EQ(cheat->Enabled, c.staysOpen);
        EXPECT_EQ(consoleShown(), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_FALSE(stored(keys::kMoney)) << "an answer writes nothing";
        }
        TearDown();
    }
}

// The code adds to the balance the garage shows: on a fresh store that is the start money, not 0
// (reading 0 there used to take 45000 away from a new player).
TEST_F(CheatTest, MoneyCodeGrantsOnEveryUseFromTheStartBalanceOnAFreshStore) {
    auto* selector = garageObject->getComponent<garage::CarSelector>();
    ASSERT_EQ(selector->MoneyText->text, "50000 $");
    chord();
    type("CashBoostNow");
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 55000);
    // PlayerMoney holds the balance read before the grant, so it trails the store by one grant of
    // 5000: 50000 against 55000 here, 55000 against 60000 after the second use.
    EXPECT_EQ(cheat->PlayerMoney, 50000);
    // The accepted code closed the console, so it has to be opened again before the next one can
    // be typed.
    chord();
    type("CashBoostNow");
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 60000);
    EXPECT_EQ(cheat->PlayerMoney, 55000);
    // The console changes the store, not the selector's label. The garage shows the new balance
    // once its values are read again.
    selector->UpdateAllValues();
    EXPECT_EQ(selector->MoneyText->text, "60000 $");
}

TEST_F(CheatTest, MoneyCodeHoldsTheBalanceAtItsCeiling) {
    // Ten below the largest int, so adding 5000 would overflow. The balance has to stop at the
    // maximum instead of wrapping to a negative number.
    const int nearTop = std::numeric_limits<int>::max() - 10;
    store().writeInt(keys::kMoney, nearTop);
    chord();
    type("CashBoostNow");
    EXPECT_EQ(store().readInt(keys::kMoney, -1), std::numeric_limits<int>::max());
    EXPECT_EQ(warningsWith("GARAGE: money code would overflow"), 1);
}

TEST_F(CheatTest, MenuCodeTypedTwiceShowsAndHidesTheMenu) {
    cheat->CanvasEnabled = true; // as if the menu had been shown once and hidden again
    // Opens the console without the chord, which would also have shown the menu. The menu object
    // is hidden while its flag says shown, and the first code turns the flag to false, so the
    // toggle goes by the flag.
    cheat->Enabled = true;
    frames(1);
    type("ToggleMenuOK");
    EXPECT_FALSE(menuShown());
    EXPECT_FALSE(cheat->CanvasEnabled);
    // No chord is needed between the two uses: unlike the money code, the menu code leaves the
    // console open.
    type("ToggleMenuOK");
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(cheat->CanvasEnabled);
    EXPECT_TRUE(consoleShown());
}

TEST_F(CheatTest, EraseCodeEmptiesTheStoreAndReloadsTheGarage) {
    // Keys from different parts of the game (money, ownership, sound, graphics, plate), so an
    // erase limited to the garage's own keys would be noticed.
    store().writeInt(keys::kMoney, 1234);
    store().writeInt(keys::carUnlocked(0), 1);
    store().writeFloat(keys::kMusicVolume, 0.2f);
    store().writeInt(keys::kQuality, 3);
    store().writeString(keys::plateText(0), "MINE");
    // The garage shows what is stored now.
    engine::Scenes::loadNow(content::kTuningScene);
    frames(1);
    bind();
    auto* selector = garageObject->getComponent<garage::CarSelector>();
    ASSERT_EQ(selector->MoneyText->text, "1234 $");
    // An id is kept rather than a pointer because the object is about to be destroyed, and an id
    // can still be checked afterwards.
    const engine::ObjectId before = garageObject->id();

    chord();
    type("ResetEverythingNow");
    for (std::string_view key : {keys::kMoney, keys::kMusicVolume, keys::kQuality}) EXPECT_FALSE(stored(key)) << key;
    EXPECT_FALSE(stored(keys::carUnlocked(0)));
    EXPECT_FALSE(stored(keys::plateText(0)));

    EXPECT_FALSE(engine::isValid(before)) << "the scene was replaced";
    // The reload replaced the garage object, so the pointers must be fetched again before the
    // checks below use them. The closed console and hidden menu then belong to a new controller.
    bind();
    selector = garageObject->getComponent<garage::CarSelector>();
    auto* repair = garageObject->getComponent<garage::CarRepairSystem>();
    EXPECT_EQ(engine::Scenes::activeName(), "TuningScene");
    EXPECT_EQ(selector->MoneyText->text, "50000 $") << "the garage shows its start money again";
    EXPECT_EQ(repair->PlayerMoney->text, "50000") << "and so does the repair shop";
    EXPECT_FALSE(selector->car[0].Unlocked);
    EXPECT_FALSE(cheat->Enabled);
    EXPECT_FALSE(consoleShown());
    EXPECT_FALSE(menuShown());
}

TEST_F(CheatTest, EraseWithoutASceneToReloadStaysInTheScene) {
    cheat->SceneToReload = "";
    store().writeInt(keys::kMoney, 1234);
    const engine::ObjectId before = garageObject->id();
    chord();
    type("ResetEverythingNow");
    EXPECT_FALSE(stored(keys::kMoney));
    // The store is emptied but the garage object survives, so field can be read below without
    // another bind().
    EXPECT_TRUE(engine::isValid(before));
    EXPECT_EQ(field->text(), "");
}

TEST_F(CheatTest, EnterButtonChecksTheCopiedText) {
    chord();
    field->setText("ProperCode :)");
    frames(1); // the field's text reaches Cheat in the next frame
    engine::Button* enter = engine::findObject("Canvas/CheatConsole/Enter")->getComponent<engine::Button>();
    // No frame runs between the press and the check: the button works on the text already copied
    // to Cheat and answers within the call.
    ASSERT_TRUE(enter->press());
    EXPECT_EQ(field->text(), "Ok, This Works.");
}

// ---- Typing the code ----

// The garage as the game builds it, Drive button included: its T must not fire while a code is typed.
class CheatTypingTest : public CheatTest {
protected:
    void SetUp() override {
        CheatTest::SetUp();
        // Without the Drive button its T shortcut could not fire, and the typing tests below would
        // pass without proving anything.
        ASSERT_NE(engine::findObject("Canvas/MainMenu/Drive"), nullptr);
    }
    // Key by key, one frame each, as a player at a keyboard.
    void typeKeys(std::string_view code) {
        // Each character becomes a key name of its own. A key that is not accepted stops
        // typeKeys() at that point, and the caller goes on with a partly typed code.
        for (char ch : code) {
            ASSERT_TRUE(ScriptedInput::pressKey(std::string(1, ch))) << ch;
            frames(1);
        }
    }
};

TEST_F(CheatTypingTest, OpeningTheConsoleFocusesItsField) {
    EXPECT_FALSE(field->isFocused());
    chord();
    EXPECT_TRUE(field->isFocused());
    chord(); // Control combinations still reach the console while its field has the keyboard
    EXPECT_FALSE(cheat->Enabled);
    EXPECT_FALSE(field->isFocused()) << "a hidden field lets go of the keyboard";
    EXPECT_FALSE(engine::Input::typing());
}

TEST_F(CheatTypingTest, EveryCodeCanBeTypedKeyByKeyWithoutLeavingTheGarage) {
    struct Case {
        const char* code;
        int money; // -1: not written
        bool menuShown;
    };
    // Each holds a "t", the Drive button's key.
    const Case cases[] = {
        {"CashBoostNow", 55000, true},
        {"ToggleMenuOK", -1, false}, // the first opening showed the menu; the code hides it
        {"ResetEverythingNow", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        chord();
        typeKeys(c.code);
        EXPECT_EQ(engine::Scenes::activeName(), "TuningScene");
        EXPECT_EQ(field->text(), c.code);
        EXPECT_EQ(cheat->Cheat, c.code);
        ScriptedInput::pressKey("Return");
        frames(2);
        EXPECT_EQ(engine::Scenes::activeName(), "TuningScene") << "neither the T nor the Return drove off";
        // The erase code has replaced the scene by now. For the other two codes this finds the
        // same objects again, so one path serves all rows.
        bind();
        // For the erase row -1 means that the key is gone; for the menu code it means that the key
        // was never written.
        EXPECT_EQ(store().readInt(keys::kMoney, -1), c.money);
        EXPECT_EQ(cheat->MenuCanvas->active(), c.menuShown);
        TearDown();
    }
}

TEST_F(CheatTypingTest, TheLastLetterAndReturnInOneFrameStillCheckTheWholeCode) {
    chord();
    typeKeys("CashBoostNo");
    // The letter and the Return arrive in one frame, so the check has to take the field's text
    // after the letter is added. The copy from the frame before holds "CashBoostNo", which would
    // be turned down and leave the money unwritten.
    ScriptedInput::pressKey("w");
    ScriptedInput::pressKey("Return");
    frames(2);
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 55000);
}

TEST_F(CheatTypingTest, GarageShortcutsWaitWhileTheFieldHasTheKeyboard) {
    auto* selector = garageObject->getComponent<garage::CarSelector>();
    // In this scene the arrow keys do page cars. If they were off, the arrows would be ignored
    // with or without the console and the test would say nothing about focus.
    ASSERT_TRUE(selector->CanKeyboardChange);
    chord();
    for (const char* key : {"Right", "Left", "T"}) {
        ScriptedInput::pressKey(key);
        frames(2);
    }
    EXPECT_EQ(selector->CarSelected, 0) << "the arrows paged nothing";
    EXPECT_EQ(engine::Scenes::activeName(), "TuningScene");
    EXPECT_EQ(field->text(), "T") << "the arrows typed nothing, the T typed itself";

    ScriptedInput::pressKey("Escape"); // leaves the field; the console stays open
    frames(1);
    EXPECT_TRUE(cheat->Enabled);
    EXPECT_FALSE(field->isFocused());
    ScriptedInput::pressKey("Right");
    frames(1);
    EXPECT_EQ(selector->CarSelected, 1) << "the garage has the keyboard again";
}

// ---- The erase's timing ----

// Runs after the cheat console in every frame and notes what the rest of the frame still sees.
class FrameWitness final : public engine::Component {
    ENGINE_COMPONENT(FrameWitness)
    bool storeHeldMoney = false;
    bool garageStood = false;
    engine::ObjectId garage;
    // Overwrites both notes in every frame, so they describe the latest frame. A test has to read
    // them before another frame runs.
    void onLateFrame() override {
        storeHeldMoney = engine::saveStore().peek(keys::kMoney).has_value();
        garageStood = engine::isValid(garage);
    }
};

TEST_F(CheatTest, EraseAndReloadHappenAtTheEndOfTheFrameNotDuringTheCheck) {
    store().writeInt(keys::kMoney, 1234);
    engine::SceneObject& witnessObject = engine::SceneObject::create("Witness");
    engine::Scenes::keepAcrossLoads(witnessObject); // it reports after the reload too
    auto& witness = witnessObject.addComponent<FrameWitness>();
    witness.garage = garageObject->id();
    const engine::ObjectId before = garageObject->id();
    chord();
    // Calls the check directly between frames, which separates what happens during the call from
    // what happens at the end of the next frame.
    cheat->Cheat = "ResetEverythingNow";
    cheat->CheckCheat();
    EXPECT_TRUE(stored(keys::kMoney)) << "nothing is erased during the call";
    EXPECT_TRUE(engine::isValid(before));
    EXPECT_EQ(cheat->Enabled, false) << "the console closes at once";

    // Exactly one frame: the witness notes the store and garage late in it, and the erase follows
    // at its end. A second frame would replace those notes with the state after the erase.
    frames(1);
    EXPECT_TRUE(witness.storeHeldMoney) << "components later in the frame still see the store";
    EXPECT_TRUE(witness.garageStood) << "and the scene";
    EXPECT_FALSE(stored(keys::kMoney)) << "erased by the end of that frame";
    EXPECT_FALSE(engine::isValid(before)) << "and the garage reloaded";
    EXPECT_EQ(engine::Scenes::activeName(), "TuningScene");
}

TEST_F(CheatTest, AWriteLaterInTheEraseFrameIsErasedToo) {
    // A shop confirming in the same frame as the erase must not leave its key in the fresh store.
    class LateWriter final : public engine::Component {
        ENGINE_COMPONENT(LateWriter)
        void onLateFrame() override { engine::saveStore().writeInt(keys::carUnlocked(1), 1); }
    };
    cheat->SceneToReload = "";
    engine::SceneObject::create("Shop").addComponent<LateWriter>();
    cheat->Cheat = "ResetEverythingNow";
    cheat->CheckCheat();
    // The erase has to come after the late callbacks, or the key written there would survive. One
    // frame is enough, and a second would let LateWriter write the key again.
    frames(1);
    EXPECT_FALSE(stored(keys::carUnlocked(1)));
}

/*
 * Checks how widgets call named operations on components through the bindings in their event
 * lists. Each test builds a small scene, adds the result of bind to onClick or onValueChanged, and
 * fires it with press or setValue. What arrived is read from a Receiver with take, and complaints
 * from takeLog. The harder cases change the scene while a widget fires: targets or the widget
 * itself are destroyed, or handlers set each other off. The last tests copy a bound hierarchy and
 * reach bindings and values as text through field paths.
 */
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using BindingTest = UiTest;

TEST_F(BindingTest, RunsInOrderWithFixedOrWidgetArgument) {
    auto& slider = SceneObject::create("Red").addComponent<Slider>();
    slider.onValueChanged.push_back(bind(*receiver, "SetRed"));          // the slider's value
    slider.onValueChanged.push_back(bind(*receiver, "Select", 3));       // fixed, the value is ignored
    slider.onValueChanged.push_back(bind(*receiver, "Ping"));            // takes nothing
    slider.onValueChanged.push_back(bind(*receiver, "SetPlate", "ZUK")); // fixed string
    // One change runs the four bindings in the order they were added. 0.25 lies inside the
    // slider's default range, so it arrives unclamped.
    slider.setValue(0.25f);
    EXPECT_THAT(receiver->take(), ElementsAre("SetRed 0.25", "Select 3", "Ping", "SetPlate ZUK"));
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(BindingTest, DestroyedTargetIsSkipped) {
    auto& other = SceneObject::create("Shop").addComponent<Receiver>();
    auto& button = SceneObject::create("Buy").addComponent<Button>();
    button.onClick.push_back(bind(other, "Ping"));
    button.onClick.push_back(bind(*receiver, "Ping"));
    // The binding to the destroyed target stays in the list, so press has to notice that its
    // target is gone. From here on the reference other must not be used.
    destroyNow(other.object());
    EXPECT_TRUE(button.press());
    EXPECT_THAT(receiver->take(), ElementsAre("Ping"));
}

TEST_F(BindingTest, BrokenBindingLogsOnceAndTheRestStillRun) {
    auto& button = SceneObject::create("Buy").addComponent<Button>();
    button.onClick.push_back(bind(*receiver, "Selec")); // typo: reported when bound
    ASSERT_EQ(takeLog().size(), 1u);
    // The name exists, so this fault shows only when the button fires without the int that Select
    // needs.
    button.onClick.push_back(bind(*receiver, "Select")); // needs an int, the button passes none
    button.onClick.push_back(bind(*receiver, "Ping"));
    button.press();
    // The second press proves two things: Ping still runs behind two broken bindings, and those
    // bindings do not log again.
    button.press();
    EXPECT_THAT(receiver->take(), ElementsAre("Ping", "Ping"));
    const auto lines = takeLog();
    ASSERT_EQ(lines.size(), 2u) << "one line per broken binding, not per press";
    EXPECT_THAT(lines[0], HasSubstr("Selec does not exist"));
    EXPECT_THAT(lines[1], HasSubstr("Select does not take"));
}

// A scene reloaded at once from a handler destroys the widget that is still firing.
TEST_F(BindingTest, HandlerDestroyingTheWidgetStopsTheRest) {
    struct Killer : Component {
        ENGINE_COMPONENT(Killer)
        Ref<SceneObject> victim;
        void Kill() { destroyNow(*victim); }
        // Ties the text "Kill" to the member function; bind is given only the text, so the two
        // must agree.
        void operations(OperationVisitor& o) override { o("Kill", &Killer::Kill); }
    };
    auto& panel = SceneObject::create("Panel");
    // The button is a child of the panel, so destroying the panel takes the button with it in the
    // middle of its press. The killer and the receiver sit outside and survive.
    auto& button = SceneObject::create("Erase", &panel).addComponent<Button>();
    auto& killer = SceneObject::create("Cheat").addComponent<Killer>();
    killer.victim = &panel;
    button.onClick.push_back(bind(killer, "Kill"));
    button.onClick.push_back(bind(*receiver, "Ping"));
    // press must still return true after its own widget is gone, without touching the destroyed
    // list again. The reference button is dead after this line.
    EXPECT_TRUE(button.press());
    EXPECT_EQ(findObject("Panel"), nullptr);
    // Ping was next in the list, and it must not run once the widget that held it has been
    // destroyed.
    EXPECT_TRUE(receiver->take().empty());
}

// Two sliders each setting the other one step further would recurse without end.
TEST_F(BindingTest, BindingLoopIsCutWithALogLine) {
    struct Chaser : Component {
        ENGINE_COMPONENT(Chaser)
        Ref<Slider> other;
        int runs = 0;
        void Follow(float v) {
            ++runs;
            // Passing on v + 1 gives the other slider a new value each time, so the chain does not
            // settle by itself.
            other->setValue(v + 1);
        }
        void operations(OperationVisitor& o) override { o("Follow", &Chaser::Follow); }
    };
    auto& a = SceneObject::create("A").addComponent<Slider>();
    auto& b = SceneObject::create("B").addComponent<Slider>();
    // The default range would clamp the values at 1 and hold them still; the wide range lets them
    // keep growing.
    a.setRange(0, 1e6f);
    b.setRange(0, 1e6f);
    auto& chaseA = SceneObject::create("ChaseA").addComponent<Chaser>();
    auto& chaseB = SceneObject::create("ChaseB").addComponent<Chaser>();
    chaseA.other = &b;
    chaseB.other = &a;
    a.onValueChanged.push_back(bind(chaseA, "Follow"));
    b.onValueChanged.push_back(bind(chaseB, "Follow"));
    a.setValue(1);
    // Setting a to 1 runs Follow(1), which sets b to 2 and runs Follow(2), and so on. The eighth
    // run sets 9, and that change no longer calls a handler.
    EXPECT_EQ(chaseA.runs + chaseB.runs, 8);
    EXPECT_THAT(takeLog(), ElementsAre(HasSubstr("loop")));
    // Once unwound, the widgets work normally again.
    a.onValueChanged.clear();
    // With the chaser gone from a, a normal handler must get the new value, which shows that the
    // cut left no lasting block on the slider.
    a.onValueChanged.push_back(bind(*receiver, "SetRed"));
    a.setValue(5);
    EXPECT_THAT(receiver->take(), ElementsAre("SetRed 5"));
}

TEST_F(BindingTest, CopiedHierarchyBindsToItsOwnCopies) {
    auto& panel = SceneObject::create("Panel");
    auto& local = SceneObject::create("Local", &panel).addComponent<Receiver>();
    auto& button = SceneObject::create("Button", &panel).addComponent<Button>();
    button.onClick.push_back(bind(local, "Ping"));
    button.onClick.push_back(bind(*receiver, "Select", 2)); // outside the copy: kept

    // The copy gets its own Local and Button. A binding whose target was copied too must point to
    // the new target, while one to an object outside the panel keeps its target.
    SceneObject& copy = instantiate(panel);
    copy.setName("Copy");
    copy.find("Button")->getComponent<Button>()->press();
    // The source panel's Local must hear nothing when the copied button is pressed.
    EXPECT_TRUE(local.take().empty());
    EXPECT_THAT(copy.find("Local")->getComponent<Receiver>()->take(), ElementsAre("Ping"));
    EXPECT_THAT(receiver->take(), ElementsAre("Select 2"));
}

TEST_F(BindingTest, WidgetFieldsReadAndWriteByPath) {
    auto& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Canvas>();
    auto& shop = SceneObject::create("Shop", &canvas);
    auto& money = SceneObject::create("Money", &shop).addComponent<Text>();
    money.text = "50000 $";
    auto& red = SceneObject::create("Red", &shop).addComponent<Slider>();
    red.onValueChanged.push_back(bind(*receiver, "SetRed"));

    // Follows a dotted path from an object to a field. The first part is looked up on the object,
    // and each later part on the field found so far. A missing object or an unknown part gives an
    // empty FieldRef.
    auto field = [](std::string_view object, std::string_view path) {
        FieldRef f;
        SceneObject* o = findObject(object);
        size_t start = 0;
        bool first = true;
        while (o && start <= path.size()) {
            // When no dot is left, find returns npos and min turns it into the path length. For
            // "Text.text" the parts start at 0 and 5; start then becomes 10, past the length of 9,
            // and the loop ends.
            size_t dot = std::min(path.find('.', start), path.size());
            std::string_view part = path.substr(start, dot - start);
            if (!(first ? objectChildField(o, part, f) : f.child(part, f))) return FieldRef{};
            first = false;
            start = dot + 1;
        }
        return f;
    };
    EXPECT_EQ(field("Canvas/Shop/Money", "Text.text").toText(), "50000 $");
    // A number in the path picks an entry of the binding list, so 0 is the first one added.
    EXPECT_EQ(field("Canvas/Shop/Red", "Slider.onValueChanged.0.operation").toText(), "SetRed");
    EXPECT_EQ(field("Canvas/Shop/Red", "Slider.onValueChanged.0.target").toText(), "Garage");
    // `set` from the console goes through the setter, so it clamps and fires like code does.
    ASSERT_TRUE(field("Canvas/Shop/Red", "Slider.value").fromText("7"));
    // The text 7 is clamped to 1, and the handler gets the clamped value, not the one typed.
    EXPECT_FLOAT_EQ(red.value(), 1);
    EXPECT_THAT(receiver->take(), ElementsAre("SetRed 1"));
    EXPECT_TRUE(field("Canvas", "Canvas.enabled").fromText("false"));
    EXPECT_FALSE(canvas.getComponent<Canvas>()->enabled());
}

} // namespace

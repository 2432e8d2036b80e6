#include "driving/traction_control.h"

#include <optional>

#include "driving_fixture.h"
#include "engine/physics/wheel_collider.h"
#include "progress/save_keys.h"

namespace {

using drivingtest::DrivingTest;
using engine::SceneObject;
using engine::WheelCollider;

class TractionControlTest : public DrivingTest {
protected:
    // A car root with a wheel right below it, one under a suspension arm, and one switched off
    // (a wheel turned off by a body-kit swap must still get the option when it comes back).
    driving::TractionControl& makeCar() {
        SceneObject& car = SceneObject::create("Car");
        wheels.push_back(&SceneObject::create("WheelFL", &car).addComponent<WheelCollider>());
        SceneObject& arm = SceneObject::create("RearArm", &car);
        wheels.push_back(&SceneObject::create("WheelRL", &arm).addComponent<WheelCollider>());
        SceneObject& spare = SceneObject::create("WheelRR", &car);
        wheels.push_back(&spare.addComponent<WheelCollider>());
        spare.setActive(false);
        return car.addComponent<driving::TractionControl>();
    }
    std::vector<WheelCollider*> wheels;
};

TEST_F(TractionControlTest, TheSavedOptionReachesEveryWheelWhenTheCarStarts) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool on;
        bool logs;
    };
    const Case cases[] = {
        {"never set: on", std::nullopt, true, false},
        {"switched off", 0, false, false},
        {"switched on", 1, true, false},
        {"a value the options never write stays on", 7, true, true},
        {"negative, the same", -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        wheels.clear();
        if (c.stored) engine::saveStore().writeInt(progress::keys::kTractionControl, *c.stored);
        driving::TractionControl& aid = makeCar();
        // The wheels start the other way round, so a component that did nothing cannot pass.
        for (WheelCollider* w : wheels) w->tractionControl = !c.on;
        frames(1);
        EXPECT_EQ(aid.isOn, c.on);
        for (WheelCollider* w : wheels) {
            SCOPED_TRACE(w->object().name());
            EXPECT_EQ(w->tractionControl, c.on);
        }
        ASSERT_EQ(logLines.size(), c.logs ? 1u : 0u);
        if (c.logs) {
            EXPECT_NE(logLines[0].find("DRIVING: TractionControl holds"), std::string::npos) << logLines[0];
        }
        EXPECT_EQ(engine::saveStore().readInt(progress::keys::kTractionControl, 42), c.stored.value_or(42))
            << "reading the option never writes it";
    }
}

TEST_F(TractionControlTest, SetOnSwitchesACarOnTheRoadWithoutSaving) {
    driving::TractionControl& aid = makeCar();
    frames(1);
    ASSERT_TRUE(aid.invoke("SetOn", false)); // as the console and a toggle call it
    EXPECT_FALSE(aid.isOn);
    for (WheelCollider* w : wheels) EXPECT_FALSE(w->tractionControl);
    EXPECT_EQ(engine::saveStore().readInt(progress::keys::kTractionControl, 42), 42);
    aid.SetOn(true);
    for (WheelCollider* w : wheels) EXPECT_TRUE(w->tractionControl);
}

} // namespace

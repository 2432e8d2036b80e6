/*
 * Follows the speed from a car's body velocity through its controller to the text of a HUD label.
 * The fixture makes HUD and car separately, so tests can choose which exists first or leave the
 * label out.
 */
#include "driving/ui_dashboard.h"

#include "driving_fixture.h"

namespace {

using driving::UIdashboard;
using drivingtest::DrivingTest;
using engine::SceneObject;

class UIdashboardTest : public DrivingTest {
protected:
    UIdashboard& makeHud() {
        SceneObject& hud = SceneObject::create("HUD");
        dashboard = &hud.addComponent<UIdashboard>();
        label = &SceneObject::create("Speed", &hud).addComponent<engine::Text>();
        dashboard->speed = label;
        return *dashboard;
    }
    // A car whose disabled body gives the controller exactly the speed asked for.
    driving::SmartCarController& makeCar(float kmh) {
        SceneObject& car = SceneObject::create("Car");
        car.setTag("Player");
        body = &car.addComponent<engine::RigidBody>();
        body->setEnabled(false);
        // Converts to metres per second; 57 km/h is about 15.83. The controller rounds after
        // converting back, so small float errors don't reach the label.
        body->velocity = {0, 0, kmh / 3.6f};
        car.addComponent<engine::AudioSource>();
        return car.addComponent<driving::SmartCarController>();
    }

    UIdashboard* dashboard = nullptr;
    engine::Text* label = nullptr;
    engine::RigidBody* body = nullptr;
};

TEST_F(UIdashboardTest, ShowsTheWholeKilometresPerHourAndTheUnit) {
    struct Case {
        float kmh;
        const char* text;
    };
    const Case cases[] = {{0, "0 Km/h"}, {57, "57 Km/h"}, {100, "100 Km/h"}, {1234, "1234 Km/h"}};
    // The HUD object is created first, yet one frame must be enough to show the new velocity, so
    // the label may not lag a frame behind the controller.
    makeHud(); // before the car, as in the driving scene: it still shows this frame's speed
    makeCar(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        body->velocity = {0, 0, c.kmh / 3.6f};
        frames(1);
        EXPECT_EQ(label->text, c.text);
    }
}

TEST_F(UIdashboardTest, FindsACarSpawnedAfterTheHud) {
    makeHud();
    // Gives the label a known text, so that any write made before a car exists would show.
    label->text = "0 Km/h";
    frames(5);
    EXPECT_EQ(label->text, "0 Km/h") << "no car yet: the label keeps what it had";
    driving::SmartCarController& controller = makeCar(42);
    frames(2);
    EXPECT_EQ(dashboard->controller.get(), &controller);
    EXPECT_EQ(label->text, "42 Km/h");
}

TEST_F(UIdashboardTest, WithoutALabelItDoesNothing) {
    makeHud().speed = nullptr;
    makeCar(80);
    frames(3);
    // A missing label is accepted silently, with no log line, even while a car is there to read.
    EXPECT_TRUE(logLines.empty());
}

} // namespace

/*
 * Checks when a trigger zone shows and hides its panel. The fixture builds a zone wired to a
 * panel, and the tests move tagged kinematic visitors across its border, reading the panel's
 * active state after each move. The same steps run against ShowUI and ShowUI1, which differ here
 * in the tag they answer to.
 */
#include "driving/show_ui.h"

#include <string>

#include "driving_fixture.h"
#include "engine/physics/rigid_body.h"

namespace {

using drivingtest::DrivingTest;
using engine::SceneObject;
using engine::Vector3;

// A static trigger zone at the origin and kinematic visitors moved in and out of it through their
// Transforms, as a car or a rolling ball would come and go.
class ShowUITest : public DrivingTest {
protected:
    // Works for both zone components because each has a uiObject field. The panel member is
    // replaced on each call, so a looped case looks at the panel it has just made.
    template <class Zone>
    Zone& makeZone() {
        panel = &SceneObject::create("Panel");
        SceneObject& zone = SceneObject::create("Zone");
        auto& box = zone.addComponent<engine::BoxCollider>();
        box.size = {4, 4, 4};
        box.isTrigger = true;
        auto& component = zone.addComponent<Zone>();
        component.uiObject = panel;
        return component;
    }
    SceneObject& visitor(const std::string& tag, Vector3 at = kOutside) {
        SceneObject& o = SceneObject::create("Visitor");
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<engine::RigidBody>().isKinematic = true;
        o.addComponent<engine::SphereCollider>().radius = 0.5f;
        return o;
    }
    // Setting the position alone triggers nothing: the frames that follow give physics a step in
    // which to notice the overlap starting or ending.
    static void moveTo(SceneObject& o, Vector3 at) {
        o.transform().setPosition(at);
        frames(3);
    }
    // The box reaches 2 units from the origin, so a sphere of radius 0.5 at z = 20 is well clear
    // of it.
    static constexpr Vector3 kOutside{0, 0, 20};
    static constexpr Vector3 kInside{0, 0, 0};

    SceneObject* panel = nullptr;
};

TEST_F(ShowUITest, EachZoneShowsItsPanelOnlyWhileItsTagIsInside) {
    struct Case {
        const char* name;
        bool jatuhZone;
        const char* tag;      // what the zone answers to
        const char* otherTag; // what it ignores
    };
    const Case cases[] = {{"ShowUI and the car", false, "Player", "Jatuh"},
                          {"ShowUI1 and a Jatuh object", true, "Jatuh", "Player"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.jatuhZone)
            makeZone<driving::ShowUI1>();
        else
            makeZone<driving::ShowUI>();
        frames(1);
        EXPECT_FALSE(panel->active()) << "hidden from the start";

        SceneObject& stranger = visitor(c.otherTag);
        SceneObject& untagged = visitor("Untagged");
        moveTo(stranger, kInside);
        moveTo(untagged, kInside);
        EXPECT_FALSE(panel->active()) << "untagged and other-tagged objects show nothing";

        SceneObject& tagged = visitor(c.tag);
        moveTo(tagged, kInside);
        EXPECT_TRUE(panel->active());
        // The untagged visitor leaves while the tagged one stays, so the tag has to be checked on
        // leaving as well as on entering.
        moveTo(untagged, kOutside);
        EXPECT_TRUE(panel->active()) << "others leaving change nothing";
        moveTo(tagged, kOutside);
        EXPECT_FALSE(panel->active());
        TearDown();
    }
}

TEST_F(ShowUITest, NoCountingTheFirstTaggedToLeaveHidesThePanel) {
    makeZone<driving::ShowUI>();
    SceneObject& first = visitor("Player");
    SceneObject& second = visitor("Player");
    frames(1);
    // At x = -1 and x = 1 both spheres lie wholly inside the box without touching each other.
    moveTo(first, {-1, 0, 0});
    moveTo(second, {1, 0, 0});
    EXPECT_TRUE(panel->active());
    moveTo(first, kOutside);
    EXPECT_FALSE(panel->active()) << "although the second is still inside";
}

TEST_F(ShowUITest, TheTagCountedIsThatOfTheCollidersOwnObject) {
    makeZone<driving::ShowUI>();
    // A car tagged "Player" whose only collider sits on an untagged child.
    SceneObject& car = SceneObject::create("Car");
    car.setTag("Player");
    car.transform().setPosition(kOutside);
    car.addComponent<engine::RigidBody>().isKinematic = true;
    // The collider's object keeps its default tag, while the tagged parent carries the body.
    // Entering therefore shows nothing, even though the car as a whole is a "Player".
    SceneObject::create("Bumper", &car).addComponent<engine::BoxCollider>();
    frames(1);
    moveTo(car, kInside);
    EXPECT_FALSE(panel->active());
}

} // namespace

// Records that change owner or shape once they are in the world: a body's compound is rebuilt
// around a changed or added collider, and colliders whose body goes away stay as scenery.
#include "physics_fixture.h"

namespace physicstest {

class BulletRecordsTest : public PhysicsTest {
protected:
    // A 1 m crate resting on the ground, its centre at y = 0.5.
    static RigidBody& restingCrate() {
        ground();
        SceneObject& crate = SceneObject::create("Crate");
        crate.transform().setPosition({0, 0.5f, 0});
        crate.addComponent<BoxCollider>();
        RigidBody& body = crate.addComponent<RigidBody>();
        // Half a second puts the crate into the world before a case changes it, so the change
        // meets a body that already has a shape.
        seconds(0.5f);
        return body;
    }
};

TEST_F(BulletRecordsTest, ChangedCollidersRebuildTheirBodysShape) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& crate)> change;
        float top;     // highest point of the body after the change
        float centreY; // where the crate's origin settles
    };
    // The ground's top is at y = 0. A box 0.5 high settles with its centre at 0.25 and its top at
    // 0.5. The lid's centre is 1 above the crate's, at 1.5, so the top rises to 2 while the
    // crate's origin stays at 0.5.
    const Case cases[] = {
        {"the box shrinks: the crate settles lower",
         [](SceneObject& crate) {
             crate.getComponent<BoxCollider>()->size = {1, 0.5f, 1};
         },
         0.5f, 0.25f},
        {"a lid joins the body: hit as part of it",
         [](SceneObject& crate) {
             SceneObject& lid = SceneObject::create("Lid", &crate);
             lid.transform().setLocalPosition({0, 1, 0});
             lid.addComponent<BoxCollider>();
         },
         2.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        RigidBody& body = restingCrate();
        c.change(body.object());
        seconds(1);
        EXPECT_NEAR(body.transform().position().y, c.centreY, 0.01f);
        auto hit = Physics::raycast({0, 10, 0}, {0, -1, 0});
        ASSERT_TRUE(hit);
        // The ray starts at y = 10 and points down, so it travels 10 - 0.5 = 9.5 to the shrunken
        // box and 10 - 2 = 8 to the lid.
        EXPECT_NEAR(hit->distance, 10 - c.top, 0.01f);
        // The lid has no RigidBody of its own; a hit on it must name the body of its parent.
        EXPECT_EQ(hit->rigidbody.get(), &body);
    }
}

TEST_F(BulletRecordsTest, CollidersOfADisabledBodyStayAsSceneryUntilItReturns) {
    ground();
    SceneObject& crate = SceneObject::create("Crate");
    crate.transform().setPosition({0, 5, 0});
    crate.addComponent<BoxCollider>();
    SceneObject& sensor = SceneObject::create("Sensor", &crate);
    sensor.transform().setLocalPosition({3, 0, 0});
    sensor.addComponent<SphereCollider>().isTrigger = true;
    RigidBody& body = crate.addComponent<RigidBody>();
    frames(10);
    body.setEnabled(false);
    // Taken after the body is disabled, so any later movement shows up in the exact comparison
    // below.
    const float y = crate.transform().position().y;
    ASSERT_LT(y, 5.0f) << "fell before the body was disabled";
    seconds(1);
    EXPECT_EQ(crate.transform().position().y, y) << "a static collider does not fall";
    auto top = Physics::raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->distance, 10 - (y + 0.5f), 1e-3f);
    EXPECT_FALSE(top->rigidbody);
    // The last argument lets the ray hit triggers. The sensor sits 3 m to the side, clear of the
    // crate, and its radius of 0.5 puts its top at y + 0.5, level with the crate's.
    auto trigger = Physics::raycast({3, 10, 0}, {0, -1, 0}, 100, kAllLayers, true);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->collider.get(), sensor.getComponent<SphereCollider>());
    EXPECT_NEAR(trigger->distance, 10 - (y + 0.5f), 1e-3f);
    EXPECT_FALSE(trigger->rigidbody);

    body.setEnabled(true);
    seconds(1);
    // One second of free fall covers about 4.9 m, so the 0.5 m margin is passed easily. The sensor
    // must come along and name the body again.
    EXPECT_LT(crate.transform().position().y, y - 0.5f) << "the body carries its colliders again";
    auto carried = Physics::raycast({3, 10, 0}, {0, -1, 0}, 100, kAllLayers, true);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->rigidbody.get(), &body);
}

} // namespace physicstest

/*
 * Checks which objects hear of trigger and collision events, how often, and with what details.
 * Objects are placed apart, given two frames where a test sets them moving by hand, and then
 * driven or dropped into each other. Probe components write down the names and collisions reported
 * to their object, and the tests compare those lists afterwards. Exact lists matter here: a
 * repeated enter is as much a failure as a missing one. The last test changes the world from
 * inside a callback.
 */
#include "physics_fixture.h"

namespace physicstest {

class ContactsTest : public PhysicsTest {};

TEST_F(ContactsTest, TriggerReportsEnterOnceAndExitOnceToBothObjects) {
    SceneObject& zone = SceneObject::create("Zone");
    zone.transform().setPosition({0, 5, 0});
    zone.addComponent<BoxCollider>().isTrigger = true;
    auto& zoneProbe = zone.addComponent<ContactProbe>();

    SceneObject& ball = SceneObject::create("Ball");
    // The box reaches 0.5 and the ball 0.25, so they overlap while the ball's z is between -0.75
    // and 0.75. At 3 m/s from -1.2 that is 0.45 / 3 = 0.15 s to 1.95 / 3 = 0.65 s.
    ball.transform().setPosition({0, 5, -1.2f}); // touches after 0.15 s, leaves after 0.65 s
    ball.addComponent<SphereCollider>().radius = 0.25f;
    RigidBody& body = ball.addComponent<RigidBody>();
    body.useGravity = false;
    auto& ballProbe = ball.addComponent<ContactProbe>();
    frames(2);
    body.velocity = {0, 0, 3};
    seconds(0.5f);
    EXPECT_EQ(zoneProbe.enters, std::vector<std::string>{"Ball"});
    EXPECT_TRUE(zoneProbe.exits.empty()) << "still inside at 0.5 s";
    // Long after the ball has left, the lists must not have grown any further.
    seconds(2);
    EXPECT_EQ(zoneProbe.enters, std::vector<std::string>{"Ball"});
    EXPECT_EQ(zoneProbe.exits, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballProbe.enters, std::vector<std::string>{"Zone"});
    EXPECT_EQ(ballProbe.exits, std::vector<std::string>{"Zone"});
    EXPECT_TRUE(zoneProbe.collisions.empty()); // triggers never collide
    EXPECT_NEAR(body.velocity.z, 3.0f, 1e-3f); // ... nor push
}

TEST_F(ContactsTest, KinematicBodiesAndCarriedTriggersReportToo) {
    struct Case {
        const char* name;
        bool kinematic; // the mover is kinematic, moved through its Transform
        bool moverIsTrigger;
    };
    const Case cases[] = {{"kinematic body into a static trigger", true, false},
                          {"trigger carried by a body past a static wall", false, true},
                          {"trigger carried by a kinematic body into a static trigger", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        SceneObject& zone = SceneObject::create("Zone");
        // The zone is a trigger in the first and third cases. In the second it is a solid wall,
        // and the trigger is on the moving side.
        zone.addComponent<BoxCollider>().isTrigger = !c.moverIsTrigger || c.kinematic;
        auto& zoneProbe = zone.addComponent<ContactProbe>();
        SceneObject& mover = SceneObject::create("Mover");
        mover.transform().setPosition({0, 0, -2});
        RigidBody& body = mover.addComponent<RigidBody>();
        body.useGravity = false;
        body.isKinematic = c.kinematic;
        // The mover has no collider of its own; its child carries it. The zone is therefore told
        // of "Sensor" and not of "Mover".
        SceneObject& sensor = SceneObject::create("Sensor", &mover);
        sensor.addComponent<SphereCollider>().isTrigger = c.moverIsTrigger;
        frames(2);
        // At 4 m/s, 90 frames carry the mover 6 m, from z = -2 to 4. The shapes overlap between -1
        // and 1, so both the enter and the exit fall inside the loop.
        for (int i = 0; i < 90; ++i) {
            if (c.kinematic)
                mover.transform().translate({0, 0, 4.0f / 60}, Space::World);
            else
                body.velocity = {0, 0, 4};
            frames(1);
        }
        EXPECT_EQ(zoneProbe.enters, std::vector<std::string>{"Sensor"});
        EXPECT_EQ(zoneProbe.exits, std::vector<std::string>{"Sensor"});
    }
}

TEST_F(ContactsTest, TriggerOnAChildOfABodyReportsToTheBodyToo) {
    SceneObject& zone = SceneObject::create("Zone");
    zone.addComponent<BoxCollider>().size = {4, 4, 4};
    zone.getComponent<BoxCollider>()->isTrigger = true;

    SceneObject& car = SceneObject::create("Car");
    car.transform().setPosition({0, 0, -6});
    car.addComponent<BoxCollider>();
    RigidBody& body = car.addComponent<RigidBody>();
    body.useGravity = false;
    auto& carProbe = car.addComponent<ContactProbe>();
    SceneObject& bumper = SceneObject::create("Bumper", &car);
    bumper.transform().setLocalPosition({0, 0, 1});
    bumper.addComponent<SphereCollider>().radius = 0.2f;
    auto& bumperProbe = bumper.addComponent<ContactProbe>();
    frames(2);
    body.velocity = {0, 0, 4};
    // The car travels 6 m and ends at the middle of the zone, which reaches 2 m each way. Both its
    // box and its bumper are then inside, and no exit has happened.
    seconds(1.5f);
    // Both colliders of the car entered; the car's object hears of both, the bumper of its own.
    EXPECT_EQ(carProbe.enters.size(), 2u);
    EXPECT_EQ(bumperProbe.enters, std::vector<std::string>{"Zone"});
}

TEST_F(ContactsTest, CollisionReportsRelativeVelocityContactsAndBothSides) {
    SceneObject& g = ground();
    auto& groundProbe = g.addComponent<ContactProbe>();
    SceneObject& ball = SceneObject::create("Ball");
    // The centre starts at 1.75 and rests at 0.5. The speed at impact is the root of 2 * 9.81 *
    // 1.25, about 4.95; the check allows 0.25 for the fall being taken in steps.
    ball.transform().setPosition({0, 0.5f + 1.25f, 0}); // falls 1.25 m: about 4.95 m/s at impact
    ball.addComponent<SphereCollider>();
    ball.addComponent<RigidBody>().mass = 3;
    auto& ballProbe = ball.addComponent<ContactProbe>();
    seconds(1.5f);

    // The ball lies on the ground for most of the 1.5 s, but staying in contact must not be
    // reported as a new collision.
    ASSERT_EQ(ballProbe.collisions.size(), 1u);
    const Collision& c = ballProbe.collisions[0];
    EXPECT_EQ(c.object->name(), "Ground");
    EXPECT_FALSE(c.rigidbody);
    // The ground comes up at the ball at the ball's falling speed.
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.25f), 0.25f);
    EXPECT_NEAR(c.relativeVelocity.x, 0.0f, 1e-3f);
    ASSERT_FALSE(c.contacts.empty());
    expectNear(c.contacts[0].point, {0, 0, 0}, 0.05f);
    expectNear(c.contacts[0].normal, {0, 1, 0}, 1e-3f); // from the ground into the ball
    EXPECT_EQ(c.contacts[0].thisCollider->object().name(), "Ball");
    EXPECT_GT(c.impulse.y, 0);

    ASSERT_EQ(groundProbe.collisions.size(), 1u);
    // The ground gets the same collision seen from its side: the other object is the ball, and the
    // relative velocity and the normal are reversed.
    const Collision& other = groundProbe.collisions[0];
    EXPECT_EQ(other.object->name(), "Ball");
    EXPECT_EQ(other.rigidbody.get(), ball.getComponent<RigidBody>());
    expectNear(other.relativeVelocity, -c.relativeVelocity, 1e-5f);
    expectNear(other.contacts[0].normal, {0, -1, 0}, 1e-3f);
}

TEST_F(ContactsTest, LayerMatrixLetsIgnoredLayersPassThrough) {
    SceneObject& g = ground();
    g.setLayer(9);
    SceneObject& ball = SceneObject::create("Ball");
    ball.setLayer(10);
    ball.transform().setPosition({0, 2, 0});
    ball.addComponent<SphereCollider>();
    ball.addComponent<RigidBody>();
    Physics::ignoreLayerCollision(9, 10);
    // Asked with the layers swapped, because a pair is ignored regardless of order.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(10, 9));
    seconds(1);
    // From y = 2 the ball falls about 4.9 m in the second; on a ground that stopped it, it would
    // rest at 0.5.
    EXPECT_LT(ball.transform().position().y, -1.0f);
    // The layer matrix is shared by all tests, so the pair is made to collide again before
    // leaving.
    Physics::ignoreLayerCollision(9, 10, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(9, 10));
}

// Destroys whatever enters; the world must not touch the destroyed object afterwards.
class Shredder : public Component {
    ENGINE_COMPONENT(Shredder)
    int shredded = 0;
    void onTriggerEnter(Collider& other) override {
        ++shredded;
        // Destroys at once, while the world is still handing out the events of this step.
        destroyNow(other.object());
    }
};

TEST_F(ContactsTest, CallbacksMayDestroyWhatTheyAreTold) {
    SceneObject& zone = SceneObject::create("Zone");
    zone.addComponent<BoxCollider>().isTrigger = true;
    auto& shredder = zone.addComponent<Shredder>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& b = SceneObject::create("Ball" + std::to_string(i));
        b.transform().setPosition({0.1f * i, 1.5f + i, 0});
        b.addComponent<SphereCollider>().radius = 0.2f;
        // Both spheres can enter the zone, but the first enter destroys the object. The second
        // must then not be reported, which is why three balls give a count of 3 and not 6.
        b.addComponent<SphereCollider>().radius = 0.1f; // two colliders, one object
        b.addComponent<RigidBody>();
    }
    seconds(2);
    EXPECT_EQ(shredder.shredded, 3);
    // Only the zone is left, so the destroyed balls have also been removed from the physics world.
    EXPECT_EQ(Physics::objectCount(), 1);
}

} // namespace physicstest

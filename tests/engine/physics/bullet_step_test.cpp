// What game code changes once a body is already in the world: each reading phase of the step
// (mass and kind, gravity, layer, sleep, materials, bad values) must reach Bullet on the next step.
// Every case first lets the world build, so the change goes through the step's reading and not
// through the first build, which the other suites cover.
#include "physics_fixture.h"

#include <cmath>

namespace physicstest {

class BulletStepTest : public PhysicsTest {
protected:
    // Gravity and the layer matrix outlive resetEngine(): put back what a case changed.
    void TearDown() override {
        // Done here and not at the end of each test, because TearDown also runs when an ASSERT
        // leaves a test early. The log sink refers to a vector local to its test, so it must not
        // outlive that test.
        Physics::setGravity({0, -9.81f, 0});
        Physics::ignoreLayerCollision(kLayerA, kLayerB, false);
        setLogSink({});
        PhysicsTest::TearDown();
    }

    static constexpr int kLayerA = 11;
    static constexpr int kLayerB = 12;

    // The default radius is 0.5, so a ball resting on the ground has its centre at y = 0.5.
    static RigidBody& ball(Vector3 at) {
        SceneObject& o = SceneObject::create("Ball");
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>();
        return o.addComponent<RigidBody>();
    }
};

TEST_F(BulletStepTest, MassKindAndCentreOfMassChangedInFlightAreFollowed) {
    struct Case {
        const char* name;
        std::function<void(RigidBody&)> change;
        std::function<void(RigidBody&)> check;
    };
    // An impulse of 8 on a mass of 4 gives 8 / 4 = 2 m/s, so a mass still read as 1 would show up
    // as 8. The kinematic case turns gravity on deliberately: a body still treated as dynamic
    // would fall about 4.9 m in the second. In the last case the centre of mass stays at (1, 10,
    // 0) while the origin, 1 m away, circles round it.
    const Case cases[] = {
        {"heavier: the same impulse gives less speed",
         [](RigidBody& b) {
             b.mass = 4;
             b.addForce({8, 0, 0}, ForceMode::Impulse);
         },
         [](RigidBody& b) { EXPECT_NEAR(b.velocity.x, 2.0f, 1e-3f); }},
        {"made kinematic: gravity no longer moves it",
         [](RigidBody& b) {
             b.isKinematic = true;
             b.useGravity = true;
         },
         [](RigidBody& b) { EXPECT_NEAR(b.transform().position().y, 10.0f, 1e-4f); }},
        {"centre of mass moved: the body turns about the new point",
         [](RigidBody& b) {
             b.centerOfMass = {1, 0, 0};
             b.angularVelocity = {0, 90, 0};
         },
         [](RigidBody& b) {
             expectNear(b.worldCenterOfMass(), {1, 10, 0}, 0.01f);
             EXPECT_GT(distance(b.transform().position(), {0, 10, 0}), 0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        SceneObject& o = SceneObject::create("Bar");
        o.transform().setPosition({0, 10, 0});
        o.addComponent<BoxCollider>().size = {4, 0.2f, 0.2f};
        RigidBody& b = o.addComponent<RigidBody>();
        // With gravity and angular drag off, the bar hangs still until a case changes something,
        // and a spin does not fade during the second.
        b.useGravity = false;
        b.angularDrag = 0;
        frames(2);
        c.change(b);
        seconds(1);
        c.check(b);
    }
}

TEST_F(BulletStepTest, GravityChangesReachBodiesAlreadyInTheWorld) {
    RigidBody& falling = ball({0, 100, 0});
    RigidBody& floating = ball({5, 100, 0});
    floating.useGravity = false;
    frames(2);
    Physics::setGravity({0, -2, 0});
    floating.useGravity = true; // must take the world's gravity as it is now
    // The falling ball already gained speed under the old gravity during the first two frames, so
    // only the change in speed is compared: -2 m/s² for 1 s gives -2 m/s for both.
    const float fallingBefore = falling.velocity.y, floatingBefore = floating.velocity.y;
    seconds(1);
    EXPECT_NEAR(falling.velocity.y - fallingBefore, -2.0f, 0.05f);
    EXPECT_NEAR(floating.velocity.y - floatingBefore, -2.0f, 0.05f);
    EXPECT_NEAR(falling.velocity.x, 0.0f, 1e-6f);
}

TEST_F(BulletStepTest, LayerChangesAfterTheFirstStepDecideTheNextContact) {
    struct Case {
        const char* name;
        bool moveBall; // else the ground moves
    };
    const Case cases[] = {{"the falling body moves to a layer the ground ignores", true},
                          {"the ground moves to a layer the body ignores", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        // Both objects start on layer A, which still collides with itself. Only the later move of
        // one of them to B makes the pair ignored.
        Physics::ignoreLayerCollision(kLayerA, kLayerB);
        SceneObject& g = ground();
        g.setLayer(kLayerA);
        RigidBody& b = ball({0, 3, 0});
        b.object().setLayer(kLayerA);
        frames(2); // built, in the air, touching nothing yet
        (c.moveBall ? b.object() : g).setLayer(kLayerB);
        // In 1.5 s the ball falls about 11 m from y = 3. Had the old layers still counted, it
        // would have stopped at y = 0.5.
        seconds(1.5f);
        EXPECT_LT(b.transform().position().y, -1.0f);
    }
}

TEST_F(BulletStepTest, SleepRequestsStopFreeBodiesOnly) {
    struct Case {
        const char* name;
        std::function<RigidBody&()> build;
        bool sleeps;
    };
    const Case cases[] = {
        {"a falling ball hangs where it was put to sleep",
         []() -> RigidBody& {
             return ball({0, 10, 0});
         },
         true},
        {"a body on wheels never sleeps",
         []() -> RigidBody& {
             return *car({0, 0, 0}, 5.0f).body;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        RigidBody& b = c.build();
        frames(6);
        // The speed is negative while falling. A sleeping body stops, which puts it above this
        // value; one that ignores the request gains speed and drops below it. One comparison
        // therefore serves both cases.
        const float fallingAt = b.velocity.y;
        b.sleep();
        frames(2);
        EXPECT_EQ(b.velocity.y < fallingAt, !c.sleeps) << "stopped, or still gaining speed";
        const float y = b.transform().position().y;
        frames(10);
        EXPECT_EQ(b.isSleeping(), c.sleeps);
        // Exact equality is intended: a sleeping body must not move at all over these ten frames.
        EXPECT_EQ(b.transform().position().y == y, c.sleeps);
        b.wakeUp();
        frames(10);
        EXPECT_FALSE(b.isSleeping());
        // Ten frames at 60 per second are a sixth of a second, in which a body starting from rest
        // falls about 0.14 m, well over the margin.
        EXPECT_LT(b.transform().position().y, y - 0.01f);
    }
}

TEST_F(BulletStepTest, MaterialChangedAfterTheFirstStepReachesTheSolver) {
    struct Case {
        const char* name;
        bool onGround; // else on the ball's own collider, a child of its body's compound
    };
    const Case cases[] = {{"the ground's bounciness", true}, {"the ball's bounciness", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        SceneObject& g = ground();
        RigidBody& b = ball({0, 3, 0});
        frames(2); // built dead: neither bounces
        PhysicMaterial& m = (c.onGround ? g : b.object()).getComponent<Collider>()->material;
        m.bounciness = 0.9f;
        // Maximum makes the 0.9 win over the other object's bounciness, so changing one side is
        // enough.
        m.bounceCombine = MaterialCombine::Maximum;
        float highestAfterImpact = 0;
        bool hit = false;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            // The ball starts at y = 3, above the height asked for, so heights count only after it
            // has moved upwards. It drops 2.5 m, and a bounciness of 0.9 returns 0.81 of that,
            // about 2 m, putting the centre near 2.5. That peak comes after roughly 1.4 s, within
            // the 120 frames.
            if (b.velocity.y > 0.5f) hit = true;
            if (hit) highestAfterImpact = std::max(highestAfterImpact, b.transform().position().y);
        }
        EXPECT_GT(highestAfterImpact, 1.5f);
    }
}

TEST_F(BulletStepTest, BadValuesAfterTheFirstStepGetOneLineAndAFallback) {
    struct Case {
        const char* name;
        std::function<void(RigidBody&)> spoil;
        const char* line;
    };
    const Case cases[] = {
        {"mass of zero", [](RigidBody& b) { b.mass = 0; }, "PHYSICS: RigidBody on Ball has mass <= 0; using 0.0001"},
        {"teleport to NaN",
         [](RigidBody& b) {
             b.transform().setPosition({NAN, 3, 0});
         },
         "PHYSICS: RigidBody on Ball was given a non-finite value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        std::vector<std::string> lines;
        // The sink holds a reference to the local vector. It is taken out before the ASSERT, which
        // may leave the test while the vector is destroyed.
        setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
        ground();
        RigidBody& b = ball({0, 0.5f, 0});
        seconds(0.5f);
        c.spoil(b);
        // Many steps pass in this second, yet the line may appear only once. Building the ground
        // and the ball must log nothing, since the sink was already in place.
        seconds(1);
        setLogSink({});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        // The ball carries on from where it was, on the ground.
        const Vector3 p = b.transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(p.y, 0.5f, 0.01f);
    }
}

} // namespace physicstest

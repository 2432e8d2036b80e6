/*
 * Checks that collider components turn into the right shapes and surfaces in the physics world.
 * Most tests build an object, cast a ray at it from 10 m away and compare the distance, which is
 * 10 minus how far the surface reaches towards the ray. Material tests either call the combining
 * function directly or let a block move on a ground and watch its speed and height. Table cases
 * reset the engine first, so that a shape left from one case cannot stop the next one's ray.
 */
#include "physics_fixture.h"

namespace physicstest {

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, ShapesStandWhereTheirFieldsAndScaleSay) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> build;
        Vector3 origin, direction;
        float distance;
    };
    // Scale applies to centre and size: the box's centre goes to x = 1 * 2 = 2 and its half width
    // is 0.5 * 2 = 1, so its face is at 3. The sphere takes the largest scale for its whole
    // radius, 0.5 * 3 = 1.5, even along x where the scale is 1. A capsule's height includes its
    // caps, so a height of 4 reaches 2 from the centre. Turned by 90 degrees about y, the long box
    // reaches 2 along z.
    const Case cases[] = {
        {"box, offset centre, scaled",
         [](SceneObject& o) {
             o.transform().setLocalScale({2, 1, 1});
             auto& b = o.addComponent<BoxCollider>();
             b.center = {1, 0, 0};
             b.size = {1, 1, 1};
         },
         {10, 0, 0},
         {-1, 0, 0},
         10 - 3.0f},
        {"sphere scaled by its largest axis",
         [](SceneObject& o) {
             o.transform().setLocalScale({1, 3, 1});
             o.addComponent<SphereCollider>().radius = 0.5f;
         },
         {10, 0, 0},
         {-1, 0, 0},
         10 - 1.5f},
        {"capsule along x reaches its caps",
         [](SceneObject& o) {
             auto& c = o.addComponent<CapsuleCollider>();
             c.direction = CapsuleCollider::X;
             c.height = 4;
             c.radius = 0.5f;
         },
         {10, 0, 0},
         {-1, 0, 0},
         10 - 2.0f},
        {"capsule along x is thin across",
         [](SceneObject& o) {
             auto& c = o.addComponent<CapsuleCollider>();
             c.direction = CapsuleCollider::X;
             c.height = 4;
             c.radius = 0.5f;
         },
         {0, 10, 0},
         {0, -1, 0},
         10 - 0.5f},
        {"rotated box",
         [](SceneObject& o) {
             o.transform().setRotation(Quaternion::fromEuler(0, 90, 0));
             o.addComponent<BoxCollider>().size = {4, 1, 1};
         },
         {0, 0, 10},
         {0, 0, -1},
         10 - 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        SceneObject& o = SceneObject::create("Shape");
        c.build(o);
        // No frame runs between building and casting, so the query itself has to find colliders
        // that were only just added.
        auto hit = Physics::raycast(c.origin, c.direction, 100);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
    }
}

TEST_F(ColliderTest, ChangedFieldsAndMovedObjectsAreFollowed) {
    SceneObject& o = SceneObject::create("Crate");
    auto& box = o.addComponent<BoxCollider>();
    // The unit box has its top at 0.5. With a height of 3 the top is at 1.5 and the distance 8.5;
    // raised by 2 it is at 3.5 and the distance 6.5.
    EXPECT_NEAR(Physics::raycast({0, 10, 0}, {0, -1, 0})->distance, 9.5f, 1e-3f);
    box.size = {1, 3, 1};
    frames(2);
    EXPECT_NEAR(Physics::raycast({0, 10, 0}, {0, -1, 0})->distance, 8.5f, 1e-3f);
    o.transform().setPosition({0, 2, 0});
    frames(2);
    EXPECT_NEAR(Physics::raycast({0, 10, 0}, {0, -1, 0})->distance, 6.5f, 1e-3f);
    // Unlike the changes above, switching the collider off or on is checked with no frame in
    // between.
    box.setEnabled(false);
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}));
    box.setEnabled(true);
    EXPECT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}));
}

TEST_F(ColliderTest, MaterialsCombineByTheStrongerMode) {
    using M = MaterialCombine;
    struct Case {
        M a, b;
        float expected; // of 0.2 and 0.6
    };
    // The cases fix the order of strength as Average, Minimum, Multiply, Maximum, weakest first.
    // Multiply against Minimum gives 0.2 * 0.6 = 0.12 instead of 0.2. The stronger mode stands on
    // either side, so the order of arguments must not matter.
    const Case cases[] = {{M::Average, M::Average, 0.4f},
                          {M::Average, M::Minimum, 0.2f},
                          {M::Multiply, M::Minimum, 0.12f},
                          {M::Average, M::Maximum, 0.6f},
                          {M::Maximum, M::Multiply, 0.6f}};
    for (const Case& c : cases) EXPECT_NEAR(combineMaterial(0.2f, c.a, 0.6f, c.b), c.expected, 1e-6f);
}

TEST_F(ColliderTest, BouncinessAndFrictionReachTheSolver) {
    struct Case {
        const char* name;
        float bounciness, friction;
        Vector3 launch;
        bool bounces, slides;
    };
    const Case cases[] = {
        {"dead ball stops", 0, 1, {0, 0, 0}, false, false},
        {"lively ball bounces", 0.9f, 1, {0, 0, 0}, true, false},
        {"ice slides on", 0, 0, {5, 0, 0}, false, true},
        {"rubber grips", 0, 1, {5, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        SceneObject& g = ground();
        auto& gm = g.getComponent<BoxCollider>()->material;
        gm.bounciness = c.bounciness;
        gm.bounceCombine = MaterialCombine::Maximum;
        gm.dynamicFriction = c.friction;
        // Minimum lets a ground friction of 0 win whatever the block has, and Maximum above does
        // the same for a high bounciness.
        gm.frictionCombine = MaterialCombine::Minimum;
        SceneObject& o = SceneObject::create("Block");
        // A block without a launch speed drops 2 m onto the ground; one with a launch starts at
        // rest height, so only friction acts on its speed.
        o.transform().setPosition({0, c.launch == Vector3{} ? 2.5f : 0.5f, 0});
        o.addComponent<BoxCollider>();
        RigidBody& b = o.addComponent<RigidBody>();
        // Without this the block could tip over, and its height and speed would no longer tell
        // bouncing and sliding apart.
        b.constraints = FreezeRotation;
        frames(2);
        b.velocity = c.launch;
        float highestAfterImpact = 0;
        bool hit = false;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            if (b.velocity.y > 0.5f) hit = true;
            if (hit) highestAfterImpact = std::max(highestAfterImpact, o.transform().position().y);
        }
        // The height stays 0 if the block never moves upwards. With 0.9 it rebounds about 0.81 * 2
        // = 1.6 m, so its centre gets well above 1.
        EXPECT_EQ(highestAfterImpact > 1.0f, c.bounces);
        EXPECT_EQ(b.velocity.x > 4.0f, c.slides);
    }
}

TEST_F(ColliderTest, StaticObjectsAreReadOnceAndNotFollowed) {
    SceneObject& o = SceneObject::create("Rock");
    o.setStatic(true);
    o.addComponent<BoxCollider>();
    frames(2);
    o.transform().setPosition({0, 5, 0});
    frames(2);
    // The collider still answers at the origin, 10 - 0.5 = 9.5. Had it followed the move to y = 5,
    // the distance would be 4.5.
    EXPECT_NEAR(Physics::raycast({0, 10, 0}, {0, -1, 0})->distance, 9.5f, 1e-3f);
}

} // namespace physicstest

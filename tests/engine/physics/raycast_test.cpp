/*
 * Fires rays at scenes of one or two objects and compares each hit with a value worked out by hand
 * from the geometry. The scenes are queried straight after they are built, with no frame in
 * between, so a raycast has to see freshly added colliders by itself; later changes to rotation or
 * layer are given frames(2) before the next cast. The last test leaves the scene out and calls
 * raycastMesh and interpolateUv directly, which helps to tell an error in the triangle maths from
 * one in the world query.
 */
#include "physics_fixture.h"

#include <memory>

namespace physicstest {

class RaycastTest : public PhysicsTest {
protected:
    // A 2 x 2 quad in the object's x-z plane, facing up, uv (0,0) at (-1, -1) and (1,1) at (1, 1).
    static std::shared_ptr<PhysicsMesh> quad() {
        // Both triangles share the diagonal from vertex 0 to vertex 2: triangle 0 covers x < z and
        // triangle 1 covers x > z. The expected triangleIndex in the mesh test depends on this
        // order.
        auto m = std::make_shared<PhysicsMesh>();
        m->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
        m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        m->triangles = {0, 1, 2, 0, 2, 3};
        return m;
    }
};

TEST_F(RaycastTest, HitsTheNearestSurfaceWithPointNormalDistanceAndCollider) {
    ground();
    SceneObject& crate = SceneObject::create("Crate");
    crate.transform().setPosition({0, 1, 0});
    crate.addComponent<BoxCollider>().size = {2, 2, 2};
    RigidBody& body = crate.addComponent<RigidBody>();
    body.isKinematic = true;

    // The crate's top is at 1 + 2 / 2 = 2, so a ray from y = 10 travels 8. The ground lies on the
    // same line further down and must lose to the nearer surface.
    auto hit = Physics::raycast({0.3f, 10, 0.2f}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    expectNear(hit->point, {0.3f, 2, 0.2f}, 1e-4f);
    expectNear(hit->normal, {0, 1, 0}, 1e-4f);
    EXPECT_NEAR(hit->distance, 8.0f, 1e-4f);
    EXPECT_EQ(hit->collider->object().name(), "Crate");
    EXPECT_EQ(hit->rigidbody.get(), &body);
    // A box has no triangles to name, which the hit reports as -1.
    EXPECT_EQ(hit->triangleIndex, -1);

    // Runs at the slab's mid height from z = 150 to its end face at z = 100. The ground has no
    // RigidBody, so this hit has a collider but an empty rigidbody.
    auto side = Physics::raycast({5, -0.5f, 150}, {0, 0, -1}, 100);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 50.0f, 1e-3f);
    EXPECT_EQ(side->collider->object().name(), "Ground");
    EXPECT_FALSE(side->rigidbody);
}

TEST_F(RaycastTest, DistanceToALargeBoxIsExactEverywhereOnIt) {
    // 4 km across: approximate convex casts are off by centimetres here, or miss.
    SceneObject& g = SceneObject::create("Ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider>().size = {4000, 1, 4000};
    for (float x = -1900; x <= 1900; x += 73.1f) {
        SCOPED_TRACE(x);
        auto hit = Physics::raycast({x, 0.57f, x * 0.5f}, {0, -1, 0}, 2);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, 0.57f, 1e-4f);
        expectNear(hit->normal, {0, 1, 0}, 1e-6f);
    }
    // Slanted, into a rotated box's side, and starting inside (no hit, as for any shape).
    g.transform().setRotation(Quaternion::fromEuler(0, 30, 0));
    // Two frames of 1/60 s cover 33 ms, more than one 20 ms step, so the new rotation has reached
    // the world; a single frame may run no step.
    frames(2);
    // The ray meets the top at (5, 0, 0). The direction is not unit length, so this also checks
    // that distance is in world units: 7.07, not 5 times the vector passed in.
    auto slanted = Physics::raycast({0, 5, 0}, {1, -1, 0}, 20);
    ASSERT_TRUE(slanted);
    EXPECT_NEAR(slanted->distance, 5 * std::sqrt(2.0f), 1e-3f);
    EXPECT_FALSE(Physics::raycast({0, -0.5f, 0}, {0, 1, 0}, 20));
}

TEST_F(RaycastTest, MaxDistanceLayersAndTriggersLimitWhatIsHit) {
    SceneObject& g = ground();
    SceneObject& zone = SceneObject::create("Zone");
    zone.transform().setPosition({0, 3, 0});
    zone.addComponent<BoxCollider>().isTrigger = true;

    // The ground is 10 below the origin of the ray, so 9.9 falls just short. The Zone is within
    // reach, but triggers are left out unless asked for.
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 9.9f));
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, 0, 0}, 100)); // no direction
    auto through = Physics::raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(through);
    EXPECT_EQ(through->collider->object().name(), "Ground");
    // The last argument lets triggers count, and the Zone is then the nearest hit.
    auto trigger = Physics::raycast({0, 10, 0}, {0, -1, 0}, 100, kDefaultRaycastLayers, true);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->collider->object().name(), "Zone");

    g.setLayer(8);
    frames(2); // the layer change is read at the next step
    // The mask has one bit per layer: first everything except layer 8, then layer 8 alone.
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 100, ~(1u << 8)));
    EXPECT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 100, 1u << 8));
    g.setLayer(kIgnoreRaycastLayer);
    frames(2);
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 100));
}

TEST_F(RaycastTest, MeshHitReturnsTriangleAndInterpolatedTextureCoordinate) {
    struct Case {
        const char* name;
        bool convex;
        Vector3 position;
        Vector3 scale;
        float x, z; // where the ray comes down, in the quad's own space
    };
    const Case cases[] = {
        {"concave, at the origin", false, {0, 0, 0}, {1, 1, 1}, 0.25f, -0.5f},
        {"concave, moved and scaled", false, {40, 2, -30}, {3, 1, 2}, -0.7f, 0.9f},
        {"concave, far out", false, {900, 0, 1200}, {1, 1, 1}, 0.123f, 0.456f},
        {"convex", true, {5, 1, 5}, {2, 2, 2}, 0.6f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        SceneObject& o = SceneObject::create("Quad");
        o.transform().setPosition(c.position);
        o.transform().setLocalScale(c.scale);
        auto& mc = o.addComponent<MeshCollider>();
        mc.sharedMesh = quad();
        mc.convex = c.convex;
        // Takes the point from the quad's space to the world. Second case: x = 40 - 0.7 * 3 =
        // 37.9, z = -30 + 0.9 * 2 = -28.2, while the expected uv stays (0.15, 0.95) because scale
        // and position must not affect it.
        const Vector3 target = c.position + scale(Vector3{c.x, 0, c.z}, c.scale);
        auto hit = Physics::raycast(target + Vector3{0, 5, 0}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider.get(), &mc);
        EXPECT_TRUE(hit->triangleIndex == 0 || hit->triangleIndex == 1);
        // Analytic uv of the quad: u = (x + 1) / 2, v = (z + 1) / 2.
        EXPECT_NEAR(hit->textureCoord.x, (c.x + 1) / 2, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.y, (c.z + 1) / 2, 1e-4f);
        const bool firstTriangle = c.x < c.z; // the diagonal runs from (-1,-1) to (1,1)
        EXPECT_EQ(hit->triangleIndex, firstTriangle ? 0 : 1);
    }
}

TEST_F(RaycastTest, BrokenMeshIsLoggedAndCollidesWithNothing) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    auto bad = std::make_shared<PhysicsMesh>();
    // Two vertices, yet a triangle that refers to index 7.
    bad->vertices = {{0, 0, 0}, {1, 0, 0}};
    bad->triangles = {0, 1, 7};
    SceneObject& o = SceneObject::create("Broken");
    o.addComponent<MeshCollider>().sharedMesh = bad;
    EXPECT_FALSE(Physics::raycast({0.2f, 5, 0.1f}, {0, -1, 0}, 10));
    // The sink holds a reference to the local lines, so it is removed before an ASSERT can leave
    // the test early.
    setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("PHYSICS: MeshCollider on Broken has an invalid mesh"), std::string::npos);
}

TEST(PhysicsMesh, RayAgainstTrianglesGivesBarycentricWeights) {
    PhysicsMesh m;
    m.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    m.uv = {{0, 0}, {0, 1}, {1, 0}};
    m.triangles = {0, 1, 2};
    auto hit = raycastMesh(m, {0.2f, 1, 0.3f}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.0f, 1e-6f);
    // The weights follow the order of the triangle's vertices: z = 0.3 belongs to the second, x =
    // 0.2 to the third, and the first gets the rest, 0.5. The uv is then 0.3 * (0, 1) + 0.2 * (1,
    // 0) = (0.2, 0.3).
    expectNear(hit->barycentric, {0.5f, 0.3f, 0.2f}, 1e-6f);
    const Vector2 uv = interpolateUv(m, hit->triangle, hit->barycentric);
    EXPECT_NEAR(uv.x, 0.2f, 1e-6f);
    EXPECT_NEAR(uv.y, 0.3f, 1e-6f);
    // One miss beside the triangle, and one where the surface at distance 1 lies beyond the limit
    // of 0.5.
    EXPECT_FALSE(raycastMesh(m, {2, 1, 2}, {0, -1, 0}, 10));
    EXPECT_FALSE(raycastMesh(m, {0.2f, 1, 0.3f}, {0, -1, 0}, 0.5f));
}

} // namespace physicstest

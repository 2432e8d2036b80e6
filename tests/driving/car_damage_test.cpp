/*
 * Tests how a car's meshes are dented by knocks and restored again. OnMeshForce takes a world
 * point and a force, and pushes each vertex within range by an amount that falls with the squared
 * distance; onCollisionEnter gets point and force from the first contact, and Repair or the R key
 * brings the saved shape back. The fixture builds one car with one panel and lets tests think in
 * world coordinates. A frame must run after the component's fields are set and before the first
 * knock, so that the component has started and holds its mesh list and original data.
 */
#include "driving/car_damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "driving_fixture.h"

namespace {

using driving::CarDamage;
using drivingtest::DrivingTest;
using drivingtest::expectNear;
using engine::Mesh;
using engine::MeshFilter;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// Kept off the world origin, so confusing world and local coordinates changes the results.
constexpr Vector3 kCentre{0, 1, 0}; // the car root's position
// At the same height as the centre, so the horizontal pull from here to the centre is exactly -z.
constexpr Vector3 kImpact{0, 1, 2}; // in front of it

// Builds a mesh of loose points with no triangles or normals; denting needs nothing but the
// vertices. An empty list is fine for tests that just compute forces.
std::shared_ptr<Mesh> pointsMesh(std::vector<Vector3> points) {
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(points));
    mesh->recalculateBounds();
    return mesh;
}

// A car root at kCentre with one panel child at the root's origin; the panel's vertices are given
// in world terms around kImpact and stored relative to the root.
class CarDamageTest : public DrivingTest {
protected:
    CarDamage& makeCar(const std::vector<Vector3>& worldPoints, Quaternion rotation = Quaternion::identity()) {
        car = &SceneObject::create("Car");
        car->transform().setPosition(kCentre);
        car->transform().setRotation(rotation);
        std::vector<Vector3> local;
        // Undoes the car's pose, so that the rotated and moved panel puts each vertex back at the
        // world point asked for. With a 90 degree yaw the world point (0.1, 1, 2.2) is stored as
        // (-2.2, 0, 0.1).
        for (Vector3 p : worldPoints) local.push_back(engine::inverse(rotation) * (p - kCentre));
        SceneObject& panel = SceneObject::create("Panel", car);
        filter = &panel.addComponent<MeshFilter>(pointsMesh(local));
        damage = &car->addComponent<CarDamage>();
        // Returned before its first frame, so callers can still set fields on it.
        return *damage;
    }
    // Goes through the filter's current mesh on every call, so it sees the dented vertices even if
    // the component has replaced the mesh with its own copy.
    Vector3 worldVertex(size_t i) const {
        return filter->transform().pointToWorld(filter->sharedMesh->vertices().at(i));
    }

    SceneObject* car = nullptr;
    MeshFilter* filter = nullptr;
    CarDamage* damage = nullptr;
};

TEST_F(CarDamageTest, VerticesInRangeMoveByTheSquaredDistanceFalloff) {
    struct Case {
        const char* name;
        float distance; // from the impact, straight ahead (away from the centre)
        float moved;    // share of maxMoveDelta x force
    };
    // The share is 1 - d² / r² with r = 0.5. At 0.45 that is 1 - 0.2025 / 0.25 = 0.19.
    const Case cases[] = {
        {"a quarter of the radius", 0.125f, 1 - 0.0625f},
        {"half the radius: three quarters", 0.25f, 0.75f},
        {"nine tenths", 0.45f, 1 - 0.81f},
        {"exactly on the radius stays", 0.5f, 0},
        {"outside", 0.7f, 0},
    };
    std::vector<Vector3> points;
    // All points lie on the line straight ahead of the impact, so every move is along +z and one
    // car can carry all the cases.
    for (const Case& c : cases) points.push_back(kImpact + Vector3{0, 0, c.distance});
    makeCar(points).maxMoveDelta = 0.4f;
    frames(1);
    damage->OnMeshForce(kImpact, 0.5f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // For the nine tenths case the move is 0.4 x 0.5 x 0.19 = 0.038.
        expectNear(worldVertex(i), points[i] + Vector3{0, 0, 0.4f * 0.5f * cases[i].moved}, 1e-5f);
    }
}

TEST_F(CarDamageTest, DirectionBlendsFromAwayFromTheImpactToTowardsTheCentre) {
    // Off to the side and up, so that "away" and "towards the centre" are clearly different
    // directions; the squared distance is 0.08.
    const Vector3 vertex = kImpact + Vector3{0.2f, 0.2f, 0};
    const Vector3 away = engine::normalized(vertex - kImpact);
    Vector3 inwards = kCentre - vertex;
    // The pull to the centre ignores height, so a vertex above the centre is not dragged down.
    inwards.y = 0;
    inwards = engine::normalized(inwards);
    // 1 - 0.08 / 0.25 = 0.68, with the default maxMoveDelta of 1 and full force.
    const float amount = 1 - engine::sqrLength(vertex - kImpact) / 0.25f;
    struct Case {
        const char* name;
        float blend;
        Vector3 dir;
    };
    const Case cases[] = {
        {"0: straight away from the impact", 0, away},
        {"1: horizontally towards the centre", 1, inwards},
        {"beyond 1 is 1", 3, inwards},
        {"below 0 is 0", -1, away},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        makeCar({vertex}).impactDirManipulator = c.blend;
        frames(1);
        damage->OnMeshForce(kImpact, 1);
        expectNear(worldVertex(0), vertex + c.dir * amount, 1e-5f);
        TearDown();
    }

    SetUp();
    makeCar({vertex}).impactDirManipulator = 0.5f;
    frames(1);
    damage->OnMeshForce(kImpact, 1);
    const Vector3 half = engine::normalized(worldVertex(0) - vertex);
    EXPECT_NEAR(engine::angle(half, away), engine::angle(away, inwards) * 0.5f, 0.1f) << "halfway round";
    // The blended direction must have unit length: a plain average of the two directions would be
    // shorter than 1 and make the dent too shallow.
    EXPECT_NEAR(engine::length(worldVertex(0) - vertex), amount, 1e-5f);
}

// At distance 0 the falloff is 1, so the vertex would move the full distance, but subtracting the
// impact from the vertex leaves a zero vector with nothing to normalise.
TEST_F(CarDamageTest, AVertexAtTheImpactPointMovesOnlyWhenTheBlendGivesItADirection) {
    for (float blend : {0.0f, 1.0f}) {
        SCOPED_TRACE(blend);
        SetUp();
        makeCar({kImpact}).impactDirManipulator = blend;
        frames(1);
        damage->OnMeshForce(kImpact, 1);
        // Away from the point itself is no direction at all; towards the centre is straight back.
        expectNear(worldVertex(0), blend == 0 ? kImpact : kImpact + Vector3{0, 0, -1}, 1e-5f);
        TearDown();
    }
}

TEST_F(CarDamageTest, ForceIsClampedAndBothFormsDentAlike) {
    // Half the radius ahead of the impact, so force 1 moves it 0.75.
    const Vector3 vertex = kImpact + Vector3{0, 0, 0.25f};
    struct Case {
        const char* name;
        float force;
        float moved;
    };
    // NaN needs its own case because it compares false with both limits and can slip through a
    // clamp written with plain comparisons.
    const Case cases[] = {{"over 1 is 1", 2.5f, 0.75f}, {"below 0 is 0", -1, 0}, {"NaN is 0", NAN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Vector4 form carries the point in xyz and the force in w, and must clamp just as the
        // two-argument form does.
        for (bool asVector4 : {false, true}) {
            SetUp();
            makeCar({vertex});
            frames(1);
            if (asVector4)
                damage->OnMeshForce(engine::Vector4{kImpact.x, kImpact.y, kImpact.z, c.force});
            else
                damage->OnMeshForce(kImpact, c.force);
            expectNear(worldVertex(0), vertex + Vector3{0, 0, c.moved}, 1e-5f);
            TearDown();
        }
    }
}

// The panel's own axes differ from the world's here, so both the impact point and the push have to
// be converted. The squared distance is 0.01 + 0.04 = 0.05, which gives a move of 0.8 along the
// world direction.
TEST_F(CarDamageTest, ARotatedCarIsDentedWhereTheWorldWasHit) {
    const Vector3 vertex = kImpact + Vector3{0.1f, 0, 0.2f};
    makeCar({vertex}, Quaternion::fromEuler(0, 90, 0));
    frames(1);
    damage->OnMeshForce(kImpact, 1);
    const Vector3 away = engine::normalized(vertex - kImpact);
    expectNear(worldVertex(0), vertex + away * (1 - 0.05f / 0.25f), 1e-5f);
}

TEST_F(CarDamageTest, DentsAddUpAndRRestoresShapeNormalsAndBounds) {
    // This car stays at the origin without rotation, so the panel's local coordinates equal world
    // coordinates and vertices can be compared directly.
    car = &SceneObject::create("Car");
    SceneObject& panel = SceneObject::create("Bonnet", car);
    filter = &panel.addComponent<MeshFilter>(Mesh::plane(2, 10));
    damage = &car->addComponent<CarDamage>();
    frames(1);
    // Taken as copies after the start and before any knock, since later steps change the mesh
    // these values come from.
    const std::vector<Vector3> startVertices = filter->sharedMesh->vertices();
    const std::vector<Vector3> startNormals = filter->sharedMesh->normals();
    const engine::Bounds startBounds = filter->sharedMesh->bounds();
    // Looks up the vertex at the exact middle. If there were none, find would return the end and
    // the index would equal the size, which the assertion below catches before the index is used.
    const size_t middle = static_cast<size_t>(
        std::find(startVertices.begin(), startVertices.end(), Vector3{0, 0, 0}) - startVertices.begin());
    ASSERT_LT(middle, startVertices.size());

    const Vector3 under{0, -0.1f, 0}; // a knock from below the middle of the panel
    damage->OnMeshForce(under, 0.3f);
    // The knock is 0.1 below, so the share is 1 - 0.01 / 0.25 = 0.96 and the middle rises by
    // 0.288.
    EXPECT_NEAR(filter->sharedMesh->vertices()[middle].y, 0.3f * (1 - 0.01f / 0.25f), 1e-5f);
    EXPECT_GT(filter->sharedMesh->bounds().max().y, 0.25f) << "bounds follow the dent";
    EXPECT_EQ(filter->sharedMesh->normals(), startNormals) << "a dent leaves the normals alone";
    // The second knock starts from the dented shape: the middle is now further from the point.
    const float gap = 0.1f + 0.3f * (1 - 0.01f / 0.25f);
    damage->OnMeshForce(under, 0.3f);
    EXPECT_NEAR(filter->sharedMesh->vertices()[middle].y, gap - 0.1f + 0.3f * (1 - gap * gap / 0.25f), 1e-5f);

    filter->mesh().recalculateNormals(); // as another effect might, on the dented shape
    // Makes sure the normals really changed; otherwise the check after the repair would pass
    // without anything being restored.
    ASSERT_NE(filter->sharedMesh->normals(), startNormals);
    engine::ScriptedInput::pressKey("R");
    frames(1);
    EXPECT_EQ(filter->sharedMesh->vertices(), startVertices);
    EXPECT_EQ(filter->sharedMesh->normals(), startNormals);
    // Tolerance 0: the bounds must come back exactly, not just nearly.
    expectNear(filter->sharedMesh->bounds().center, startBounds.center, 0);
    expectNear(filter->sharedMesh->bounds().extents, startBounds.extents, 0);
}

TEST_F(CarDamageTest, RepairGivesAMeshWithoutNormalsComputedOnes) {
    car = &SceneObject::create("Car");
    auto bare = Mesh::plane(1, 2);
    // With no normals to save at the start, Repair has nothing to put back and computes them from
    // the shape, which for a flat plane point straight up.
    bare->setNormals({});
    filter = &SceneObject::create("Panel", car).addComponent<MeshFilter>(bare);
    damage = &car->addComponent<CarDamage>();
    frames(1);
    damage->Repair();
    ASSERT_EQ(filter->sharedMesh->normals().size(), filter->sharedMesh->vertices().size());
    expectNear(filter->sharedMesh->normals()[0], {0, 1, 0}, 1e-6f);
}

// Both instances come from one template that refers to one mesh, so denting that mesh in place
// would deform the other car and every later copy too.
TEST_F(CarDamageTest, EachCarDentsItsOwnCopyOfTheModel) {
    const auto model = Mesh::plane(2, 4);
    const std::vector<Vector3> modelVertices = model->vertices();
    SceneObject& carTemplate = SceneObject::createTemplate("Car");
    SceneObject::create("Body", &carTemplate).addComponent<MeshFilter>(model);
    carTemplate.addComponent<CarDamage>();
    SceneObject& a = engine::instantiate(carTemplate, {0, 0, 0}, Quaternion::identity());
    // Ten units away, well out of range of the knock, so a dent here could come from nothing but a
    // shared mesh.
    SceneObject& b = engine::instantiate(carTemplate, {10, 0, 0}, Quaternion::identity());
    frames(1);
    a.getComponent<CarDamage>()->OnMeshForce({0.1f, 0, 0.9f}, 1);

    const MeshFilter* dented = a.find("Body")->getComponent<MeshFilter>();
    EXPECT_NE(dented->sharedMesh->vertices(), modelVertices);
    EXPECT_EQ(b.find("Body")->getComponent<MeshFilter>()->sharedMesh->vertices(), modelVertices);
    EXPECT_EQ(model->vertices(), modelVertices) << "the template's model is untouched";
}

TEST_F(CarDamageTest, WithoutAListItDentsEveryActiveMeshBelowItButNotInactiveOnes) {
    car = &SceneObject::create("Car");
    car->transform().setPosition(kCentre);
    // Both meshes hold the same point, which lands on kImpact in world terms, so whether the
    // object is active is the one thing that separates them.
    auto& active = SceneObject::create("Door", car).addComponent<MeshFilter>(pointsMesh({{0, 0, 2}}));
    SceneObject& spare = SceneObject::create("SpareBumper", car);
    auto& inactive = spare.addComponent<MeshFilter>(pointsMesh({{0, 0, 2}}));
    spare.setActive(false);
    damage = &car->addComponent<CarDamage>();
    // The vertex sits exactly at the impact and would have no direction to move in with a blend of
    // 0.
    damage->impactDirManipulator = 1;
    frames(1);
    ASSERT_EQ(damage->meshfilters.size(), 1u);
    EXPECT_EQ(damage->meshfilters[0].get(), &active);
    EXPECT_EQ(damage->originalMeshData.size(), 1u);
    // The squared radius, 0.5 x 0.5, which lets distances be compared without a square root.
    EXPECT_FLOAT_EQ(damage->sqrDemRange, 0.25f);

    damage->OnMeshForce(kImpact, 1);
    EXPECT_NE(active.sharedMesh->vertices()[0], Vector3(0, 0, 2));
    EXPECT_EQ(inactive.sharedMesh->vertices()[0], Vector3(0, 0, 2));
}

// The force is the relative speed over 50, times how squarely the normal faces the car's centre,
// held between 0 and 1. Head-on at 20 m/s gives 20 / 50 = 0.4. The vertical part of the velocity
// is cut to a tenth first, so 50 m/s straight down counts as 5 and gives 0.1.
TEST_F(CarDamageTest, CollisionForceFromSpeedAndAngle) {
    struct Case {
        const char* name;
        Vector3 point, normal, relativeVelocity;
        float force;
    };
    // The car sits at kCentre; the normal points from the other object into the car.
    const Case cases[] = {
        {"head-on at 50 m/s: 1", kImpact, {0, 0, -1}, {0, 0, -50}, 1},
        {"head-on at 20 m/s", kImpact, {0, 0, -1}, {0, 0, -20}, 0.4f},
        {"past 50 m/s still 1", kImpact, {0, 0, -1}, {0, 0, -90}, 1},
        {"glancing: normal across the line to the centre", kImpact, {1, 0, 0}, {-40, 0, -40}, 0},
        {"normal pointing out of the car: 0", kImpact, {0, 0, 1}, {0, 0, -50}, 0},
        {"straight down counts a tenth", kCentre + Vector3{0, -1, 0}, {0, 1, 0}, {0, 50, 0}, 0.1f},
    };
    makeCar({});
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Collision hit;
        hit.relativeVelocity = c.relativeVelocity;
        hit.contacts.push_back({c.point, c.normal, 0, {}, {}});
        // This contact's normal faces the centre squarely, so counting it would turn the expected
        // zeros into clear forces.
        hit.contacts.push_back({kCentre + Vector3{5, 0, 0}, {-1, 0, 0}, 0, {}, {}}); // only the first counts
        EXPECT_NEAR(damage->collisionForce(hit), c.force, 1e-6f);
    }
    EXPECT_EQ(damage->collisionForce(engine::Collision{}), 0) << "no contact, no force";
    EXPECT_TRUE(logLines.empty());
}

TEST_F(CarDamageTest, ACollisionDentsAtItsFirstContact) {
    const Vector3 vertex = kImpact + Vector3{0, 0, -0.25f};
    makeCar({vertex, kCentre + Vector3{0, 0, -2}}).impactDirManipulator = 1;
    frames(1);
    engine::Collision hit;
    // 25 of 50 m/s gives force 0.5, and a quarter unit from the impact the share is 0.75, so the
    // vertex moves 0.375 towards the centre.
    hit.relativeVelocity = {0, 0, -25};
    hit.contacts.push_back({kImpact, {0, 0, -1}, 0, {}, {}});
    damage->onCollisionEnter(hit);
    expectNear(worldVertex(0), vertex + Vector3{0, 0, -0.5f * 0.75f}, 1e-5f);
    expectNear(worldVertex(1), kCentre + Vector3{0, 0, -2}, 0); // the rear is out of range
}

TEST_F(CarDamageTest, NoCollisionStrengthIsLoggedOnceAndTheDefaultUsed) {
    // The strength is what the speed is divided by, so 0 cannot be used; the fallback of 50 gives
    // 25 / 50 = 0.5.
    makeCar({}).maxCollisionStrength = 0;
    frames(1);
    engine::Collision hit;
    hit.relativeVelocity = {0, 0, -25};
    hit.contacts.push_back({kImpact, {0, 0, -1}, 0, {}, {}});
    EXPECT_FLOAT_EQ(damage->collisionForce(hit), 0.5f);
    // Asked twice so that a message on every call would show up in the line count.
    EXPECT_FLOAT_EQ(damage->collisionForce(hit), 0.5f);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("DRIVING: "), std::string::npos);
}

} // namespace

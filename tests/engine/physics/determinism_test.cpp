#include "physics_fixture.h"

#include <memory>

namespace physicstest {

class DeterminismTest : public PhysicsTest {
protected:
    // A car driving into a pile of crates; every pose after three seconds.
    static std::vector<Vector3> run() {
        detail::resetEngine();
        ground();
        for (int i = 0; i < 8; ++i) {
            SceneObject& crate = SceneObject::create("Crate");
            crate.transform().setPosition({0.3f * (i % 3), 0.5f + 1.05f * i, 8});
            crate.addComponent<BoxCollider>();
            crate.addComponent<RigidBody>().mass = 40;
        }
        TestCar c = car();
        for (int i : {2, 3}) c.wheels[i]->motorTorque = 900;
        seconds(3);
        std::vector<Vector3> poses;
        for (RigidBody* b : findObjectsOfType<RigidBody>()) poses.push_back(b->transform().position());
        return poses;
    }
};

TEST_F(DeterminismTest, SameSceneSameResultWhereverTheHeapPutsIt) {
    const std::vector<Vector3> first = run();
    // Shift where the next run's components land in memory.
    std::vector<std::unique_ptr<char[]>> ballast;
    for (int i = 0; i < 500; ++i) ballast.push_back(std::make_unique<char[]>(64 + i * 8));
    const std::vector<Vector3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i], second[i]);
    }
    // The car reached the pile: the test would prove little with nothing touching.
    EXPECT_GT(distance(first[0], {0.0f, 0.5f, 8}), 0.2f);
}

} // namespace physicstest

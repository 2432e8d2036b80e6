// The suspension car as the player meets it: spawned for the last catalogue car on the test track,
// standing, steering and driving over a ramp with one side, its linkage joined up all the while.
#include "content/driving/suspension_car.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/car_catalogue.h"
#include "content/scenes/register_scenes.h"
#include "content/scenes/test_track.h"
#include "engine/input/backend/scripted_input.h"
#include "engine/physics/physics.h"
#include "engine/physics/wheel_collider.h"
#include "engine/save/save_store.h"
#include "progress/save_keys.h"
#include "suspension/axle.h"
#include "suspension/look_at.h"
#include "suspension/look_at_one_axis.h"
#include "suspension/spring_sheet.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

class SuspensionCarTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::physics::installFrameHooks();
        content::registerScenes();
    }
    // Spawns the last catalogue car, optionally at another spot of the track.
    void start(const Vector3* at = nullptr) {
        const int last = static_cast<int>(content::carCatalogue().size()) - 1;
        engine::saveStore().writeInt(progress::keys::kCarSelected, last);
        ASSERT_TRUE(engine::Scenes::loadNow(content::kTestTrackScene));
        if (at) engine::findObject("Spawner")->transform().setPosition(*at);
        frames(1);
        car = engine::findWithTag("Player");
        ASSERT_NE(car, nullptr);
        ASSERT_EQ(car->name(), content::carTemplateName(last));
    }
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    Transform& part(std::string_view path) const {
        SceneObject* o = car->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o->transform();
    }
    template <class T>
    T& piece(std::string_view path) const {
        T* c = part(path).object().getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    // Every joint of the linkage where it belongs, within `tolerance` metres.
    void expectJoinedUp(float tolerance) const {
        for (const char* side : {"FL", "FR"}) {
            SCOPED_TRACE(side);
            const std::string s = side;
            const auto& wheel = *car->find("Wheel" + s)->getComponent<engine::WheelCollider>();
            const Vector3 centre = wheel.getWorldPose().position;
            EXPECT_LT(engine::distance(part("Suspension/Hub" + s).position(), centre), 1e-4f);
            EXPECT_LT(engine::distance(part("Wheel" + s + "/Visual").position(), centre), 1e-4f);

            // The lower wishbone's tip meets its ball joint: the joint runs on the arm's arc.
            auto& lower = piece<suspension::LookAtOneAxis>("Suspension/Parent_LowerArm" + s + "/RotateObject_LowerArm" + s +
                                                           "/LowerArm" + s);
            const Transform& arm = lower.transform();
            const Vector3 tip = arm.position() + arm.forward() * 0.5f;
            EXPECT_LT(engine::distance(tip, lower.TargetPosition()), tolerance) << "lower arm";

            // The upper wishbone, stretched, reaches the hub's upper ball joint.
            auto& upper = piece<suspension::LookAt>("Suspension/UpperArmMount" + s + "/AxleTransformHelper/UpperArm" + s);
            const Transform& pivot = *upper.RotateTransform;
            const Vector3 reach = pivot.position() + pivot.forward() * (0.45f * pivot.localScale().z);
            EXPECT_LT(engine::distance(reach, upper.TargetPoint()), tolerance) << "upper arm";
            EXPECT_LT(engine::distance(part("Suspension/UpperJoint" + s).position(), upper.TargetPoint()), 1e-4f);

            // The tie rod reaches the steering arm however the wheel steers and rises.
            auto& tie = piece<suspension::LookAt>("Suspension/SteeringRack/RackEnd" + s + "/AxleTransformHelper/TieRod" + s);
            EXPECT_NEAR(tie.GetDistance() / tie.StartDistance, tie.RotateTransform->localScale().z, 1e-4f) << "tie rod";

            // The damper's two halves stay on one line, from the tower to the perch.
            auto& body = piece<suspension::LookAt>("Suspension/DamperTop" + s + "/AxleTransformHelper/DamperBody" + s);
            const Vector3 down = body.transform().forward();
            const Vector3 toPerch = engine::normalized(part("Suspension/Hub" + s + "/SpringPerch" + s).position() -
                                                       body.transform().position());
            EXPECT_GT(engine::dot(down, toPerch), 0.9999f) << "damper";
        }

        // The coils' moving ends are on their seats.
        for (const char* s : {"FL", "FR", "RL", "RR"}) {
            SCOPED_TRACE(s);
            auto& sheet = piece<suspension::SpringSheet>(std::string("Suspension/Spring") + s);
            const engine::Mesh* mesh = sheet.Mesh();
            ASSERT_NE(mesh, nullptr);
            EXPECT_NEAR(mesh->bounds().max().z, sheet.TargetPositionInLocalSpace().z, 0.02f) << "coil end";
        }

        // The beam axle rides at the mean height of its wheels, whose views sit on their centres; a
        // rigid beam draws its wheels in a little as it rolls (1 cm at full articulation), where
        // the colliders' centres only rise and fall.
        auto& beam = piece<suspension::Axle>("Suspension/RearSubframe/RearAxle");
        const Vector3 rl = car->find("WheelRL")->getComponent<engine::WheelCollider>()->getWorldPose().position;
        const Vector3 rr = car->find("WheelRR")->getComponent<engine::WheelCollider>()->getWorldPose().position;
        EXPECT_LT(engine::distance(beam.transform().position(), (rl + rr) * 0.5f), 0.01f);
        EXPECT_LT(engine::distance(part("Suspension/RearSubframe/RearAxle/WheelViewL").position(), rl), 0.012f);
        EXPECT_LT(engine::distance(part("Suspension/RearSubframe/RearAxle/WheelViewR").position(), rr), 0.012f);
    }

    SceneObject* car = nullptr;
};

TEST_F(SuspensionCarTest, TheLastCatalogueCarIsTheOneWithVisibleSuspension) {
    const int last = static_cast<int>(content::carCatalogue().size()) - 1;
    for (int i = 0; i <= last; ++i) {
        SCOPED_TRACE(i);
        const SceneObject* carTemplate = engine::findTemplate(content::carTemplateName(i));
        ASSERT_NE(carTemplate, nullptr);
        EXPECT_EQ(carTemplate->find("Suspension") != nullptr, i == last);
    }
}

// Standing still, every piece sits where it was built: the car was built at its ride height.
TEST_F(SuspensionCarTest, AtRestTheLinkageIsJoinedAndTheSpringsNearlyUnmoved) {
    start();
    seconds(2);
    expectJoinedUp(0.003f);
    for (const char* s : {"FL", "FR", "RL", "RR"}) {
        auto& sheet = piece<suspension::SpringSheet>(std::string("Suspension/Spring") + s);
        EXPECT_LT(engine::length(sheet.DiffTargetPosition()), 0.03f) << s;
    }
    EXPECT_TRUE(logLines.empty()) << testing::PrintToString(logLines);
}

TEST_F(SuspensionCarTest, SteeringTurnsTheKnucklesAndSlidesTheRack) {
    start();
    seconds(1);
    const Vector3 rackAtRest = part("Suspension/SteeringRack").localPosition();
    engine::ScriptedInput::axis("Horizontal", 1);
    seconds(0.5f);
    const float steer = car->find("WheelFL")->getComponent<engine::WheelCollider>()->steerAngle;
    ASSERT_GT(steer, 20.0f);
    const Transform& knuckle = part("Suspension/HubFL/KnuckleFL");
    EXPECT_NEAR(knuckle.localEulerAngles().y, steer, 0.01f);
    EXPECT_LT(part("Suspension/SteeringRack").localPosition().x, rackAtRest.x - 0.04f) << "a right turn pulls the rack left";
    expectJoinedUp(0.003f);
}

// One side up the gentle ramp: the car rolls hard, the rear axle rolls against it, the springs on
// the ramp side close and the others open, and nothing comes apart.
TEST_F(SuspensionCarTest, OneSideUpARampKeepsTheLinkageJoined) {
    const Vector3 beside{-35.7f, 1, -60};
    start(&beside);
    seconds(1);
    engine::ScriptedInput::axis("Vertical", 0.8f);
    float mostAxleRoll = 0, mostSpread = 0;
    for (int frame = 0; frame < 330; ++frame) {
        frames(1);
        if (frame % 10 != 0) continue;
        SCOPED_TRACE(frame);
        expectJoinedUp(0.004f);
        const float roll = part("Suspension/RearSubframe/RearAxle").localEulerAngles().z;
        mostAxleRoll = std::max(mostAxleRoll, std::fabs(roll > 180 ? roll - 360 : roll));
        const float left = piece<suspension::SpringSheet>("Suspension/SpringRL").DiffTargetPosition().z;
        const float right = piece<suspension::SpringSheet>("Suspension/SpringRR").DiffTargetPosition().z;
        mostSpread = std::max(mostSpread, std::fabs(left - right));
    }
    EXPECT_GT(mostAxleRoll, 3.0f) << "the axle articulated";
    EXPECT_GT(mostSpread, 0.08f) << "one rear coil opened while the other closed";
    EXPECT_TRUE(logLines.empty()) << testing::PrintToString(logLines);
}

// Each piece that makes a pivot has a holder of its own, so no two objects of the car share a path.
TEST_F(SuspensionCarTest, EveryObjectOfTheSpawnedCarHasAPathOfItsOwn) {
    start();
    std::set<std::string> paths;
    std::vector<std::string> repeated;
    auto walk = [&](auto& self, const Transform& t) -> void {
        if (!paths.insert(t.object().path()).second) repeated.push_back(t.object().path());
        for (const Transform* child : t.children()) self(self, *child);
    };
    walk(walk, car->find("Suspension")->transform());
    EXPECT_TRUE(repeated.empty()) << testing::PrintToString(repeated);
    EXPECT_GT(paths.size(), 100u);
}

} // namespace

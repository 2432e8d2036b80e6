// A fresh engine per test and a bare car to hang pieces on: a root object and wheel colliders posed
// by hand (travel, steer, spin) instead of by a physics world.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/detail/world.h"
#include "engine/core/scene.h"
#include "engine/physics/detail/wheel_access.h"
#include "engine/physics/wheel_collider.h"
#include "tests/support/engine_fixture.h"

namespace suspensiontest {

using namespace engine;

inline void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation within `degrees` (q and -q are the same rotation).
inline void expectSameRotation(Quaternion actual, Quaternion expected, float degrees = 0.05f) {
    EXPECT_LT(angle(actual, expected), degrees) << "actual euler " << actual.toEuler().x << ", "
                                                << actual.toEuler().y << ", " << actual.toEuler().z;
}

// Pieces are put together as a car template is copied: every object and field first, then the
// creation callbacks, which is when the pieces make their pivots and read their references.
// spawn() (or the first frames()) lets creation run. Also re-run for each case of a table:
// TearDown(); SetUp();
class SuspensionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        detail::beginDeferredCreation();
        m_building = true;
    }
    void TearDown() override {
        spawn();
        testsupport::EngineTest::TearDown();
    }

    void spawn() {
        if (!m_building) return;
        m_building = false;
        detail::endDeferredCreation();
    }
    void frames(int n) {
        spawn();
        testsupport::EngineTest::frames(n);
    }

    // The car's root, with its own rotation.
    static SceneObject& car(Vector3 position = {}, Quaternion rotation = Quaternion::identity()) {
        SceneObject& root = SceneObject::create("Car");
        root.transform().setPosition(position);
        root.transform().setRotation(rotation);
        return root;
    }

    // A wheel collider hanging from `mount` (the car's coordinates): 0.3 m of travel, 0.4 m radius.
    static WheelCollider& wheel(SceneObject& car, std::string name, Vector3 mount) {
        SceneObject& o = SceneObject::create(std::move(name), &car);
        o.transform().setLocalPosition(mount);
        WheelCollider& w = o.addComponent<WheelCollider>();
        w.radius = 0.4f;
        w.suspensionDistance = 0.3f;
        return w;
    }

    static void pose(WheelCollider& w, float travel, float steer = 0, float rpm = 0) {
        WheelAccess::setTravel(w, travel);
        w.steerAngle = steer;
        WheelAccess::setRpm(w, rpm);
    }

    // An empty object under `parent` at a local position.
    static SceneObject& piece(std::string name, SceneObject& parent, Vector3 at = {}) {
        SceneObject& o = SceneObject::create(std::move(name), &parent);
        o.transform().setLocalPosition(at);
        return o;
    }

    // The log without the physics world's note that these wheels have no body: they have none on
    // purpose, since a body would step them and overwrite the poses set by hand.
    std::vector<std::string> pieceLines() const {
        std::vector<std::string> lines;
        for (const std::string& l : logLines)
            if (l.rfind("PHYSICS: WheelCollider on ", 0) != 0) lines.push_back(l);
        return lines;
    }
    int count(std::string_view line) const {
        int n = 0;
        for (const std::string& l : logLines) n += l == line;
        return n;
    }
    bool logged(std::string_view part) const {
        for (const std::string& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    bool m_building = false;
};

} // namespace suspensiontest

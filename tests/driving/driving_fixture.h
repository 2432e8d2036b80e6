// A fresh engine per test with an in-memory store and scripted input feeding the frame.
#pragma once

#include <cmath>

#include "engine/core/math.h"
#include "tests/support/engine_fixture.h"

namespace drivingtest {

using DrivingTest = testsupport::EngineTest;

inline void expectNear(engine::Vector3 a, engine::Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The same rotation: q and -q turn alike.
inline void expectSameRotation(engine::Quaternion a, engine::Quaternion b, float degrees = 0.1f) {
    EXPECT_LE(engine::angle(a, b), degrees) << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                            << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

} // namespace drivingtest

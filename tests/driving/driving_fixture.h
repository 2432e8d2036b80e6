// A fresh engine per test with an in-memory store and scripted input feeding the frame.
#pragma once

#include "tests/support/engine_fixture.h"

namespace drivingtest {

using DrivingTest = testsupport::EngineTest;

} // namespace drivingtest

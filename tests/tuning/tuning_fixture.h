// A fresh engine per test with an in-memory store, scripted input feeding the frame, log lines captured.
#pragma once

#include "tests/support/engine_fixture.h"

namespace tuningtest {

using TuningTest = testsupport::EngineTest;

} // namespace tuningtest

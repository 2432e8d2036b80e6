// The one fresh engine every suite starts from, the engine's own and the game folders' alike: every piece of
// state the engine keeps between tests is put back the same way, so no test depends on which ran before it
// (gtest runs a whole program in one process; --gtest_shuffle changes the order). Suites derive from
// EngineTest (or alias it) and add their own scene or helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/input/backend/scripted_input.h"
#include "engine/input/detail/input_state.h"
#include "engine/save/save_store.h"

namespace testsupport {

// Back to what a fresh process has:
//   objects, scenes, templates, routines, timed calls and clocks; the wall clock as real time
//   input state; no input step or drawing hooked into the frame
//   an empty in-memory save store; the shared Random generator at its start-up seed
//   render, quality and display settings; the audio device (the null backend)
//   gravity and the layer collision matrix, where a physics world exists
// The log sink is the caller's.
void resetEngineState();

class EngineTest : public ::testing::Test {
protected:
    // resetEngineState(), input sampled at the start of every frame, log lines captured. Also called again
    // inside a test, after TearDown(), to run a table case on a clean engine.
    void SetUp() override;
    // A failing test prints the log lines it captured, which would otherwise never be seen.
    void TearDown() override;

    // Whole frames as the application runs them, input step included.
    static void frames(int n, float dt = 1.0f / 60.0f);
    // The lines logged since SetUp or the last call, and forgets them.
    std::vector<std::string> takeLog();

    std::vector<std::string> logLines;
};

} // namespace testsupport

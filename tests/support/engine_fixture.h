// A fresh engine per test for the game folders' suites: in-memory store, scripted input feeding the
// frame, captured log lines. Suites derive from EngineTest (or alias it) and add their own scene.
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

class EngineTest : public ::testing::Test {
protected:
    // Also called again inside a test, after TearDown(), to run a table case on a clean engine.
    void SetUp() override {
        engine::detail::resetEngine();
        engine::detail::resetInput();
        engine::detail::frameHooks().sampleInput = [](float dt) { engine::detail::beginInputFrame(dt); };
        engine::installSaveStore(engine::SaveStore::openInMemory());
        engine::setLogSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
        logLines.clear();
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::detail::resetEngine();
        engine::detail::resetInput();
        engine::detail::frameHooks().sampleInput = nullptr;
        engine::installSaveStore(nullptr);
    }

    static void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine::detail::runFrame(dt);
    }

    std::vector<std::string> logLines;
};

} // namespace testsupport

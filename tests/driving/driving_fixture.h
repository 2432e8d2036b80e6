// A fresh engine per test with an in-memory store and scripted input feeding the frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/input/backend/scripted_input.h"
#include "engine/input/detail/input_state.h"
#include "engine/save/save_store.h"

namespace drivingtest {

class DrivingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::detail::resetEngine();
        engine::detail::resetInput();
        engine::detail::frameHooks().sampleInput = [](float dt) { engine::detail::beginInputFrame(dt); };
        engine::installSaveStore(engine::SaveStore::openInMemory());
        engine::setLogSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::detail::resetEngine();
        engine::detail::resetInput();
        engine::detail::frameHooks().sampleInput = nullptr;
        engine::installSaveStore(nullptr);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::detail::runFrame(1.0f / 60.0f);
    }
    std::vector<std::string> logLines;
};

} // namespace drivingtest

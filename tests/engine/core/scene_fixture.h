// A fresh engine per test (the shared EngineTest), and a component that records what the frame calls on it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {

// Being a static inside an inline function, the vector is one and the same for all the sources
// that include this header, and it outlives each test.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
    ENGINE_COMPONENT(Recorder)
    ENGINE_FIELD(std::string, label) = "r";
    ENGINE_FIELD(int, hits) = 0;
    // The label is read when the callback runs, so entries written before a test assigns one carry
    // the default "r".
    void note(const char* what) { journal().push_back(label + "." + what); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onPhysicsStep() override { note("physics"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onDestroy() override { note("destroy"); }
    void Hit() { ++hits; }
    void HitBy(int n) { hits += n; }
    // These strings are the names notify() goes by: "Hit" adds one, "HitBy" adds its argument.
    void operations(engine::OperationVisitor& o) override {
        o("Hit", &Recorder::Hit);
        o("HitBy", &Recorder::HitBy);
    }
};

class SceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes after the base SetUp, so anything written until then is dropped too.
        journal().clear();
    }
    // Swapping empties the journal, so each call returns only what was written since the last one.
    static std::vector<std::string> take() {
        std::vector<std::string> j;
        j.swap(journal());
        return j;
    }
};

} // namespace enginetest

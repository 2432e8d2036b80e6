// A fresh engine per test, a component that records the operations widgets call, and captured log lines.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace uitest {

// Each operation appends its name and argument as text, so one comparison checks which calls a
// widget made, with what values, how often and in what order.
class Receiver : public engine::Component {
    ENGINE_COMPONENT(Receiver)
    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping"); }
    void Select(int i) { calls.push_back("Select " + std::to_string(i)); }
    void SetRed(float v) { calls.push_back("SetRed " + engine::formatFloat(v)); }
    void SetNeon(bool on) { calls.push_back(on ? "SetNeon true" : "SetNeon false"); }
    void SetPlate(std::string s) { calls.push_back("SetPlate " + s); }

    // Bindings find an operation by its string name, so a new recording method has to be listed
    // here too.
    void operations(engine::OperationVisitor& o) override {
        o("Ping", &Receiver::Ping);
        o("Select", &Receiver::Select);
        o("SetRed", &Receiver::SetRed);
        o("SetNeon", &Receiver::SetNeon);
        o("SetPlate", &Receiver::SetPlate);
    }
    // Swaps the record out and leaves it empty, so a check sees only the calls made since the
    // previous take().
    std::vector<std::string> take() {
        std::vector<std::string> c;
        c.swap(calls);
        return c;
    }
};

class UiTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Needs the base set-up first, since the receiver lives on a scene object of the fresh
        // engine.
        receiver = &engine::SceneObject::create("Garage").addComponent<Receiver>();
    }

    Receiver* receiver = nullptr;
};

} // namespace uitest

// A fresh engine per test, a component that records the operations widgets call, and captured log lines.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace uitest {

class Receiver : public engine::Component {
    ENGINE_COMPONENT(Receiver)
    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping"); }
    void Select(int i) { calls.push_back("Select " + std::to_string(i)); }
    void SetRed(float v) { calls.push_back("SetRed " + engine::formatFloat(v)); }
    void SetNeon(bool on) { calls.push_back(on ? "SetNeon true" : "SetNeon false"); }
    void SetPlate(std::string s) { calls.push_back("SetPlate " + s); }

    void operations(engine::OperationVisitor& o) override {
        o("Ping", &Receiver::Ping);
        o("Select", &Receiver::Select);
        o("SetRed", &Receiver::SetRed);
        o("SetNeon", &Receiver::SetNeon);
        o("SetPlate", &Receiver::SetPlate);
    }
    std::vector<std::string> take() {
        std::vector<std::string> c;
        c.swap(calls);
        return c;
    }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::detail::resetEngine();
        engine::setLogSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
        receiver = &engine::SceneObject::create("Garage").addComponent<Receiver>();
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::detail::resetEngine();
    }
    std::vector<std::string> takeLog() {
        std::vector<std::string> l;
        l.swap(logLines);
        return l;
    }

    std::vector<std::string> logLines;
    Receiver* receiver = nullptr;
};

} // namespace uitest

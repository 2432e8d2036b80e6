#include "tests/support/engine_fixture.h"

#include <chrono>
#include <iostream>

#include "engine/app/display_settings.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/render_settings.h"

namespace testsupport {

namespace {

// The generator's seed when a process starts (engine/core/random.cpp).
constexpr uint64_t kStartUpSeed = 0x5EED;

// Only where a world exists: asking for its settings would build a Bullet world in every suite that never
// touches physics. The world hooks its step into the frame when it is built, so the hook tells.
void resetPhysicsSettings() {
    if (!engine::detail::frameHooks().stepPhysics) return;
    engine::Physics::setGravity({0, -9.81f, 0});
    for (int a = 0; a < engine::kLayerCount; ++a)
        for (int b = a; b < engine::kLayerCount; ++b)
            if (engine::Physics::getIgnoreLayerCollision(a, b)) engine::Physics::ignoreLayerCollision(a, b, false);
}

} // namespace

void resetEngineState() {
    // The scene first: its components stop sounds, leave the physics world and drop their handles while the
    // devices they use are still there.
    engine::detail::resetEngine();
    engine::detail::setRealtimeSource([] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    });
    engine::detail::resetInput();
    engine::detail::frameHooks().sampleInput = nullptr;
    engine::detail::frameHooks().draw = nullptr;
    engine::installSaveStore(nullptr);
    engine::Random::seed(kStartUpSeed);
    engine::RenderSettings::reset();
    engine::DisplaySettings::reset(); // also quality level 2 and the 1280 x 720 screen
    engine::audio::closeDevice();
    resetPhysicsSettings();
}

void EngineTest::SetUp() {
    resetEngineState();
    // Frames sample the scripted input as the headless run's do.
    engine::detail::frameHooks().sampleInput = [](float dt) { engine::detail::beginInputFrame(dt); };
    logLines.clear();
    engine::setLogSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
}

void EngineTest::TearDown() {
    engine::setLogSink({});
    if (HasFailure())
        for (const std::string& line : logLines) std::cerr << "logged: " << line << '\n';
    resetEngineState();
}

void EngineTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine::detail::runFrame(dt);
}

std::vector<std::string> EngineTest::takeLog() {
    std::vector<std::string> lines;
    lines.swap(logLines);
    return lines;
}

} // namespace testsupport

// Time: the frame's clocks, read by game code, and the real-time clock source behind realtime().
#include "engine/core/time.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "engine/core/assert.h"
#include "engine/core/detail/frame.h"
#include "engine/core/detail/world.h"

namespace engine {
namespace detail {

namespace {

// The function-local static is built on first use and returned by reference, so setRealtimeSource
// can replace it through the same call.
std::function<double()>& realtimeSource() {
    static std::function<double()> source = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    return source;
}

} // namespace

// Takes the current reading as zero for realtimeNow. resetEngine needs this call after it assigns
// a fresh Clock, which drops the previous origin.
void restartRealtimeClock() { world().clock.realtimeOrigin = realtimeSource()(); }

void setRealtimeSource(std::function<double()> secondsSinceStart) {
    realtimeSource() = std::move(secondsSinceStart);
    // Must follow the assignment, so that the origin is read from the new source. With an old
    // origin of 1000 and a new source at 5, realtimeNow would give -995.
    restartRealtimeClock();
}

double realtimeNow() { return realtimeSource()() - world().clock.realtimeOrigin; }

} // namespace detail

float Time::deltaTime() {
    const auto& c = detail::world().clock;
    return c.inPhysicsStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return detail::world().clock.unscaledDeltaTime; }
float Time::fixedDeltaTime() { return detail::world().clock.fixedDeltaTime; }
void Time::setFixedDeltaTime(float s) {
    ENGINE_ASSERT(s > 0 && "fixed delta time must be positive");
    // A zero step would keep the physics loop of runFrame from ever ending, since physicsTime
    // would not advance.
    if (s > 0) detail::world().clock.fixedDeltaTime = s;
}
float Time::time() { return static_cast<float>(detail::world().clock.time); }
float Time::fixedTime() { return static_cast<float>(detail::world().clock.physicsTime); }
float Time::unscaledTime() { return static_cast<float>(detail::world().clock.unscaledTime); }
float Time::realtime() { return static_cast<float>(detail::realtimeNow()); }
uint64_t Time::frameCount() { return detail::world().clock.frameCount; }
float Time::timeScale() { return detail::world().clock.timeScale; }
// Negative scales become 0, which stops game time instead of reversing it.
void Time::setTimeScale(float s) { detail::world().clock.timeScale = std::max(0.0f, s); }

} // namespace engine

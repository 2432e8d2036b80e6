// engine/core/time.h — the clocks of the frame loop. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of the current frame, scaled; the physics step inside onPhysicsStep.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime(); // 0.02 unless set
    static void setFixedDeltaTime(float seconds);
    static float time();         // game time since start, scaled
    // Game time the latest physics step has simulated up to; time() - fixedTime() (0 .. one step)
    // is how far the frame has run past it, what a pose drawn between steps blends by.
    static float fixedTime();
    static float unscaledTime(); // game time since start, not scaled
    static float realtime();     // wall clock since start
    static uint64_t frameCount();
    static float timeScale();
    static void setTimeScale(float scale);
};

} // namespace engine

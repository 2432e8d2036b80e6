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
    static float unscaledTime(); // game time since start, not scaled
    static float realtime();     // wall clock since start
    static uint64_t frameCount();
    static float timeScale();
    static void setTimeScale(float scale);
};

} // namespace engine

// engine/core/detail/frame.h — the frame, for engine/app and tests only.
//
// runFrame(dt)
//   | hooks.sampleInput(dt)       keys down this frame, axes, touches
//   | startPending()              onStart of components created since the last frame, creation order
//   | physics, 0..n steps          onPhysicsStep of all, then hooks.stepPhysics(h) (world + contacts)
//   | hooks.afterPhysics(alpha)    the fraction of a step game time has run past the last one
//   | onFrame                     then routines (next frame, seconds, until) resume, timed calls fire
//   | onLateFrame
//   | hooks.draw()                skipped headless
//   | end of frame                endOfFrame routines, deferred destroys, scene changes
#pragma once

#include <functional>

namespace engine::detail {

struct FrameHooks {
    std::function<void(float unscaledDelta)> sampleInput;
    std::function<void(float step)> stepPhysics;
    // After the frame's physics steps, before onFrame: how far game time has run past the last
    // step, as a fraction 0..1 of a step (for bodies that interpolate their drawn pose).
    std::function<void(float alpha)> afterPhysics;
    std::function<void()> draw;
    // A new scene is about to be built: physics and drawing drop what belonged to the old one.
    std::function<void()> sceneChanged;
};

FrameHooks& frameHooks();

// Advances the clocks by `deltaSeconds` of unscaled game time and runs one whole frame.
void runFrame(float deltaSeconds);

// Forgets every object, scene, template, routine and clock: a fresh engine (tests, restart).
void resetEngine();

// The real-time clock source; tests may replace it.
void setRealtimeSource(std::function<double()> secondsSinceStart);

} // namespace engine::detail

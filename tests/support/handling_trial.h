// tests/support/handling_trial.h — the catalogue's cars driven as a player drives them, measured.
//
// Each trial starts a fresh engine with the game's own car templates (content/driving), their
// SmartCarController and PerformancesLoader, on a flat, open slab of ground, and holds the input
// axes at full travel. Steps are the game's fixed 0.02 s, one per frame, so a trial gives the same
// figures on every machine. The handling bench prints them as a table; the handling tests check
// the goals on shorter runs. Resets the engine before and after: never run one inside a scene.
//
//   handling::Setup tuned{.car = 2, .engineStage = 3, .turboStage = 3};
//   float seconds = handling::zeroTo100(tuned);
#pragma once

#include <optional>

namespace handling {

inline constexpr float kStep = 0.02f; // seconds per frame and physics step

struct Setup {
    int car = 0; // catalogue index
    // Fitted performance stages, written to the save store before the car starts.
    int engineStage = 0;
    int turboStage = 0;
    int brakeStage = 0;
    // The player's traction-control option; unset leaves the store without it (the game's default).
    std::optional<bool> tractionControl = std::nullopt;
};

// Seconds from full throttle at rest to 100 km/h; infinity when not reached within `giveUpAfter`.
float zeroTo100(const Setup& setup, float giveUpAfter = 30);

// The speed, km/h, that full throttle settles at: the run ends once a whole second adds less
// than 0.05 km/h, or after `maxSeconds`.
float topSpeed(const Setup& setup, float maxSeconds = 150);

// Metres the car still covers when, at 100 km/h under full throttle, the input goes to full reverse
// and stays there, until it stops moving forwards. Infinity when it has not stopped in 20 s.
float reverseStopDistance(const Setup& setup);

// Fastest backward speed, km/h, over `seconds` of full reverse input from rest.
float reverseTopSpeed(const Setup& setup, float seconds = 15);

// Kilometres per hour lost in five seconds without input, from 100 km/h.
float coastLoss(const Setup& setup);

// Full throttle at a wall that stands `angleDegrees` off the car's heading (90: head on), met at
// `kmh`; throttle held on for two seconds after.
struct WallRun {
    float impactKmh = 0;      // speed when the car first touched the wall
    float speedAfterKmh = 0;  // one second after the first touch
    float alongWallKmh = 0;   // ... of that, along the wall's length
    float drivenWheelRpm = 0; // fastest driven wheel, two seconds after the first touch
    bool touched = false;
};
WallRun wallRun(const Setup& setup, float angleDegrees, float kmh);

// Measured speeds are the body's speed over the ground, km/h, unrounded.

} // namespace handling

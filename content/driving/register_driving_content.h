// content/driving/register_driving_content.h — the driving cars and scenes, registered once at start.
#pragma once

namespace content {

// Registers a car template per catalogue car ("Car0", ...) and the scene "TestTrack", and adds the
// Drive button to the garage scene "TuningScene" (registering that scene again). Call after
// registerContent().
void registerDrivingContent();

} // namespace content

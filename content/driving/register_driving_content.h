// content/driving/register_driving_content.h — the driving cars and scenes, registered once at start.
#pragma once

namespace content {

// Registers a car template per catalogue car ("Car0", ...) and the scene "TestTrack".
void registerDrivingContent();

} // namespace content

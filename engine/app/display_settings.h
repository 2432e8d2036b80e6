// engine/app/display_settings.h — what the options screen changes about the display.
//
// Requests are stored at once and read back at once; a window applies them before its next frame
// (headless, the resolution becomes the screen size that cameras draw for). The screen orientation
// is only stored on desktop, where the window cannot turn. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown };

struct Resolution {
    int width = 0;
    int height = 0;
    friend bool operator==(Resolution, Resolution) = default;
};

class DisplaySettings {
public:
    // The window's size as last requested (or as the player resized it), pixels.
    static Resolution resolution();
    // Windowed: the window takes this size. Full screen: the desktop's own mode, drawn at this
    // size's aspect by the cameras. Sizes outside 1..16384 are refused with one log line.
    static bool setResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    static void setFullScreen(bool fullScreen);

    // 0 "Fastest" .. 4 "Fantastic" (QualitySettings); outside that is clamped with a log line.
    static int qualityLevel();
    static void setQualityLevel(int level);
    static std::string_view qualityName(int level); // "" outside 0..4

    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation orientation);

    // The display's modes in real mode (largest first); headless a fixed list.
    static std::vector<Resolution> resolutions();

    // Back to 1280x720 windowed, quality 2, landscape left (tests, restart).
    static void reset();
};

namespace detail {

// For the window backend: a request counter that moves with every resolution or full-screen
// request, and the way back for sizes the player chose by resizing the window.
uint64_t displayRequestRevision();
void reportWindowSize(int width, int height); // also the Screen size; no request
void setDisplayModes(std::vector<Resolution> modes);

} // namespace detail
} // namespace engine

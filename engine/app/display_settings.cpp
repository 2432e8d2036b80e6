/*
 * Keeps the display choices of the options screen in one process-wide record. Setters store a
 * value at once, and resolution or full-screen requests also advance a revision counter, through
 * which a window backend can tell that something is waiting to be applied. Sizes come back the
 * other way through reportWindowSize, which leaves that counter alone. Quality levels are not held
 * here but passed on to QualitySettings.
 */
#include "engine/app/display_settings.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/render_settings.h"

namespace engine {

namespace {

struct Display {
    Resolution resolution{1280, 720};
    bool fullScreen = false;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    uint64_t revision = 0;
    std::vector<Resolution> modes;
};

// Built on the first call, so it is ready however early a caller runs, and returned by reference
// so that writes persist.
Display& display() {
    static Display d;
    return d;
}

constexpr int kMaxSide = 16384;

} // namespace

Resolution DisplaySettings::resolution() { return display().resolution; }

bool DisplaySettings::setResolution(int width, int height, bool fullScreen) {
    // Checked before anything is stored, so a refused request changes neither size, mode nor
    // revision: 0x720 is refused, 16384x16384 passes.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        log("DISPLAY: resolution " + std::to_string(width) + "x" + std::to_string(height) +
            " is outside 1..16384; keeping " + std::to_string(display().resolution.width) + "x" +
            std::to_string(display().resolution.height));
        return false;
    }
    Display& d = display();
    d.resolution = {width, height};
    d.fullScreen = fullScreen;
    // Counts even when the size equals the current one, unlike setFullScreen, which ignores a
    // repeat.
    ++d.revision;
    // Headless there is no window to report back: the request is the screen.
    engine::detail::setScreenSize(width, height);
    return true;
}

bool DisplaySettings::fullScreen() { return display().fullScreen; }

void DisplaySettings::setFullScreen(bool fullScreen) {
    if (display().fullScreen == fullScreen) return;
    display().fullScreen = fullScreen;
    ++display().revision;
}

int DisplaySettings::qualityLevel() { return QualitySettings::level(); }
void DisplaySettings::setQualityLevel(int level) { QualitySettings::setLevel(level); }
std::string_view DisplaySettings::qualityName(int level) { return QualitySettings::levelName(level); }

ScreenOrientation DisplaySettings::orientation() { return display().orientation; }
void DisplaySettings::setOrientation(ScreenOrientation orientation) { display().orientation = orientation; }

std::vector<Resolution> DisplaySettings::resolutions() {
    // Empty until setDisplayModes delivers a list; the fixed choices stand in until then.
    if (!display().modes.empty()) return display().modes;
    return {{1280, 720}, {800, 600}, {640, 480}};
}

void DisplaySettings::reset() {
    display() = Display{};
    QualitySettings::setLevel(2);
    engine::detail::setScreenSize(1280, 720);
}

namespace detail {
uint64_t displayRequestRevision() { return display().revision; }
void reportWindowSize(int width, int height) {
    // The revision stays put, otherwise a size the player chose by dragging the window would look
    // like a new request.
    display().resolution = {width, height};
    engine::detail::setScreenSize(width, height);
}
void setDisplayModes(std::vector<Resolution> modes) { display().modes = std::move(modes); }
} // namespace detail

} // namespace engine

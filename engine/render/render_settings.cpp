/*
 * Keeps the scene's environment, the quality level and the screen size in one process-wide record
 * behind static accessors. Setters only store a value, and readers see it at their next call;
 * nothing is pushed to the renderer from here. The shadow, multisampling and pixel light answers
 * are worked out from the stored level on each call, so one setLevel() changes them together.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

struct Settings {
    Color ambient{0.25f, 0.26f, 0.3f, 1};
    std::shared_ptr<Cubemap> skybox;
    std::shared_ptr<Cubemap> reflection;
    float reflectionIntensity = 1;
    int quality = 2;
    int screenWidth = 1280;
    int screenHeight = 720;
};

// Built on first use, so a call made from another file's static initialiser also finds it ready.
Settings& settings() {
    static Settings s;
    return s;
}

} // namespace

Color RenderSettings::ambientLight() { return settings().ambient; }
void RenderSettings::setAmbientLight(Color color) { settings().ambient = color; }
std::shared_ptr<Cubemap> RenderSettings::skybox() { return settings().skybox; }
void RenderSettings::setSkybox(std::shared_ptr<Cubemap> sky) { settings().skybox = std::move(sky); }
std::shared_ptr<Cubemap> RenderSettings::customReflection() { return settings().reflection; }
void RenderSettings::setCustomReflection(std::shared_ptr<Cubemap> reflection) {
    settings().reflection = std::move(reflection);
}
float RenderSettings::reflectionIntensity() { return settings().reflectionIntensity; }
void RenderSettings::setReflectionIntensity(float intensity) { settings().reflectionIntensity = clamp01(intensity); }

void RenderSettings::reset() {
    Settings& s = settings();
    // Carried over the wipe: without this a 2400x1080 window would read as 1280x720 until the next
    // setScreenSize().
    int w = s.screenWidth, h = s.screenHeight, q = s.quality;
    s = Settings{};
    s.screenWidth = w;
    s.screenHeight = h;
    s.quality = q;
}

int QualitySettings::level() { return settings().quality; }

void QualitySettings::setLevel(int level) {
    if (level < 0 || level >= kLevelCount) {
        log("RENDER: quality level " + std::to_string(level) + " is outside 0..4; using " +
            std::to_string(std::clamp(level, 0, kLevelCount - 1)));
    }
    // Stores 7 as 4 and -1 as 0. The tables below are indexed with level() unchecked, so every new
    // level has to pass through this clamp.
    settings().quality = std::clamp(level, 0, kLevelCount - 1);
}

std::string_view QualitySettings::levelName(int level) {
    static constexpr std::string_view names[kLevelCount] = {"Fastest", "Simple", "Good", "Beautiful", "Fantastic"};
    return level >= 0 && level < kLevelCount ? names[level] : std::string_view{};
}

int QualitySettings::antiAliasing() {
    static constexpr int samples[kLevelCount] = {1, 1, 1, 2, 4};
    return samples[level()];
}
bool QualitySettings::shadows() { return level() >= 2; }
// Answers 1024 even at levels 0 and 1, where shadows() is false; ask that first.
int QualitySettings::shadowMapSize() { return level() >= 3 ? 2048 : 1024; }
bool QualitySettings::softShadows() { return level() >= 3; }
int QualitySettings::pixelLightCount() {
    static constexpr int lights[kLevelCount] = {1, 2, 4, 4, 4};
    return lights[level()];
}

int Screen::width() { return settings().screenWidth; }
int Screen::height() { return settings().screenHeight; }

void detail::setScreenSize(int width, int height) {
    // A 0x0 window is stored as 1x1, so dividing by either side stays defined.
    settings().screenWidth = std::max(1, width);
    settings().screenHeight = std::max(1, height);
}

} // namespace engine

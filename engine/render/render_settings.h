// engine/render/render_settings.h — scene-wide drawing settings: environment, quality, screen size.
// Main thread only. Headless runs keep the values so components and tests read what they set.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Cubemap;

class RenderSettings {
public:
    // Light that reaches every surface from all around (added to the lights).
    static Color ambientLight();
    static void setAmbientLight(Color color);
    // The sky drawn behind cameras that clear to Skybox; nullptr = a built-in gradient sky.
    static std::shared_ptr<Cubemap> skybox();
    static void setSkybox(std::shared_ptr<Cubemap> sky);
    // The scene's reflection cube map: what glossy and metal surfaces mirror. nullptr = the skybox.
    static std::shared_ptr<Cubemap> customReflection();
    static void setCustomReflection(std::shared_ptr<Cubemap> reflection);
    static float reflectionIntensity(); // 0..1, default 1
    static void setReflectionIntensity(float intensity);
    // Back to the defaults (scene changes keep settings; tests start fresh).
    static void reset();
};

// Quality levels 0..4 ("Fastest", "Simple", "Good", "Beautiful", "Fantastic") switch what costs
// the most on a phone: multisampling and shadows.
//   level        0   1   2   3   4
//   MSAA samples 1   1   1   2   4  (capped by the GPU)
//   shadows      off off on  on  on   (map 1024, 2048, 2048; filtered from 3 on)
//   pixel lights 1   2   4   4   4    lights beyond these are lit per vertex
class QualitySettings {
public:
    static constexpr int kLevelCount = 5;
    static int level();
    // Levels outside 0..4 are clamped, with one log line.
    static void setLevel(int level);
    static std::string_view levelName(int level); // "" outside 0..4
    static int antiAliasing();                     // samples, 1 = off
    static bool shadows();
    static int shadowMapSize();
    static bool softShadows();
    static int pixelLightCount();
};

// The drawable size of the window (or the headless stand-in, 1280x720 by default), in pixels.
class Screen {
public:
    static int width();
    static int height();
    static float aspect() { return height() > 0 ? static_cast<float>(width()) / height() : 1.0f; }
};

namespace detail {
// The window reports its drawable size here (and headless display settings their resolution).
void setScreenSize(int width, int height);
} // namespace detail

} // namespace engine

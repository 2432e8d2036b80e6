// engine/render/camera.h — a view into the scene, drawn to the screen or into a render texture.
//
// A camera looks along its object's +z with +y up. Screen points are pixels from the bottom-left
// corner of what the camera draws into (the screen, or its target texture), y up, z = distance
// from the camera in metres.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/cpu_compositor.h"

namespace engine {

class RenderTexture;

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 at(float distance) const { return origin + direction * distance; }
};

enum class CameraClear {
    Skybox,     // the sky (RenderSettings::skybox) behind everything
    SolidColor, // backgroundColor
    DepthOnly,  // keep the colours of cameras drawn before (overlays)
    Nothing,
};

class Camera final : public Component {
    ENGINE_COMPONENT(Camera)

    ENGINE_FIELD(bool, orthographic) = false;
    ENGINE_FIELD(float, fieldOfView) = 60.0f;     // vertical, degrees (perspective)
    ENGINE_FIELD(float, orthographicSize) = 5.0f; // half the view height, metres (orthographic)
    ENGINE_FIELD(float, aspect) = 0.0f;           // width / height; 0 = from the screen or the target texture
    ENGINE_FIELD(float, nearClipPlane) = 0.3f;
    ENGINE_FIELD(float, farClipPlane) = 1000.0f;
    ENGINE_FIELD(float, depth) = 0.0f; // cameras draw in increasing depth; a higher one draws over a lower one
    ENGINE_FIELD(CameraClear, clearFlags) = CameraClear::Skybox;
    ENGINE_FIELD(Color, backgroundColor){0.19f, 0.3f, 0.47f, 1};
    ENGINE_FIELD(uint32_t, cullingMask) = 0xffffffffu; // layers drawn, bit per layer
    ENGINE_FIELD(Vector4, viewport){0, 0, 1, 1};       // x, y, width, height as fractions of the target
    ENGINE_FIELD(std::shared_ptr<RenderTexture>, targetTexture);
    ENGINE_FIELD(bool, isMain) = false; // Camera::main() picks the first enabled one
    // Drawn by render() alone, on the CPU, into targetTexture->texture() (engine/render/cpu_compositor.h):
    // the same pixels in the window and headless, and nothing drawn in frames where nothing changed.
    // The GPU renderer leaves such a camera out of its frames.
    ENGINE_FIELD(bool, composeOnCpu) = false;

    // The scene's main camera: the first enabled camera marked isMain, active in its hierarchy;
    // nullptr when there is none.
    static Camera* main();
    // Every enabled camera in a drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();
    static void allCameras(std::vector<Camera*>& out); // the same into `out`, reusing its storage

    // Pixel size of what the camera draws into (its viewport part of the screen or target).
    int pixelWidth() const;
    int pixelHeight() const;
    float effectiveAspect() const;

    // From the near plane through a screen point (z ignored).
    Ray screenPointToRay(Vector3 screenPoint) const;
    Vector3 worldToScreenPoint(Vector3 worldPoint) const;
    Vector3 screenToWorldPoint(Vector3 screenPoint) const; // z = distance in front of the camera
    Vector3 worldToViewportPoint(Vector3 worldPoint) const; // 0..1 over the viewport

    // Draws now (the livery canvas renders on demand). Headless it only clears its target texture,
    // unless composeOnCpu.
    void render();

    void operations(OperationVisitor& o) override { o("Render", &Camera::render); }

private:
    // A copy composes afresh: the cache describes what this camera drew into its texture.
    struct CompositorSlot {
        CpuCompositor compositor;
        CompositorSlot() = default;
        CompositorSlot(const CompositorSlot&) {}
        CompositorSlot& operator=(const CompositorSlot&) { return *this; }
    } m_compositor;

    // Camera-space point (x right, y up, z forward) to world and back.
    Vector3 viewToWorld(Vector3 p) const;
    Vector3 worldToView(Vector3 p) const;
};

} // namespace engine

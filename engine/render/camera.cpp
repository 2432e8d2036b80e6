/*
 * Finds and orders the scene's cameras, converts points between world, view, viewport and screen
 * space, and draws one camera on demand. The conversions share one chain: screen pixels become
 * -1..1 coordinates, are scaled by the half-size of the view, and pass through the object's
 * position and rotation; the world-to-screen direction runs it backwards. render() takes one of
 * three paths, tried in this order: CPU compositor, GPU backend, plain clear.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace engine {

Camera* Camera::main() {
    Camera* found = nullptr;
    forEachObjectOfType<Camera>([&](Camera& c) {
        if (c.isMain && c.isActiveAndEnabled()) found = &c;
        return found == nullptr;
    });
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cams;
    allCameras(cams);
    return cams;
}

void Camera::allCameras(std::vector<Camera*>& cams) {
    cams.clear();
    forEachObjectOfType<Camera>([&](Camera& c) {
        if (c.isActiveAndEnabled()) cams.push_back(&c);
    });
    // The stable sort leaves cameras of equal depth in the order the scene lists them.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

int Camera::pixelWidth() const {
    int w = targetTexture ? targetTexture->width() : Screen::width();
    // At least 1, because the conversions and effectiveAspect() divide by pixel sizes: a target 0
    // pixels wide still gives 1.
    return std::max(1, static_cast<int>(std::lround(w * viewport.z)));
}

int Camera::pixelHeight() const {
    int h = targetTexture ? targetTexture->height() : Screen::height();
    return std::max(1, static_cast<int>(std::lround(h * viewport.w)));
}

float Camera::effectiveAspect() const {
    if (aspect > 0) return aspect;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vector3 Camera::viewToWorld(Vector3 p) const { return transform().position() + transform().rotation() * p; }
Vector3 Camera::worldToView(Vector3 p) const { return inverse(transform().rotation()) * (p - transform().position()); }

Ray Camera::screenPointToRay(Vector3 screenPoint) const {
    float nx = screenPoint.x / pixelWidth() * 2 - 1;
    float ny = screenPoint.y / pixelHeight() * 2 - 1;
    if (orthographic) {
        Vector3 local{nx * orthographicSize * effectiveAspect(), ny * orthographicSize, nearClipPlane};
        return {viewToWorld(local), normalized(transform().forward())};
    }
    // Half the view's height at distance 1: a field of view of 60 degrees gives tan(30) = 0.577.
    float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    Vector3 dir = normalized(Vector3{nx * t * effectiveAspect(), ny * t, 1});
    // Start on the near plane, as a picking ray should.
    Vector3 local = dir * (nearClipPlane / dir.z);
    return {viewToWorld(local), normalized(transform().rotation() * dir)};
}

Vector3 Camera::worldToViewportPoint(Vector3 worldPoint) const {
    Vector3 v = worldToView(worldPoint);
    float nx, ny;
    if (orthographic) {
        nx = v.x / (orthographicSize * effectiveAspect());
        ny = v.y / orthographicSize;
    } else {
        float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        // Keeps a point in the camera's own plane from dividing by zero. Points behind the camera
        // keep their negative z, which mirrors x and y, so callers must check the returned z.
        float z = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
        nx = v.x / (z * t * effectiveAspect());
        ny = v.y / (z * t);
    }
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, v.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 worldPoint) const {
    Vector3 vp = worldToViewportPoint(worldPoint);
    return {vp.x * pixelWidth(), vp.y * pixelHeight(), vp.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 screenPoint) const {
    float nx = screenPoint.x / pixelWidth() * 2 - 1;
    float ny = screenPoint.y / pixelHeight() * 2 - 1;
    float z = screenPoint.z;
    if (orthographic) return viewToWorld({nx * orthographicSize * effectiveAspect(), ny * orthographicSize, z});
    float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    return viewToWorld({nx * t * effectiveAspect() * z, ny * t * z, z});
}

void Camera::render() {
    // Tested first, so a CPU-composed camera does not reach the GPU backend here; without a target
    // it draws nothing.
    if (composeOnCpu) {
        if (targetTexture) {
            Texture& image = *targetTexture->texture();
            m_compositor.compositor.compose(*this, image);
            targetTexture->markComposed();
        }
        return;
    }
    if (detail::RenderBackend* backend = detail::renderBackend()) {
        backend->renderCamera(*this);
        return;
    }
    // With no backend the colour is only recorded, and the modes that keep earlier colours leave
    // the former value.
    if (targetTexture && (clearFlags == CameraClear::SolidColor || clearFlags == CameraClear::Skybox))
        targetTexture->headlessContents = backgroundColor;
}

} // namespace engine

// engine/render/detail/render_backend.h — the seam between the data model and a GPU renderer.
//
// Headless runs have no backend: Camera::render() and RenderTexture::readPixels() then fall back to
// the clear-only behaviour described in render_texture.h. A window installs its renderer here.
#pragma once

namespace engine {
class Camera;
class RenderTexture;
class Texture;
} // namespace engine

namespace engine::detail {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the scene through `camera` into its target texture (or the screen) now.
    virtual void renderCamera(Camera& camera) = 0;
    // The last image rendered into `target`; false when there is none.
    virtual bool readPixels(const RenderTexture& target, Texture& into) = 0;
};

// nullptr headless. Main thread only; the installer removes itself before it is destroyed.
RenderBackend* renderBackend();
void setRenderBackend(RenderBackend* backend);

} // namespace engine::detail

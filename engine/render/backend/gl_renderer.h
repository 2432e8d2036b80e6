// engine/render/backend/gl_renderer.h — draws the scene's cameras with OpenGL 3.3 core (or GLES 3).
//
// renderFrame(w, h)
//   | DrawList::build: per camera what is drawn, with which lights, in which order (draw_list.h);
//   |   the renderer decides none of it, it only draws the list
//   | shadow map of the list's shadow pass (quality 2 and up)
//   | render-texture views, by depth: each into its own framebuffer
//   | screen views, by depth, into a multisampled framebuffer (quality 2 and up), resolved to the
//   |   window's default framebuffer
//   per view: clear (sky / colour / depth), opaque meshes, the sky where nothing covers it,
//   blended meshes, then the list's quads (sprites, 3D text, particles); GPU copies of meshes and
//   textures are refreshed on first use where their revision moved
// Needs the GL context current on the calling (main) thread for its whole life.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/detail/render_backend.h"
#include "engine/render/png_codec.h"

namespace engine {
class Texture;
}

namespace engine::gl {

struct RendererDef {
    bool gles = false;        // shaders in the GLES 3 dialect
    const char* fontFile = nullptr; // TTF for 3D text; nullptr = a system font or the built-in one
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
};

class Renderer final : public detail::RenderBackend {
public:
    // nullptr after one "RENDER: ..." log line when a shader does not build.
    static std::unique_ptr<Renderer> create(const RendererDef& def = {});
    ~Renderer() override;

    // Every enabled camera; the screen ones into the default framebuffer of `width` x `height`.
    // Without any screen camera the screen is cleared to black.
    void renderFrame(int width, int height);

    // The default framebuffer's back buffer as RGBA, top row first (call before swapping).
    RgbaImage readScreen(int width, int height);

    // GL name of a texture (uploaded if needed), for the widget drawing.
    unsigned textureHandle(const std::shared_ptr<Texture>& texture);

    FrameStats lastFrame() const;

    void renderCamera(Camera& camera) override;
    bool readPixels(const RenderTexture& target, Texture& into) override;

    struct State;

private:
    Renderer();
    std::unique_ptr<State> m_state;
};

} // namespace engine::gl

// engine/render/render_texture.h — an image a camera draws into instead of the screen.
//
// The GPU side lives in the backend; this is the description a camera's targetTexture holds, and
// the way back: readPixels() copies what was last rendered into a Texture (the livery canvas saves
// it as PNG). Headless, a camera's render clears the image to its background colour, so the
// read-back has the right size and a defined content.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Texture;

class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 24);

    std::string name;
    int width() const { return m_width; }
    int height() const { return m_height; }
    int depthBits() const { return m_depth; }
    // Changes the size; what was rendered is gone.
    void resize(int width, int height);

    // Replaces `into`'s size and pixels with the last rendered image and applies it. False, with a
    // log line, when nothing has rendered into this texture yet.
    bool readPixels(Texture& into) const;

    // The image as a texture a material can show (the livery canvas on the car's body). A camera that
    // composes on the CPU (Camera::composeOnCpu) draws into it; readPixels() then reads it too.
    const std::shared_ptr<Texture>& texture();
    // Called by such a camera after drawing into texture().
    void markComposed() { m_composed = true; }

    uint64_t revision() const { return m_revision; }

    // Headless stand-in for the GPU image: the colour of the last clear.
    std::optional<Color> headlessContents;

private:
    std::shared_ptr<Texture> m_texture;
    bool m_composed = false;
    int m_width;
    int m_height;
    int m_depth;
    uint64_t m_revision = 1;
};

} // namespace engine

// engine/render/cpu_compositor.h — what an orthographic camera sees, drawn on the CPU into a texture.
//
// The livery canvas is drawn this way in the window and headless alike, so a merge or a saved PNG is
// the same image with and without a GPU (and testable without one). It draws, in the GPU renderer's
// order, the camera's layers only:
//   clear        backgroundColor (SolidColor and Skybox; DepthOnly and Nothing keep the pixels)
//   meshes       unlit: "_MainTex" (with its scale and offset) x "_Color"; Opaque ones overwrite,
//                the others blend by alpha; far to near
//   sprites      by sortingOrder, then far to near, then creation; texture x tint, blended by alpha
// Sampling follows each texture's filter and wrap modes (no mip levels); pixel centres are covered
// by the usual top-left rule, so neighbouring triangles never draw a pixel twice.
//
// Only what changed is drawn again: every drawable's appearance and place are remembered, and a
// stamp added, moved, re-tinted or removed redraws its own rectangle (old and new) with everything
// under and over it. A change to the camera or the target's size redraws the whole image.
// Main thread only (it reads the scene).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Camera;
class Texture;

class CpuCompositor {
public:
    // Brings `into` (sized to the camera's target) up to date with the scene; true when pixels
    // changed, and then `into` has been applied.
    bool compose(const Camera& camera, Texture& into);
    // The next compose draws everything.
    void invalidate() { m_valid = false; }

    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // half-open
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct Seen {
        PixelRect bounds;
        uint64_t look = 0; // hash of everything that decides its pixels and its place in the order
    };

private:
    bool m_valid = false;
    uint64_t m_cameraLook = 0;
    std::unordered_map<uint64_t, Seen> m_seen; // by drawable's object id
};

} // namespace engine

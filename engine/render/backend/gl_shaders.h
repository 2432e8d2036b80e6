// engine/render/backend/gl_shaders.h — GLSL bodies shared by desktop GL 3.3 core and GLES 3.
//
// Each body is written to both dialects' common subset; glslHeader() puts "#version 330 core" or
// "#version 300 es" + precision in front. Samplers are never indexed by a variable (both dialects
// forbid it), which is why the projector slots are spelt out. Their light and projector arrays hold
// kMaxPixelLights, kMaxVertexLights and kMaxProjectors (engine/render/draw_list.h).
#pragma once

namespace engine::gl {

const char* glslHeader(bool gles);

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;

} // namespace engine::gl

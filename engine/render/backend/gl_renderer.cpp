// Renderer::renderFrame(w, h): see gl_renderer.h for the order of the passes.
//
// Every GPU object is keyed by the address of its data-model asset and remembers a weak_ptr to it,
// so an address reused by a new asset is never mistaken for the old one; expired entries are swept
// every few hundred frames. Texture units are fixed per sampler (GL forbids two sampler types on
// one unit in a draw): 0 main, 1 decals, 2 environment, 3 shadow map, 4..7 cookies, 8..11 falloffs.
#include "engine/render/backend/gl_renderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/backend/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"

namespace engine::gl {

namespace {

// Each cookie unit is kUnitCookie + i and each falloff unit kUnitFalloff + i, so kMaxProjectors
// may not exceed 4: a fifth cookie would land on unit 8, the first falloff. A new sampler needs a
// unit outside these ranges and other than 15, which the uploads use as scratch.
enum Unit { kUnitMain = 0, kUnitDecals = 1, kUnitEnv = 2, kUnitShadow = 3, kUnitCookie = 4, kUnitFalloff = 8 };

glm::vec3 toGlm(Vector3 v) { return {v.x, v.y, v.z}; }
glm::vec4 toGlm(Color c) { return {c.r, c.g, c.b, c.a}; }

// ---- Programs ----

struct Program {
    GLuint id = 0;
    uint64_t frameSerial = 0; // the camera frame whose shared uniforms it holds
    std::unordered_map<std::string, GLint> locations;
    // Looks a uniform up once and remembers the answer, including the -1 GL gives for a name the
    // program does not use. GL ignores a write to location -1, so one set of calls serves lit
    // variants that have compiled some uniforms away.
    GLint loc(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
    // The setters write to the program GL currently has in use, not to `id`, so glUseProgram(id)
    // must come first. The values stay in the program until they are overwritten, which is what
    // makes the frameSerial and bound-material checks in drawItem possible.
    void set(const char* n, int v) { glUniform1i(loc(n), v); }
    void set(const char* n, float v) { glUniform1f(loc(n), v); }
    void set(const char* n, glm::vec3 v) { glUniform3fv(loc(n), 1, glm::value_ptr(v)); }
    void set(const char* n, glm::vec4 v) { glUniform4fv(loc(n), 1, glm::value_ptr(v)); }
    void set(const char* n, const glm::mat4& m) { glUniformMatrix4fv(loc(n), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(const char* n, const glm::mat3& m) { glUniformMatrix3fv(loc(n), 1, GL_FALSE, glm::value_ptr(m)); }
};

// Returns 0 on failure after logging the reason under `what`. GL joins the two strings into one
// source, so the defines that buildProgram appends to the header are visible to the body.
GLuint compileShader(GLenum type, const char* header, const char* body, const char* what) {
    GLuint s = glCreateShader(type);
    const char* sources[] = {header, body};
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        // The driver's message can span several lines; joined by spaces it stays one log entry.
        for (char& c : info)
            if (c == '\n') c = ' ';
        log(std::string("RENDER: shader ") + what + " failed to compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles both stages with the same header and defines, then links them. When a stage fails to
// compile no program is created and p.id keeps its value; a failed vertex stage also skips the
// fragment stage, so the log gets one error instead of two.
bool buildProgram(Program& p, bool gles, const char* vs, const char* fs, const char* what, const char* defines = "") {
    const std::string header = std::string(glslHeader(gles)) + defines;
    GLuint v = compileShader(GL_VERTEX_SHADER, header.c_str(), vs, what);
    GLuint f = v ? compileShader(GL_FRAGMENT_SHADER, header.c_str(), fs, what) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // A shader that is still attached is just marked for deletion here; GL frees it when the
    // program goes, so nobody has to keep the two names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p.id, sizeof info, nullptr, info);
        log(std::string("RENDER: program ") + what + " failed to link: " + info);
        return false;
    }
    return true;
}

// ---- GPU copies ----

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t revision = 0;
    std::weak_ptr<Mesh> owner;
    std::vector<std::pair<int, int>> ranges; // first index, count per sub-mesh
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t revision = 0;
    // Typed void because textures and cube maps share one map. It is compared with the asset being
    // uploaded to tell a live owner from an earlier asset at the same address.
    std::weak_ptr<void> owner;
    int mips = 0;
};

struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::weak_ptr<RenderTexture> owner;
    // True once a view has been drawn into the present storage. target() clears it when it
    // reallocates, and readPixels() refuses to read while it is false, since fresh storage has
    // undefined contents.
    bool rendered = false;
};

// The draw list's quad vertices go to the GPU as they are: position, uv, colour as floats.
static_assert(sizeof(QuadVertex) == 9 * sizeof(float), "QuadVertex must stay nine packed floats");

// The lights of a view as the lit shader's uniform arrays; unused slots stay zero.
struct LightUniforms {
    std::array<glm::vec4, kMaxPixelLights> pixelPos{}, pixelColor{}, pixelSpot{};
    std::array<glm::vec4, kMaxVertexLights> vertexPos{}, vertexColor{};

    // Packs the chosen lights into vec4s. Colour carries the range in w. Position carries 1 in w
    // for a real position and 0 for a directional light, whose xyz is a direction instead, so a
    // single array serves both kinds.
    explicit LightUniforms(const LightChoice& lights) {
        for (int i = 0; i < lights.pixelCount; ++i) {
            const ChosenLight& l = lights.pixel[static_cast<size_t>(i)];
            pixelColor[i] = glm::vec4(l.color.r, l.color.g, l.color.b, l.range);
            if (l.type == LightType::Directional) {
                pixelPos[i] = glm::vec4(toGlm(l.direction), 0.0f);
                // -2 lies below every possible cosine, so no angle can fall outside this "cone"
                // and a directional light is not cut off by it.
                pixelSpot[i] = glm::vec4(toGlm(l.direction), -2.0f);
            } else {
                pixelPos[i] = glm::vec4(toGlm(l.position), 1.0f);
                pixelSpot[i] = glm::vec4(toGlm(l.direction), l.spotCosine);
            }
        }
        // Per-vertex lights have no cone: a spot lights per vertex as a point light.
        for (int i = 0; i < lights.vertexCount; ++i) {
            const ChosenLight& l = lights.vertex[static_cast<size_t>(i)];
            vertexColor[i] = glm::vec4(l.color.r, l.color.g, l.color.b, l.range);
            vertexPos[i] = l.type == LightType::Directional ? glm::vec4(toGlm(l.direction), 0.0f)
                                                            : glm::vec4(toGlm(l.position), 1.0f);
        }
    }
};

// 3D text's glyphs from the ImGui font atlas the renderer bakes at start.
class AtlasFont final : public GlyphFont {
public:
    ImFont* font = nullptr;
    float size() const override { return font ? font->FontSize : 0.0f; }
    // ImGui substitutes the font's fallback glyph for a codepoint it lacks, so nullopt means there
    // is no font or no fallback either. The corner positions and the advance are in pixels at
    // size(), the baked size, so a caller has to scale them by its own text height over size().
    std::optional<Glyph> find(uint32_t codepoint) const override {
        const ImFontGlyph* g = font ? font->FindGlyph(static_cast<ImWchar>(codepoint)) : nullptr;
        if (!g) return std::nullopt;
        return Glyph{g->X0, g->Y0, g->X1, g->Y1, g->U0, g->V0, g->U1, g->V1, g->AdvanceX, g->Visible != 0};
    }
};

const char* const kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

} // namespace

// ---- State ----

struct Renderer::State {
    bool gles = false;
    Program shadow, skyProgram, unlit;
    std::unordered_map<uint32_t, Program> litVariants; // by variant key, built on first use
    // The lit program in use during drawMeshes, or null when that is unknown. Code that calls
    // glUseProgram for something else must be followed by a reset to null, as drawMeshes does at
    // its start and after the sky. It may point into litVariants because an unordered_map does not
    // move its elements when it grows.
    Program* current = nullptr;
    GLuint white = 0, shadowDummy = 0;
    GLuint emptyVao = 0, unlitVao = 0, unlitVbo = 0;
    // Size in bytes of the storage behind unlitVbo; drawQuads grows it and does not shrink it.
    size_t unlitCapacity = 0;

    // The GPU copies hold no ownership of their assets. References into these maps stay valid
    // while other entries are added, and sweep() erases entries at the start of a frame, before
    // renderFrame has taken a reference.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const void*, GpuTexture> textures; // Texture and Cubemap alike
    std::unordered_map<const RenderTexture*, GpuTarget> targets;
    std::shared_ptr<Cubemap> defaultSky;

    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0;
    GLint shadowFilter = 0;
    glm::mat4 lightSpace{1};
    // Whether shadowMap holds a usable map from the latest renderShadows(). Views drawn while it
    // is false sample shadowDummy instead, and renderCamera() passes it on to the draw list.
    bool shadowsOn = false;

    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int msaaW = 0, msaaH = 0, msaaSamples = 0;
    int maxSamples = 1;

    ImFontAtlas fonts;
    AtlasFont glyphs;
    GLuint fontTexture = 0;

    DrawList frameList;  // rebuilt every frame, kept for its storage
    DrawList cameraList; // Camera::render() on demand, so a render between frames leaves frameList alone
    FrameStats stats, lastStats;
    uint64_t frame = 0;

    // The GL context must still be current here. Objects that were not created have the name 0,
    // which the glDelete calls for textures, buffers, framebuffers, renderbuffers and vertex
    // arrays skip silently.
    ~State() {
        for (auto& [k, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        for (auto& [k, t] : targets) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.color);
            glDeleteRenderbuffers(1, &t.depth);
        }
        GLuint tex[] = {white, shadowDummy, shadowMap, fontTexture};
        glDeleteTextures(4, tex);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteFramebuffers(1, &msaaFbo);
        glDeleteFramebuffers(1, &resolveFbo);
        glDeleteRenderbuffers(1, &resolveColor);
        glDeleteRenderbuffers(1, &msaaColor);
        glDeleteRenderbuffers(1, &msaaDepth);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &unlitVao);
        glDeleteBuffers(1, &unlitVbo);
        for (Program* p : {&shadow, &skyProgram, &unlit})
            if (p->id) glDeleteProgram(p->id);
        for (auto& [key, p] : litVariants)
            if (p.id) glDeleteProgram(p.id);
    }

    // ---- Uploads ----

    GpuMesh* upload(const std::shared_ptr<Mesh>& mesh) {
        // Creates an empty entry on first sight. Its owner is empty and so differs from the mesh,
        // which sends a new mesh down the upload path. An entry left by a dead mesh at this
        // address keeps its GL names and gets new contents. Returns null for a mesh with no
        // indices, which callers skip. An upload changes the vertex array binding, so callers bind
        // the result afterwards.
        GpuMesh& g = meshes[mesh.get()];
        if (g.owner.lock() == mesh && g.revision == mesh->revision()) return g.ranges.empty() ? nullptr : &g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        g.owner = mesh;
        g.revision = mesh->revision();
        const size_t n = mesh->vertices().size();
        // Streams of the wrong length are treated as missing rather than read past their end.
        const bool hasN = mesh->normals().size() == n, hasT = mesh->tangents().size() == n,
                   hasUv = mesh->uv().size() == n, hasC = mesh->colors().size() == n;
        std::vector<float> data;
        data.reserve(n * 16);
        for (size_t i = 0; i < n; ++i) {
            Vector3 p = mesh->vertices()[i];
            Vector3 nn = hasN ? mesh->normals()[i] : Vector3::up();
            Vector4 t = hasT ? mesh->tangents()[i] : Vector4{1, 0, 0, 1};
            Vector2 uv = hasUv ? mesh->uv()[i] : Vector2{};
            Color c = hasC ? mesh->colors()[i] : Color::white();
            // One interleaved vertex of 16 floats, 64 bytes. The order must match the sizes and
            // offsets tables below: position at 0, normal at 3, tangent at 6, uv at 10, colour at
            // 12.
            float v[16] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, t.z, t.w, uv.x, uv.y, c.r, c.g, c.b, c.a};
            data.insert(data.end(), v, v + 16);
        }
        std::vector<uint32_t> indices;
        g.ranges.clear();
        // All sub-meshes share one index buffer, laid end to end. Two sub-meshes of 36 and 12
        // indices become the ranges {0, 36} and {36, 12}. An empty sub-mesh still gets its range,
        // so that a sub-mesh number remains a valid index into `ranges`.
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& tris = mesh->triangles(s);
            g.ranges.push_back({static_cast<int>(indices.size()), static_cast<int>(tris.size())});
            indices.insert(indices.end(), tris.begin(), tris.end());
        }
        if (indices.empty()) g.ranges.clear();
        // The vertex array records the element buffer binding and the attribute pointers, so it
        // has to be bound before them. It is unbound at the end so that later buffer binds cannot
        // alter it.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 16 * sizeof(float);
        const int sizes[5] = {3, 3, 4, 2, 4}, offsets[5] = {0, 3, 6, 10, 12};
        // The loop index is the shader's attribute location. The quad layout set up in create()
        // uses the same numbers for position (0), uv (3) and colour (4). The uv, for example,
        // starts 10 floats or 40 bytes into the vertex.
        for (int a = 0; a < 5; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(offsets[a] * sizeof(float))));
        }
        glBindVertexArray(0);
        return g.ranges.empty() ? nullptr : &g;
    }

    // Works on the texture bound to the active unit. A mipmapping minification filter may be
    // chosen only when the levels exist: without them GL treats the texture as incomplete and it
    // does not sample its image. Hence the `mips` switch in each case.
    static void setSampling(GLenum target, FilterMode filter, WrapMode wrap, bool mips) {
        GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint min = filter == FilterMode::Point ? (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                    : filter == FilterMode::Trilinear ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                                                      : (mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        GLint w = wrap == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, w);
    }

    GLuint upload(const std::shared_ptr<Texture>& tex) {
        if (!tex || tex->width() == 0 || tex->height() == 0) return white;
        GpuTexture& g = textures[tex.get()];
        // An unchanged texture costs one map lookup. The owner test catches a new asset at a
        // reused address even when its revision number happens to equal the old one's.
        if (g.owner.lock() == tex && g.revision == tex->revision()) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        g.owner = tex;
        g.revision = tex->revision();
        glActiveTexture(GL_TEXTURE0 + 15); // a unit no draw uses, so bindings of units 0..11 stay
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->data().data());
        // Runs after the base level is in place, since the smaller levels are computed from it.
        // Filter and wrap are set in the same step, under the same revision check as the pixels.
        if (tex->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        setSampling(GL_TEXTURE_2D, tex->filterMode, tex->wrapMode, tex->mipmaps);
        return g.id;
    }

    // Uploads the six faces if the cube is new or changed. mipsOut may be null; otherwise it
    // receives the index of the smallest level, which drawItem uses to turn glossiness into a
    // level of detail. `cube` itself must not be null.
    GLuint upload(const std::shared_ptr<Cubemap>& cube, int* mipsOut) {
        GpuTexture& g = textures[cube.get()];
        if (g.owner.lock() != cube || g.revision != cube->revision()) {
            if (!g.id) glGenTextures(1, &g.id);
            g.owner = cube;
            g.revision = cube->revision();
            glActiveTexture(GL_TEXTURE0 + 15);
            glBindTexture(GL_TEXTURE_CUBE_MAP, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            const int size = cube->size();
            std::vector<uint8_t> flipped(static_cast<size_t>(size) * size * 4);
            for (int f = 0; f < 6; ++f) {
                // Our faces keep row 0 at the bottom of the view; the cube-map convention wants the top first.
                auto src = cube->face(static_cast<Cubemap::Face>(f)).data();
                const size_t row = static_cast<size_t>(size) * 4;
                // Reverses the row order. For a face of size 4 a row is 16 bytes, and y = 0 copies
                // source row 3, starting at byte 48.
                for (int y = 0; y < size; ++y)
                    std::memcpy(&flipped[y * row], &src[static_cast<size_t>(size - 1 - y) * row], row);
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             flipped.data());
            }
            glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
            // Nearest mip: half the fetches of trilinear, and gloss steps are not visible in reflections.
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
                glTexParameteri(GL_TEXTURE_CUBE_MAP, w, GL_CLAMP_TO_EDGE);
            // The index of the 1 x 1 level: a face of 128 texels gives log2(128) = 7, so the
            // levels run from 0 to 7.
            g.mips = static_cast<int>(std::floor(std::log2(static_cast<float>(size))));
        }
        if (mipsOut) *mipsOut = g.mips;
        return g.id;
    }

    // Returns the framebuffer for a render texture, creating or resizing its storage when the
    // owner or the size has changed. It leaves framebuffer and texture bindings altered after a
    // reallocation; drawView binds the framebuffer it needs itself.
    GpuTarget& target(const std::shared_ptr<RenderTexture>& rt) {
        GpuTarget& t = targets[rt.get()];
        if (t.owner.lock() != rt || t.width != rt->width() || t.height != rt->height()) {
            if (!t.fbo) {
                glGenFramebuffers(1, &t.fbo);
                glGenTextures(1, &t.color);
                glGenRenderbuffers(1, &t.depth);
            }
            t.owner = rt;
            t.width = rt->width();
            t.height = rt->height();
            t.rendered = false;
            glActiveTexture(GL_TEXTURE0 + 15);
            glBindTexture(GL_TEXTURE_2D, t.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                log("RENDER: render texture " + rt->name + " framebuffer is incomplete");
        }
        return t;
    }

    // Frees the GPU copies whose asset is gone. The map entries are plain structs without
    // destructors, so the GL names must be deleted before erase() drops the last record of them.
    // erase() returns the next entry, which is why the iterator advances only in the other branch.
    void sweep() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = targets.begin(); it != targets.end();) {
            if (it->second.owner.expired()) {
                glDeleteFramebuffers(1, &it->second.fbo);
                glDeleteTextures(1, &it->second.color);
                glDeleteRenderbuffers(1, &it->second.depth);
                it = targets.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- Shadows ----

    void renderShadows(const ShadowPass& pass, const std::vector<DrawObject>& objects) {
        // Cleared first, so that a frame without a shadow-casting light falls back to the dummy
        // map instead of sampling the map of an earlier frame.
        shadowsOn = false;
        if (!pass.light) return;
        lightSpace = pass.lightSpace;

        const int size = pass.mapSize;
        const GLint filter = pass.soft ? GL_LINEAR : GL_NEAREST;
        // Storage and sampling are rebuilt when the size or the softness changes. Both start at 0
        // and no GL filter constant used here is 0, so the first shadowed frame creates the map.
        if (size != shadowSize || filter != shadowFilter) {
            shadowFilter = filter;
            if (!shadowFbo) {
                glGenFramebuffers(1, &shadowFbo);
                glGenTextures(1, &shadowMap);
            }
            shadowSize = size;
            glActiveTexture(GL_TEXTURE0 + 15);
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Turns a lookup into a depth comparison: it yields 1 where the reference depth is at
            // most the stored depth. With the linear filter neighbouring comparison results may be
            // blended, which softens the edge; with the nearest filter the edge stays hard.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
            GLenum none = GL_NONE;
            // This framebuffer has a depth attachment and no colour, so colour drawing and reading
            // are switched off explicitly.
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        // Clears obey the scissor rectangle and the depth mask. Both are set before the clear so
        // that state left by earlier drawing cannot leave part of the old map behind.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, partly by the slope of the triangle, to
        // keep rounding in the map from producing false shadow speckles.
        glPolygonOffset(2.0f, 4.0f);
        // Back faces into the map: half the triangles binned, and a lit surface never shadows itself.
        // A single-sided panel therefore casts only when its back faces the light.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glFrontFace(GL_CW);
        glUseProgram(shadow.id);
        shadow.set("uLightSpace", lightSpace);
        for (uint32_t index : pass.casters) {
            const DrawObject& o = objects[index];
            GpuMesh* g = upload(o.filter->sharedMesh);
            if (!g) continue;
            shadow.set("uModel", o.model);
            glBindVertexArray(g->vao);
            for (auto [first, count] : g->ranges) {
                if (!count) continue;
                // The last argument is a byte offset into the element buffer, not a pointer:
                // `first` times 4 bytes per index, so a range that begins at index 36 starts at
                // byte 144.
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 4));
                ++stats.drawCalls;
            }
        }
        // The offset and the reversed culling are undone because they would otherwise carry over
        // into later drawing.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glCullFace(GL_BACK);
        shadowsOn = true;
    }

    // ---- Cameras ----

    void ensureMsaa(int w, int h, int samples) {
        // Reuses the buffers while size and sample count match. The three names are created
        // together, so msaaFbo stands for all of them.
        if (msaaFbo && msaaW == w && msaaH == h && msaaSamples == samples) return;
        if (!msaaFbo) {
            glGenFramebuffers(1, &msaaFbo);
            glGenRenderbuffers(1, &msaaColor);
            glGenRenderbuffers(1, &msaaDepth);
        }
        msaaW = w;
        msaaH = h;
        msaaSamples = samples;
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log("RENDER: multisampled framebuffer incomplete; drawing without multisampling");
            // Tells renderFrame not to use this framebuffer: it checks for more than one sample
            // after this call and otherwise draws straight to the window.
            msaaSamples = 0;
        }
    }

    GLuint resolveFbo = 0, resolveColor = 0;
    int resolveW = 0, resolveH = 0;
    void ensureResolve(int w, int h) {
        if (resolveFbo && resolveW == w && resolveH == h) return;
        if (!resolveFbo) {
            glGenFramebuffers(1, &resolveFbo);
            glGenRenderbuffers(1, &resolveColor);
        }
        resolveW = w;
        resolveH = h;
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        // Must stay the same format as msaaColor, because GLES requires equal formats for the
        // resolving blit. There is no depth buffer, since colour alone is copied.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    }

    std::shared_ptr<Cubemap> sky() {
        if (auto s = RenderSettings::skybox()) return s;
        // Built once and kept. The GPU copy is found by the cube's address, so a new gradient per
        // call would mean a new upload per call.
        if (!defaultSky)
            defaultSky = Cubemap::gradient({0.32f, 0.48f, 0.72f, 1}, {0.78f, 0.82f, 0.86f, 1}, {0.2f, 0.19f, 0.18f, 1});
        return defaultSky;
    }

    // Draws one camera into `fbo`: clear, opaque meshes, sky, blended meshes, then quads. The
    // order matters, because blended surfaces mix with whatever colour is already there and test
    // against the depth of the opaque meshes. renderShadows() must have run before, as the view
    // reads shadowsOn and lightSpace.
    void drawView(const CameraView& v, const std::vector<DrawObject>& objects, GLuint fbo) {
        ++stats.cameras;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(v.x, v.y, v.width, v.height);
        // The viewport does not limit glClear, the scissor does. Without it a camera that covers
        // part of the screen would wipe the others' pictures when it clears.
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, v.y, v.width, v.height);

        // Clears are masked like draws: with depth writes off, the depth buffer would keep its old
        // contents.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        switch (v.clear) {
        case CameraClear::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT); // the sky follows the opaque meshes, where nothing covers it
            break;
        case CameraClear::SolidColor:
            glClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
        }

        drawMeshes(v, objects, [&] {
            if (v.clear == CameraClear::Skybox) drawSky(v.view, v.projection);
        });
        drawQuads(v);
        // Left on, the scissor would also clip the full-screen clear and the blits to the window.
        glDisable(GL_SCISSOR_TEST);
    }

    void drawSky(glm::mat4 view, const glm::mat4& proj) {
        // `view` is a copy, so dropping its translation does not affect the caller. The inverse of
        // projection times this rotation takes a screen position back to a world direction.
        view[3] = glm::vec4(0, 0, 0, 1); // directions only: the sky is infinitely far
        // At the far plane behind everything drawn: only uncovered pixels run the sky's shader.
        glEnable(GL_DEPTH_TEST);
        // With a depth of exactly 1 the sky equals the cleared depth buffer. GL_LEQUAL lets it
        // pass there, where GL_LESS would reject it everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(skyProgram.id);
        skyProgram.set("uInverseViewProj", glm::inverse(proj * view));
        glActiveTexture(GL_TEXTURE0 + kUnitEnv);
        glBindTexture(GL_TEXTURE_CUBE_MAP, upload(sky(), nullptr));
        skyProgram.set("uSky", static_cast<int>(kUnitEnv));
        // The draw has no vertex attributes, but GL core profiles still demand a bound vertex
        // array. The three vertices form one triangle that the vertex shader has to place itself.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
    }

    // The id is an argument, so an upload() written in the call has finished before the unit is
    // selected. That order matters, because an upload switches the active unit to 15.
    void bindTexture(int unit, GLuint id) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, id);
    }

    // ---- Lit variants ----

    Program* litVariant(uint32_t key) {
        auto it = litVariants.find(key);
        if (it != litVariants.end()) return it->second.id ? &it->second : nullptr;
        Program& p = litVariants[key];
        // Undoes the packing of baseKey. Key 4570, for example, holds 2 pixel lights, 3 vertex
        // lights, shadows, soft shadows, 1 projector, no decals and 1 directional light, so
        // POINT_LIGHTS becomes 2 - 1 = 1.
        const int pixel = key & 7, vertex = (key >> 3) & 7, shadows = (key >> 6) & 1, soft = (key >> 7) & 1,
                  projectors = (key >> 8) & 7, decals = (key >> 11) & 1, directional = (key >> 12) & 7;
        char defines[320];
        std::snprintf(defines, sizeof defines,
                      "#define DIRECTIONAL_LIGHTS %d\n#define POINT_LIGHTS %d\n#define VERTEX_LIGHTS %d\n"
                      "#define SHADOWS %d\n#define SOFT_SHADOWS %d\n#define PROJECTORS %d\n#define DECALS %d\n",
                      directional, pixel - directional, vertex, shadows, soft, projectors, decals);
        if (!buildProgram(p, gles, kLitVertex, kLitFragment, "standard", defines)) {
            p.id = 0;
            return nullptr;
        }
        // Sampler units do not change, so they are set once per program. This switches the program
        // in use without updating `current`; drawItem still notices, because a newly built variant
        // cannot be the one `current` points to.
        glUseProgram(p.id);
        p.set("uMainTex", static_cast<int>(kUnitMain));
        p.set("uDecals", static_cast<int>(kUnitDecals));
        p.set("uEnvironment", static_cast<int>(kUnitEnv));
        p.set("uShadowMap", static_cast<int>(kUnitShadow));
        for (int i = 0; i < kMaxProjectors; ++i) {
            p.set(("uProjCookie" + std::to_string(i)).c_str(), kUnitCookie + i);
            p.set(("uProjFalloff" + std::to_string(i)).c_str(), kUnitFalloff + i);
        }
        return &p;
    }

    // Per camera: what every lit draw shares, gathered once and bound to the fixed units.
    struct CameraFrame {
        glm::mat4 viewProj{1};
        glm::vec3 eye{0};
        int envMips = 0;
        std::array<glm::mat4, kMaxProjectors> projMats{};
        std::array<glm::vec4, kMaxProjectors> projColors{};
        LightUniforms lights{LightChoice{}};
        uint32_t baseKey = 0;
        // Number of the camera view being drawn. It goes up before the first use, so a program's
        // initial frameSerial of 0 cannot match and a new variant receives its shared uniforms on
        // its first draw.
        uint64_t serial = 0;
    } cameraFrame;

    void prepareCameraFrame(const CameraView& v) {
        CameraFrame& f = cameraFrame;
        f.viewProj = v.viewProjection;
        f.eye = toGlm(v.eye);
        f.lights = LightUniforms(v.lights);
        // Makes the shared uniforms of every lit program stale at once. Each program is refreshed
        // by drawItem when it is next used, so variants this view does not need cost nothing.
        ++f.serial;
        auto env = RenderSettings::customReflection() ? RenderSettings::customReflection() : sky();
        GLuint envId = upload(env, &f.envMips);
        // Selected after the upload above, which may have left unit 15 active.
        glActiveTexture(GL_TEXTURE0 + kUnitEnv);
        glBindTexture(GL_TEXTURE_CUBE_MAP, envId);
        glActiveTexture(GL_TEXTURE0 + kUnitShadow);
        glBindTexture(GL_TEXTURE_2D, shadowsOn ? shadowMap : shadowDummy);

        const int projectors = static_cast<int>(v.projectors.size());
        // Fills all slots, not just the used ones. An unused slot gets white textures, a zero
        // matrix and a zero colour, so nothing remains from the previous camera.
        for (int i = 0; i < kMaxProjectors; ++i) {
            GLuint cookie = white, falloff = white;
            f.projMats[i] = glm::mat4(0);
            f.projColors[i] = glm::vec4(0);
            if (i < projectors) {
                const ProjectorDraw& pr = v.projectors[static_cast<size_t>(i)];
                f.projMats[i] = pr.viewProjection;
                f.projColors[i] = toGlm(pr.color);
                cookie = upload(pr.cookie);
                falloff = upload(pr.falloff);
            }
            bindTexture(kUnitCookie + i, cookie);
            bindTexture(kUnitFalloff + i, falloff);
        }
        const LightChoice& lights = v.lights;
        // Packs the shader's features into bits: pixel lights 0-2, vertex lights 3-5, shadows 6,
        // soft 7, projectors 8-10, directional lights 12-14. Bit 11 is left for drawItem, since
        // decals depend on the material. The counts must stay at 7 or less, or they spill into the
        // next field. 2 pixel lights with 1 directional, 3 vertex lights, soft shadows and 1
        // projector give 2 + 24 + 64 + 128 + 256 + 4096 = 4570.
        f.baseKey = static_cast<uint32_t>(lights.pixelCount) | static_cast<uint32_t>(lights.vertexCount) << 3 |
                    (lights.shadowed ? 1u : 0u) << 6 | (lights.softShadows ? 1u : 0u) << 7 |
                    static_cast<uint32_t>(projectors) << 8 | static_cast<uint32_t>(lights.directionalCount) << 12;
    }

    // Writes what all lit draws of this camera share. `p` must be the program in use. The light
    // and projector arrays go over at full length, with zeros in unused slots, so a program last
    // used with more lights keeps none of them.
    void setFrameUniforms(Program& p) {
        const CameraFrame& f = cameraFrame;
        p.set("uViewProj", f.viewProj);
        p.set("uCameraPos", f.eye);
        Color amb = RenderSettings::ambientLight();
        p.set("uAmbient", glm::vec3(amb.r, amb.g, amb.b));
        p.set("uReflectionIntensity", RenderSettings::reflectionIntensity());
        glUniform4fv(p.loc("uLightPos"), kMaxPixelLights, glm::value_ptr(f.lights.pixelPos[0]));
        glUniform4fv(p.loc("uLightColor"), kMaxPixelLights, glm::value_ptr(f.lights.pixelColor[0]));
        glUniform4fv(p.loc("uLightSpot"), kMaxPixelLights, glm::value_ptr(f.lights.pixelSpot[0]));
        glUniform4fv(p.loc("uVLightPos"), kMaxVertexLights, glm::value_ptr(f.lights.vertexPos[0]));
        glUniform4fv(p.loc("uVLightColor"), kMaxVertexLights, glm::value_ptr(f.lights.vertexColor[0]));
        p.set("uLightSpace", lightSpace);
        // The width of one shadow texel in texture coordinates: 1/2048 for a map of 2048. The
        // check avoids a division by zero before the first map exists.
        p.set("uShadowTexel", shadowSize > 0 ? 1.0f / shadowSize : 0.0f);
        glUniformMatrix4fv(p.loc("uProjMatrix"), kMaxProjectors, GL_FALSE, glm::value_ptr(f.projMats[0]));
        glUniform4fv(p.loc("uProjColor"), kMaxProjectors, glm::value_ptr(f.projColors[0]));
        p.frameSerial = f.serial;
    }

    template <class AfterOpaque>
    void drawMeshes(const CameraView& v, const std::vector<DrawObject>& objects, AfterOpaque afterOpaque) {
        prepareCameraFrame(v);
        current = nullptr;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW); // left-handed: front faces run clockwise on screen
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Local to the call, so a material edited between two views is read again even though its
        // address is the same.
        const Material* bound = nullptr;
        for (const MeshDraw& d : v.opaque) drawItem(d, objects, bound);
        afterOpaque();
        // The callback may have changed the program, culling, blending and depth writes, as
        // drawSky does, so nothing is assumed about them. Clearing `current` also makes drawItem
        // rebind the material.
        current = nullptr;
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Blended surfaces are tested against depth but do not write it; otherwise one drawn early
        // would hide another behind it that comes later in the list.
        glDepthMask(GL_FALSE);
        for (const MeshDraw& d : v.blended) {
            // Chosen per draw because the list may mix both modes. The normal mode treats alpha
            // separately so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 x 0.5 = 0.75,
            // where the colour factors would give 0.5.
            if (d.material->blendMode == BlendMode::Additive) glBlendFunc(GL_ONE, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            drawItem(d, objects, bound);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Draws one sub-mesh and leaves out state that is already set. The steps depend on each other:
    // the program is put in use before its uniforms are written, and the mesh's vertex array is
    // bound after the upload, which may unbind it. `bound` is the caller's record of the last
    // material and is updated here.
    void drawItem(const MeshDraw& item, const std::vector<DrawObject>& objects, const Material*& bound) {
        const DrawObject& object = objects[item.object];
        GpuMesh* mesh = upload(object.filter->sharedMesh);
        // A renderer may have more materials than its mesh has sub-meshes; such an item has
        // nothing to draw.
        if (!mesh || static_cast<size_t>(item.subMesh) >= mesh->ranges.size()) return;
        const Material& m = *item.material;
        auto decals = m.getTexture("_DecalsLayer");
        uint32_t key = cameraFrame.baseKey | (decals ? 1u << 11 : 0u);
        if (!item.projected) key &= ~(7u << 8); // nothing thrown on it: the variant without projectors
        Program* p = litVariant(key);
        if (!p) return; // logged when it failed to build
        if (p != current) {
            glUseProgram(p->id);
            current = p;
            // Material uniforms belong to a program. After a switch the new one may hold another
            // material's values, so they are written again even if the material is the same.
            bound = nullptr;
        }
        if (p->frameSerial != cameraFrame.serial) setFrameUniforms(*p);
        if (bound != &m) {
            bound = &m;
            p->set("uColor", toGlm(m.color()));
            bindTexture(kUnitMain, upload(m.getTexture("_MainTex")));
            Vector2 s = m.getTextureScale("_MainTex"), o = m.getTextureOffset("_MainTex");
            p->set("uMainTexST", glm::vec4(s.x, s.y, o.x, o.y));
            bindTexture(kUnitDecals, upload(decals));
            Vector2 ds = m.getTextureScale("_DecalsLayer"), dof = m.getTextureOffset("_DecalsLayer");
            p->set("uDecalsST", glm::vec4(ds.x, ds.y, dof.x, dof.y));
            p->set("uGlossiness", m.getFloat("_Glossiness"));
            // A fully glossy surface reads the sharp level 0 and a rough one the smallest level.
            // With 7 as the last level, a glossiness of 0.5 gives 3.5. The clamp keeps the result
            // within the levels that exist.
            p->set("uEnvironmentLod", (1.0f - clamp01(m.getFloat("_Glossiness"))) * static_cast<float>(cameraFrame.envMips));
            p->set("uMetallic", m.getFloat("_Metallic"));
            Color e = m.getColor("_EmissionColor");
            p->set("uEmission", glm::vec3(e.r, e.g, e.b));
            p->set("uAlphaBlend", m.blendMode == BlendMode::Opaque ? 0.0f : 1.0f);
        }
        p->set("uModel", object.model);
        // The inverse transpose keeps normals perpendicular under uneven scale. Scaled by 2 in x,
        // a surface direction (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5,
        // 1, 0), whose dot product is still 0; the plain model matrix would give (2, 1, 0) and a
        // product of 3.
        p->set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(object.model))));
        glBindVertexArray(mesh->vao);
        auto [first, count] = mesh->ranges[static_cast<size_t>(item.subMesh)];
        if (count == 0) return;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 4));
        ++stats.drawCalls;
        stats.triangles += count / 3;
    }

    // ---- Sprites, text, particles: quads the draw list built ----

    void drawQuads(const CameraView& v) {
        glUseProgram(unlit.id);
        unlit.set("uViewProj", v.viewProjection);
        unlit.set("uTexture", static_cast<int>(kUnitMain));
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE); // sprites and text may be seen from behind (mirrored)
        if (!v.quadVertices.empty()) {
            glBindVertexArray(unlitVao);
            glBindBuffer(GL_ARRAY_BUFFER, unlitVbo);
            const size_t bytes = v.quadVertices.size() * sizeof(QuadVertex);
            // Grows to at least double, so slowly rising counts do not reallocate each time. At 36
            // bytes a vertex, a 3600-byte buffer asked for 3960 bytes becomes 7200, and asked for
            // 10800 becomes 10800.
            if (bytes > unlitCapacity) {
                unlitCapacity = std::max(bytes, unlitCapacity * 2);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unlitCapacity), nullptr, GL_STREAM_DRAW);
            }
            // Several cameras in a frame overwrite the same buffer. GL carries out commands in
            // order, so the draws of an earlier camera still use the vertices they were issued
            // with.
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v.quadVertices.data());
        }
        for (const QuadBatch& batch : v.quads) {
            bindTexture(kUnitMain, batch.fontAtlas ? fontTexture : upload(batch.texture));
            unlit.set("uRound", batch.round ? 1.0f : 0.0f);
            // Here alpha weights what is added, so a faded particle adds less light. Additive
            // meshes use GL_ONE instead and add the shader's colour as it comes.
            if (batch.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDrawArrays(GL_TRIANGLES, batch.firstVertex, batch.vertexCount);
            ++stats.drawCalls;
            stats.triangles += batch.vertexCount / 3;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
};

// ---- Renderer ----

Renderer::Renderer() : m_state(std::make_unique<State>()) {}

Renderer::~Renderer() {
    // Unregisters this renderer only if it is still the registered one, so destroying an old
    // renderer after a new one took over does not unplug the new one. The GL objects go
    // afterwards, with m_state.
    if (detail::renderBackend() == this) detail::setRenderBackend(nullptr);
}

// Needs a current GL context. Returns null if a required shader does not build; the partly built
// renderer is then destroyed and its GL objects with it. A missing font file is not fatal, as the
// built-in font takes its place.
std::unique_ptr<Renderer> Renderer::create(const RendererDef& def) {
    std::unique_ptr<Renderer> r(new Renderer());
    State& s = *r->m_state;
    s.gles = def.gles;
    if (!buildProgram(s.shadow, def.gles, kShadowVertex, kShadowFragment, "shadow") ||
        !buildProgram(s.skyProgram, def.gles, kSkyVertex, kSkyFragment, "sky") ||
        !buildProgram(s.unlit, def.gles, kUnlitVertex, kUnlitFragment, "unlit"))
        return nullptr;
    // The richest variant proves the shader builds on this GL; the others follow on first use.
    const uint32_t richest = 4u | 4u << 3 | 1u << 6 | 1u << 7 | 4u << 8 | 1u << 11 | 2u << 12;
    // Both programs stay in litVariants, so the work is not wasted if a scene uses them. Key 0 is
    // the other extreme, with no lights, shadows, projectors or decals.
    if (!s.litVariant(richest) || !s.litVariant(0)) return nullptr;
    glUseProgram(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // GL's default minification filter expects mip levels. This texture has just one, so without a
    // plain filter it would be incomplete and would not read as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The largest unsigned value becomes depth 1.0. Compared with GL_LEQUAL, any reference depth
    // from 0 to 1 passes, so a shader that samples this dummy finds everything lit. It has a depth
    // format and compare mode because a shadow sampler requires them.
    const uint32_t far = 0xffffffffu;
    glGenTextures(1, &s.shadowDummy);
    glBindTexture(GL_TEXTURE_2D, s.shadowDummy);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    glGenVertexArrays(1, &s.emptyVao);
    glGenVertexArrays(1, &s.unlitVao);
    glGenBuffers(1, &s.unlitVbo);
    glBindVertexArray(s.unlitVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.unlitVbo);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    // Locations 3 and 4 match uv and colour in the mesh layout; 1 and 2, normal and tangent, stay
    // disabled. The offsets follow QuadVertex: 3 floats of position, then 2 of uv, then 4 of
    // colour.
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    // Filters across cube faces so that no seams show at their edges. GLES 3 does this by itself
    // and has no such switch.
    if (!def.gles) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);

    // 3D text glyphs: a large size, so plates stay crisp when the camera comes close.
    const char* file = def.fontFile;
    // A font named by the caller is used without trying the candidates. Otherwise the first
    // candidate that can be opened wins, and if there is none `file` stays null.
    if (!file)
        for (const char* candidate : kFontCandidates)
            if (FILE* f = std::fopen(candidate, "rb")) {
                std::fclose(f);
                file = candidate;
                break;
            }
    // Has to be set before the atlas is built, which happens in GetTexDataAsRGBA32 below.
    s.fonts.TexGlyphPadding = 4; // room for the mip levels, so neighbours never bleed into a glyph
    s.glyphs.font = file ? s.fonts.AddFontFromFileTTF(file, 64.0f) : nullptr;
    if (!s.glyphs.font) {
        if (file) log(std::string("RENDER: cannot load the font ") + file + "; 3D text uses the built-in font");
        ImFontConfig config;
        config.SizePixels = 26.0f;
        s.glyphs.font = s.fonts.AddFontDefault(&config);
    }
    unsigned char* pixels = nullptr;
    int fw = 0, fh = 0;
    s.fonts.GetTexDataAsRGBA32(&pixels, &fw, &fh);
    glGenTextures(1, &s.fontTexture);
    glBindTexture(GL_TEXTURE_2D, s.fontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fw, fh, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Limits the chain to levels 0 to 2, and is set before the mipmaps are generated so that just
    // those are built. At level 2 the 4 texels of padding have shrunk to one; a further level
    // would mix neighbouring glyphs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Frees the pixels in main memory, which GL has copied; `pixels` is invalid from here on. The
    // glyph metrics that AtlasFont::find reads are kept.
    s.fonts.ClearTexData();
    glBindTexture(GL_TEXTURE_2D, 0);
    return r;
}

void Renderer::renderFrame(int width, int height) {
    State& s = *m_state;
    s.stats = {};
    // Placed before anything is drawn, so no reference to a GPU copy is held while entries are
    // erased.
    if (++s.frame % 300 == 0) s.sweep();
    // A minimised window can report a size of 0, for which there would be no valid buffers or
    // aspect ratio.
    width = std::max(1, width);
    height = std::max(1, height);

    DrawList& list = s.frameList;
    list.build({.screenWidth = width, .screenHeight = height, .font = &s.glyphs});
    // Comes before the views because they all share this one map and its matrix.
    s.renderShadows(list.shadow(), list.objects());

    // The list puts render-texture cameras first: what they draw may show on the screen's surfaces.
    // Cameras composed on the CPU draw themselves in Camera::render().
    for (const CameraView& v : list.views()) {
        // Views without a target belong to the screen and are drawn further down.
        if (!v.target || (v.camera && v.camera->composeOnCpu)) continue;
        GpuTarget& t = s.target(v.target);
        s.drawView(v, list.objects(), t.fbo);
        t.rendered = true;
    }

    // A request for 8 samples on a driver that allows 4 gives 4. With 0 or 1 the views go straight
    // into the window's framebuffer.
    int samples = std::min(QualitySettings::antiAliasing(), std::max(1, s.maxSamples));
    GLuint screenFbo = 0;
    if (samples > 1) {
        s.ensureMsaa(width, height, samples);
        if (s.msaaSamples > 1) screenFbo = s.msaaFbo;
    }
    // The whole window is cleared to black once, before the screen cameras, so areas that no
    // camera covers do not show an old frame. Views that clear depth alone or nothing then draw
    // over the earlier ones.
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraView& v : list.views())
        if (!v.target) s.drawView(v, list.objects(), screenFbo);
    // A multisampled picture is not visible until a blit has averaged its samples into a
    // single-sampled buffer. Source and destination rectangles are equal, as a resolving blit may
    // not scale.
    if (screenFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo);
        if (s.gles) {
            // GLES resolves a multisampled buffer only into one of the same format, which the
            // window's buffer need not be: resolve into our own, then copy that to the window.
            s.ensureResolve(width, height);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.resolveFbo);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolveFbo);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Returns to the window's framebuffer and to neutral bindings, so that drawing done after this
    // frame does not land in, or alter, the renderer's objects.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, width, height);
    // A copy taken when the frame is complete. Later renderCamera() calls still count into
    // `stats`, but lastFrame() keeps reporting the finished frame.
    s.lastStats = s.stats;
}

RgbaImage Renderer::readScreen(int width, int height) {
    RgbaImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(image.rgba.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first and the image wants the top row first. For a height of 600,
    // y = 0 copies raw row 599.
    for (int y = 0; y < height; ++y) std::memcpy(&image.rgba[y * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
    // The window's alpha is whatever blending left there; what the player sees is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

unsigned Renderer::textureHandle(const std::shared_ptr<Texture>& texture) { return m_state->upload(texture); }

FrameStats Renderer::lastFrame() const { return m_state->lastStats; }

// Draws one camera at once, outside renderFrame, with a draw list of its own. The shadow map is
// not rendered again; shadowsOn tells the list whether there is one to use. Without a target the
// camera draws straight into the window's framebuffer, not the multisampled one.
void Renderer::renderCamera(Camera& camera) {
    State& s = *m_state;
    // Lit with the last frame's shadow map, as the frame's own cameras were.
    DrawList& list = s.cameraList;
    list.buildCamera(camera, {.screenWidth = Screen::width(), .screenHeight = Screen::height(), .font = &s.glyphs},
                     s.shadowsOn);
    const CameraView& v = list.views().front();
    if (v.target) {
        GpuTarget& t = s.target(v.target);
        s.drawView(v, list.objects(), t.fbo);
        // From now on readPixels() accepts this target.
        t.rendered = true;
    } else {
        s.drawView(v, list.objects(), 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Copies what was last drawn into the target and resizes `into` to fit. Returns false, leaving
// `into` untouched, if nothing has been drawn into the present storage or if the entry belongs to
// an earlier render texture at the same address. Rows stay bottom first, the order in which
// upload() hands a texture's data to GL, so no flip is needed as in readScreen().
bool Renderer::readPixels(const RenderTexture& target, Texture& into) {
    State& s = *m_state;
    auto it = s.targets.find(&target);
    if (it == s.targets.end() || !it->second.rendered || it->second.owner.expired()) return false;
    GpuTarget& t = it->second;
    into.resize(t.width, t.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, into.data().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

} // namespace engine::gl

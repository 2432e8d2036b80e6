// engine/render/draw_list.h — what one frame draws, with which lights, in which order: prepared
// without GL, so a headless test can read every choice the renderer makes and a GPU backend only
// consumes the result.
//
//   DrawList list;
//   list.build({.screenWidth = w, .screenHeight = h, .font = &glyphs});
//   list.shadow()   the shadow map's light, light-space matrix and casters (none: no shadow map)
//   list.views()    per enabled camera, in drawing order: render-texture cameras first (but those
//                   that compose on the CPU), then the screen ones, each group by depth; a view holds the camera's matrices, clear,
//                   lights, projectors, mesh draws in order and the sprite / text / particle quads
//   list.objects()  per mesh renderer the frame uses (a view draws it, or it is near the shadow's
//                   viewer) its world data (model matrix, world box), shared by the shadow pass
//                   and every view
//
// Pointers in a list point into the scene and its assets: build, draw and drop it in one frame,
// before anything is destroyed or a material is replaced. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"

namespace engine {

class GlyphFont;
class Material;
class MeshFilter;
class MeshRenderer;
class ParticleEmitter;
class Projector;
class RenderTexture;
class SpriteRenderer;
class Text3D;
class Texture;

// What the lit shader holds: lights beyond these are left out, projectors beyond these too.
inline constexpr int kMaxPixelLights = 4;
inline constexpr int kMaxVertexLights = 4;
inline constexpr int kMaxProjectors = 4;

// Start from the defaults.
struct DrawListDef {
    int screenWidth = 1280; // pixels screen cameras draw into (their viewport is a part of it)
    int screenHeight = 720;
    const GlyphFont* font = nullptr; // lays out 3D text; nullptr = no text is drawn
};

// ---- What the scene holds ----

// The components one frame's drawing reads, found once per frame and shared by every view.
// Active and enabled ones only, except where said.
struct SceneScan {
    std::vector<Camera*> cameras;             // drawing order: depth, then creation (Camera::allCameras)
    Camera* main = nullptr;                   // Camera::main()
    std::vector<MeshRenderer*> meshRenderers; // active objects; enabled is checked by the list
    std::vector<Light*> lights;               // creation order
    std::vector<Projector*> projectors;       // with a material
    std::vector<SpriteRenderer*> sprites;     // active objects
    std::vector<Text3D*> texts;               // active objects
    std::vector<ParticleEmitter*> particles;  // active objects
};

// The scene's drawable components through findObjectsOfType.
SceneScan scanScene();

// ---- The list's items ----

// One active mesh renderer that a view draws or the shadow pass reaches this frame; the rest of
// the scene gets no entry.
struct DrawObject {
    const MeshRenderer* renderer = nullptr;
    const MeshFilter* filter = nullptr; // holds the mesh; nullptr when there is no mesh with triangles
    const Mesh* mesh = nullptr;         // filter->sharedMesh
    // The renderer's sharedMaterials, read here once, where the renderer is already in the cache.
    std::span<const std::shared_ptr<Material>> materials;
    glm::mat4 model{1};    // world position, rotation and the world scale
    Bounds bounds;         // world box; a point at the object without a mesh
    uint32_t layerBit = 0; // 1 << layer; 0 for a layer outside 0..31 (never drawn)
    bool drawable = false; // a mesh and at least one material: views may draw it
    bool castsShadows = false;
};

// A light as the lit shader takes it.
struct ChosenLight {
    const Light* light = nullptr;
    LightType type = LightType::Directional;
    Vector3 position;         // world; point and spot
    Vector3 direction;        // unit, the way it shines (the object's +z)
    Color color;              // colour x intensity (a negative intensity counts as 0)
    float range = 0.01f;      // metres, at least 0.01
    float spotCosine = -2.0f; // spot: cosine of half the cone; -2 for no cone
};

// The lights of one view. PerPixel lights come first, then the strongest Auto ones up to the
// quality level's count (directional lights outrank the rest, then intensity x range over
// 1 + distance to the eye); everything left is lit per vertex while there is room.
struct LightChoice {
    std::array<ChosenLight, kMaxPixelLights> pixel{}; // directional first, the shadow caster at 0
    int pixelCount = 0;
    int directionalCount = 0; // pixel[0 .. directionalCount) are directional
    std::array<ChosenLight, kMaxVertexLights> vertex{};
    int vertexCount = 0;
    bool shadowed = false;    // pixel[0] samples the shadow map
    bool softShadows = false; // ... filtered
};

// A projector thrown onto this view's surfaces.
struct ProjectorDraw {
    const Projector* projector = nullptr;
    glm::mat4 viewProjection{1}; // world to the projector's clip space
    Bounds volume;               // world box around what it reaches
    Color color;
    std::shared_ptr<Texture> cookie;  // "_ShadowTex"; nullptr = white
    std::shared_ptr<Texture> falloff; // "_FalloffTex"; nullptr = white
};

// One sub-mesh of one object with one material.
struct MeshDraw {
    uint32_t object = 0; // index into DrawList::objects()
    int subMesh = 0;
    const Material* material = nullptr;
    float distance = 0;     // metres from the eye to the object's world box centre
    int queue = 0;          // the material's renderQueue
    bool projected = false; // the world box touches a projector's volume
};

// Quads built on the CPU (sprites, text, particles), two triangles each, in one vertex array.
struct QuadVertex {
    Vector3 position; // world
    Vector2 uv;
    Color color;
};

// Two triangles 0-1-2, 0-2-3: clockwise (front-facing) when the corners run bottom-left,
// top-left, top-right, bottom-right as seen.
inline void appendQuad(std::vector<QuadVertex>& out, const Vector3 corners[4], const Vector2 uv[4], Color color) {
    for (int k : {0, 1, 2, 0, 2, 3}) out.push_back({corners[k], uv[k], color});
}

struct QuadBatch {
    std::shared_ptr<Texture> texture; // nullptr = white (or the font atlas)
    bool fontAtlas = false;           // sampled from the backend's glyph atlas
    bool additive = false;            // adds light; otherwise alpha blended
    bool round = false;               // cut to a soft dot (particles without a texture)
    int firstVertex = 0;
    int vertexCount = 0;
};

// One camera's drawing.
struct CameraView {
    Camera* camera = nullptr;
    std::shared_ptr<RenderTexture> target;   // nullptr = the screen
    int targetWidth = 1, targetHeight = 1;   // pixels of the screen or the target texture
    int x = 0, y = 0, width = 1, height = 1; // the viewport in those pixels, from the bottom-left
    glm::mat4 view{1}, projection{1}, viewProjection{1};
    Vector3 eye;
    CameraClear clear = CameraClear::Skybox;
    Color background;
    LightChoice lights;                    // the same for every draw of the view: chosen for the eye
    std::vector<ProjectorDraw> projectors; // nearest the eye first, at most kMaxProjectors
    std::vector<MeshDraw> opaque;          // by renderQueue, then near to far (the depth test then
                                           // rejects hidden pixels before they are shaded)
    std::vector<MeshDraw> blended;         // transparent and additive: by renderQueue, then far to near
    // After the meshes, in order: sprites (by sortingOrder, then far to near), 3D text, then
    // particles, one batch per emitter, each far to near.
    std::vector<QuadBatch> quads;
    std::vector<QuadVertex> quadVertices;
};

// The directional light whose shadow map this frame draws, fitted around the casters near the
// viewer (the main camera, else the first screen camera).
struct ShadowPass {
    const Light* light = nullptr;  // nullptr = no shadow map: quality, no viewer, caster or casters
    glm::mat4 lightSpace{1};       // world to the map's clip space
    int mapSize = 0;               // texels per side
    bool soft = false;             // filtered lookups
    std::vector<uint32_t> casters; // indices into objects(): those with a mesh to draw
};

// ---- The list ----

class DrawList {
public:
    // The whole frame: shadow pass and every enabled camera. Keeps its storage between builds,
    // so a list rebuilt every frame stops allocating once the scene settles.
    void build(const DrawListDef& def = {});
    void build(const SceneScan& scan, const DrawListDef& def);

    // One camera on demand (Camera::render), into views()[0]; no shadow pass is made, and
    // `shadowMapReady` says whether the last frame's map is there to sample.
    void buildCamera(Camera& camera, const DrawListDef& def, bool shadowMapReady);

    const std::vector<DrawObject>& objects() const { return m_objects; }
    const ShadowPass& shadow() const { return m_shadow; }
    std::span<const CameraView> views() const { return {m_views.data(), static_cast<size_t>(m_viewCount)}; }

private:
    // What the one pass over the renderers tests each object against, per view.
    struct ViewCulling {
        std::array<glm::vec4, 6> planes; // the camera's frustum
        uint32_t mask = 0;               // its culling mask
    };
    // The shadow map's box while the casters are found; `eye` is the viewer's position.
    struct ShadowFit {
        bool wanted = false; // quality, a viewer and a shadow-casting sun
        Vector3 eye;
        Vector3 lo, hi;
        bool any = false;
    };

    void buildFrame(const SceneScan& scan, const DrawListDef& def, const std::vector<MeshRenderer*>* listed,
                    bool withShadow, bool shadowMapReady);
    CameraView& prepareView(Camera& camera, const SceneScan& scan, const DrawListDef& def);
    void prepareShadow(const SceneScan& scan);
    void collectObjects(const std::vector<MeshRenderer*>* listed);
    void addObject(const MeshRenderer& renderer);
    // The renderer's entry in objects(); `filter` is nullptr when there is no mesh to draw.
    uint32_t addEntry(const MeshRenderer& renderer, const MeshFilter* filter, const Bounds& bounds, uint32_t layerBit);
    static constexpr uint32_t kNoEntry = UINT32_MAX;
    void addDraws(CameraView& view, const DrawObject& object, uint32_t index);
    void finishShadow();
    void finishView(CameraView& view, const SceneScan& scan, const DrawListDef& def, bool shadowMapReady);

    std::vector<DrawObject> m_objects;
    ShadowPass m_shadow;
    std::vector<CameraView> m_views; // the first m_viewCount are this build's; the rest keep storage
    int m_viewCount = 0;
    std::set<ObjectId> m_reported; // objects a bad-input line was logged for

    // Kept between builds for their storage.
    SceneScan m_scan;
    std::vector<ViewCulling> m_culling; // beside m_views
    ShadowFit m_shadowFit;
    std::vector<std::pair<const Light*, float>> m_rankedLights;
    std::vector<std::pair<float, Projector*>> m_projectorsByDistance;
    std::vector<std::pair<const SpriteRenderer*, float>> m_sprites;
    std::vector<std::pair<float, uint32_t>> m_particleOrder;
    std::vector<std::pair<uint64_t, uint32_t>> m_sortKeys;
    std::vector<MeshDraw> m_sortedDraws; // traded with a view's draws, storage and all
};

} // namespace engine

// DrawList::build(def)
//   | scanDrawables()      cameras, lights, projectors, sprites, text, particles into kept vectors
//   | buildFrame()
//   |   prepareView()      per enabled camera, render-texture ones first: viewport, matrices,
//   |                      projectors, the frustum and mask the objects are tested against
//   |   prepareShadow()    the shadow-casting sun and the viewer whose surroundings it covers
//   |   collectObjects()   one pass over the mesh renderers (walked in the scene's per-type list):
//   |     addObject()      mesh, model matrix, world box, layer bit; then at once the shadow test
//   |     addDraws()       and the draws of every view that sees it
//   |   finishShadow()     the light's box around the casters found
//   |   finishView()       lights (now that the shadow map is known), draw order, quads
//
// World data is computed once per renderer and frame, however many cameras look at it: a garage
// with a livery camera and the screen camera pays for its transforms once. Everything a renderer
// takes part in is decided while it is in the cache: twenty thousand scattered components cost
// their cache misses once per frame, not once per pass.
#include "engine/render/draw_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/projector.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text3d.h"
#include "engine/render/text_layout.h"

namespace engine {

namespace {

glm::vec3 toGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}
glm::quat toGlm(Quaternion q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
Vector3 fromGlm(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

glm::mat4 poseMatrix(Vector3 position, Quaternion rotation) {
    return glm::translate(glm::mat4(1), toGlm(position)) * glm::mat4_cast(toGlm(rotation));
}

// translate(position) * rotation * scale(worldScale), written out: the same numbers as the matrix
// product, without its two 4x4 multiplications per object (a third of the per-object cost).
glm::mat4 modelMatrix(const Transform& t) {
    const Vector3 p = t.position(), s = t.worldScale();
    glm::mat4 m = glm::mat4_cast(toGlm(t.rotation()));
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p.x, p.y, p.z, 1.0f);
    return m;
}

// The world box of a local box under an affine matrix: the centre moves, each extent is the sum of
// the absolute axis columns it spans (the box of the eight corners, without transforming them).
Bounds transformBounds(const glm::mat4& m, const Bounds& local) {
    const Vector3 c = local.center, e = local.extents;
    const glm::vec3 center = glm::vec3(m[0]) * c.x + glm::vec3(m[1]) * c.y + glm::vec3(m[2]) * c.z + glm::vec3(m[3]);
    const glm::vec3 extents =
        glm::abs(glm::vec3(m[0])) * e.x + glm::abs(glm::vec3(m[1])) * e.y + glm::abs(glm::vec3(m[2])) * e.z;
    return {fromGlm(center), fromGlm(extents)};
}

// distance() as engine/core computes it, to the bit, but inlined: it is asked once per draw, and
// the call across files cost more than the root.
float inlineDistance(Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    return std::sqrt(dot(d, d));
}

// Bit for bit, as a cache key wants: the same bits in give the same box out, and there is no
// NaN that never matches or -0 that matches +0. Two loads and a compare, not six branches.
bool sameBits(const Bounds& a, const Bounds& b) {
    return std::memcmp(&a, &b, sizeof(Bounds)) == 0;
}

uint32_t layerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

bool onLayer(uint32_t mask, const Component& c) {
    return (mask & layerBit(c.object().layer())) != 0;
}

bool boxesOverlap(const Bounds& a, const Bounds& b) {
    const Vector3 d = a.center - b.center;
    return std::fabs(d.x) <= a.extents.x + b.extents.x && std::fabs(d.y) <= a.extents.y + b.extents.y &&
           std::fabs(d.z) <= a.extents.z + b.extents.z;
}

// The world box around a clip-space cube seen through `viewProjection`.
Bounds clipVolumeBounds(const glm::mat4& viewProjection) {
    const glm::mat4 inv = glm::inverse(viewProjection);
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int c = 0; c < 8; ++c) {
        glm::vec4 w = inv * glm::vec4(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1, 1);
        Vector3 p{w.x / w.w, w.y / w.w, w.z / w.w};
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return Bounds::fromMinMax(lo, hi);
}

// Once per object, not once per frame: the console stays readable while the scene runs on.
void reportOnce(std::set<ObjectId>& reported, ObjectId about, const std::string& line) {
    if (reported.insert(about).second) log(line);
}

// The object's MeshFilter, as getComponent<MeshFilter>() finds it. MeshFilter is final, so
// comparing the dynamic type is the same test as its dynamic_cast, at the cost of two loads from
// the vtable every filter shares; that adds up over twenty thousand renderers a frame. A destroyed
// component has already left the object's list. The first component is always the Transform:
// looking at it would cost a cache miss on a line of it that nothing else here reads.
const MeshFilter* meshFilterOf(const SceneObject& object) {
    const auto& components = object.components();
    for (size_t i = 1; i < components.size(); ++i)
        if (typeid(*components[i]) == typeid(MeshFilter)) return static_cast<const MeshFilter*>(components[i].get());
    return nullptr;
}

ChosenLight describe(const Light& l) {
    ChosenLight out;
    out.light = &l;
    out.type = l.type;
    out.position = l.transform().position();
    out.direction = normalized(l.transform().forward());
    out.color = l.color * std::max(0.0f, l.intensity);
    out.range = std::max(0.01f, l.range);
    if (l.type == LightType::Spot) out.spotCosine = std::cos(l.spotAngle * 0.5f * kDeg2Rad);
    return out;
}

} // namespace

// ---- Scan ----

namespace {

// Everything but the cameras, into `scan`'s kept storage. The list built from the scene walks the
// mesh renderers itself rather than listing twenty thousand pointers first.
void scanDrawables(SceneScan& scan, bool withMeshRenderers) {
    scan.meshRenderers.clear();
    if (withMeshRenderers) forEachObjectOfType<MeshRenderer>([&](MeshRenderer& r) { scan.meshRenderers.push_back(&r); });
    Light::allLights(scan.lights);
    Projector::allProjectors(scan.projectors);
    scan.sprites.clear();
    forEachObjectOfType<SpriteRenderer>([&](SpriteRenderer& s) { scan.sprites.push_back(&s); });
    scan.texts.clear();
    forEachObjectOfType<Text3D>([&](Text3D& t) { scan.texts.push_back(&t); });
    scan.particles.clear();
    forEachObjectOfType<ParticleEmitter>([&](ParticleEmitter& e) { scan.particles.push_back(&e); });
}

void scanCameras(SceneScan& scan) {
    Camera::allCameras(scan.cameras);
    // A camera composing on the CPU draws itself when asked (Camera::render); the frame leaves it out.
    std::erase_if(scan.cameras, [](const Camera* c) { return c->composeOnCpu; });
    scan.main = Camera::main();
}

} // namespace

SceneScan scanScene() {
    SceneScan scan;
    scanCameras(scan);
    scanDrawables(scan, true);
    return scan;
}

// ---- Build ----

void DrawList::build(const DrawListDef& def) {
    scanCameras(m_scan);
    scanDrawables(m_scan, false);
    buildFrame(m_scan, def, nullptr, true, false);
}

void DrawList::build(const SceneScan& scan, const DrawListDef& def) {
    buildFrame(scan, def, &scan.meshRenderers, true, false);
}

void DrawList::buildCamera(Camera& camera, const DrawListDef& def, bool shadowMapReady) {
    // A camera drawn on demand needs no other camera; it is the one view.
    scanDrawables(m_scan, false);
    m_scan.cameras.assign(1, &camera);
    m_scan.main = nullptr;
    buildFrame(m_scan, def, nullptr, false, shadowMapReady);
}

void DrawList::buildFrame(const SceneScan& scan, const DrawListDef& def, const std::vector<MeshRenderer*>* listed,
                          bool withShadow, bool shadowMapReady) {
    m_viewCount = 0;
    m_culling.clear();
    for (Camera* c : scan.cameras)
        if (c->targetTexture) prepareView(*c, scan, def);
    for (Camera* c : scan.cameras)
        if (!c->targetTexture) prepareView(*c, scan, def);
    m_shadow.light = nullptr;
    m_shadow.casters.clear();
    m_shadowFit.wanted = false;
    if (withShadow) prepareShadow(scan);
    collectObjects(listed);
    if (withShadow) {
        finishShadow();
        shadowMapReady = m_shadow.light != nullptr;
    }
    for (CameraView& v : std::span(m_views.data(), static_cast<size_t>(m_viewCount)))
        finishView(v, scan, def, shadowMapReady);
}

// ---- Views, before the objects: where each camera looks ----

namespace {

// Gribb-Hartmann planes of a view-projection matrix.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    return {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
}

// A box is out when it lies wholly behind one plane.
bool insideFrustum(const std::array<glm::vec4, 6>& planes, const Bounds& b) {
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        const float r = b.extents.x * std::fabs(n.x) + b.extents.y * std::fabs(n.y) + b.extents.z * std::fabs(n.z);
        if (glm::dot(n, toGlm(b.center)) + p.w < -r) return false;
    }
    return true;
}

void placeCamera(CameraView& v, Camera& cam, const DrawListDef& def) {
    v.camera = &cam;
    v.target = cam.targetTexture;
    v.targetWidth = v.target ? v.target->width() : std::max(1, def.screenWidth);
    v.targetHeight = v.target ? v.target->height() : std::max(1, def.screenHeight);
    v.x = static_cast<int>(std::lround(cam.viewport.x * v.targetWidth));
    v.y = static_cast<int>(std::lround(cam.viewport.y * v.targetHeight));
    v.width = std::max(1, static_cast<int>(std::lround(cam.viewport.z * v.targetWidth)));
    v.height = std::max(1, static_cast<int>(std::lround(cam.viewport.w * v.targetHeight)));

    const float aspect = cam.aspect > 0 ? cam.aspect : static_cast<float>(v.width) / static_cast<float>(v.height);
    const Transform& ct = cam.transform();
    v.eye = ct.position();
    v.view = glm::inverse(poseMatrix(v.eye, ct.rotation()));
    const float nearPlane = std::max(1e-4f, cam.nearClipPlane);
    const float farPlane = std::max(nearPlane * 1.001f, cam.farClipPlane);
    v.projection = cam.orthographic ? glm::orthoLH_NO(-cam.orthographicSize * aspect, cam.orthographicSize * aspect,
                                                      -cam.orthographicSize, cam.orthographicSize, nearPlane, farPlane)
                                    : glm::perspectiveLH_NO(glm::radians(clamp(cam.fieldOfView, 0.01f, 179.0f)), aspect,
                                                            nearPlane, farPlane);
    v.viewProjection = v.projection * v.view;
    v.clear = cam.clearFlags;
    v.background = cam.backgroundColor;
}

// ---- Projectors ----

void chooseProjectors(std::vector<ProjectorDraw>& out, std::vector<std::pair<float, Projector*>>& byDistance,
                      const std::vector<Projector*>& all, Vector3 eye) {
    out.clear();
    byDistance.clear();
    for (Projector* p : all) byDistance.push_back({distance(p->transform().position(), eye), p});
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t count = std::min<size_t>(kMaxProjectors, byDistance.size());
    for (size_t i = 0; i < count; ++i) {
        const Projector& pr = *byDistance[i].second;
        const Transform& t = pr.transform();
        float n = std::max(1e-3f, pr.nearClipPlane), fa = std::max(n * 1.001f, pr.farClipPlane);
        float a = pr.aspectRatio > 0 ? pr.aspectRatio : 1.0f;
        glm::mat4 proj = pr.orthographic
                             ? glm::orthoLH_NO(-pr.orthographicSize * a, pr.orthographicSize * a, -pr.orthographicSize,
                                               pr.orthographicSize, n, fa)
                             : glm::perspectiveLH_NO(glm::radians(clamp(pr.fieldOfView, 0.01f, 179.0f)), a, n, fa);
        ProjectorDraw& d = out.emplace_back();
        d.projector = &pr;
        d.viewProjection = proj * glm::inverse(poseMatrix(t.position(), t.rotation()));
        d.volume = clipVolumeBounds(d.viewProjection);
        d.color = pr.material->color();
        d.cookie = pr.material->getTexture("_ShadowTex");
        d.falloff = pr.material->getTexture("_FalloffTex");
    }
}

} // namespace

CameraView& DrawList::prepareView(Camera& camera, const SceneScan& scan, const DrawListDef& def) {
    if (m_viewCount == static_cast<int>(m_views.size())) m_views.emplace_back();
    CameraView& v = m_views[static_cast<size_t>(m_viewCount++)];
    placeCamera(v, camera, def);
    chooseProjectors(v.projectors, m_projectorsByDistance, scan.projectors, v.eye);
    v.opaque.clear();
    v.blended.clear();
    m_culling.push_back({frustumPlanes(v.viewProjection), camera.cullingMask});
    return v;
}

// ---- Shadow pass, before the objects: whose shadow, seen from where ----

void DrawList::prepareShadow(const SceneScan& scan) {
    Camera* viewer = scan.main;
    if (!viewer)
        for (Camera* c : scan.cameras)
            if (!c->targetTexture) {
                viewer = c;
                break;
            }
    if (!QualitySettings::shadows() || !viewer) return;
    for (const Light* l : scan.lights)
        if (l->shadows && l->type == LightType::Directional) {
            m_shadow.light = l; // kept only if a caster turns up (finishShadow)
            break;
        }
    if (!m_shadow.light) return;
    m_shadowFit = {.wanted = true,
                   .eye = viewer->transform().position(),
                   .lo = {1e30f, 1e30f, 1e30f},
                   .hi = {-1e30f, -1e30f, -1e30f},
                   .any = false};
}

// ---- Objects: one pass, each renderer's data, shadow test and draws while it is in the cache ----

namespace {

// Fit the light's box around the casters near the viewer (a garage, a stretch of road).
constexpr float kShadowReach = 80.0f;

// Whether a box reaches within kShadowReach of the viewer: its centre's distance less its
// half-diagonal. Most of a large scene is far beyond, which the squares tell without a root: there
// d > 2 (reach + e), as (reach + e)^2 <= 2 (reach^2 + e^2), a margin no rounding crosses.
bool nearShadowViewer(const Bounds& b, Vector3 eye) {
    const Vector3 toEye = eye - b.center;
    const float d2 = dot(toEye, toEye), e2 = dot(b.extents, b.extents);
    if (d2 > 8 * (kShadowReach * kShadowReach + e2)) return false;
    // length() and distance() as engine/core computes them, to the bit.
    return !(std::sqrt(d2) - std::sqrt(e2) > kShadowReach);
}

} // namespace

void DrawList::collectObjects(const std::vector<MeshRenderer*>* listed) {
    m_objects.clear();
    if (listed) {
        m_objects.reserve(listed->size());
        for (const MeshRenderer* r : *listed)
            if (r->isActiveAndEnabled()) addObject(*r);
        return;
    }
    // Inactive objects included: isActiveAndEnabled() already says whether the object is active in
    // its hierarchy, without the walk up the parents that the active-only walk pays per renderer.
    forEachObjectOfType<MeshRenderer>(
        [this](const MeshRenderer& r) {
            if (r.isActiveAndEnabled()) addObject(r);
        },
        true);
}

void DrawList::addObject(const MeshRenderer& r) {
    const SceneObject& owner = r.object();
    const MeshFilter* filter = meshFilterOf(owner);
    const Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
    if (!mesh || !mesh->hasTriangles()) filter = nullptr; // nothing to draw: as good as no filter
    const Transform& t = owner.transform();
    const Bounds local = mesh ? mesh->bounds() : Bounds{};
    MeshRenderer::DrawCache& cache = r.m_drawCache;
    const uint64_t poseVersion = t.worldPoseVersion();
    if (cache.poseVersion != poseVersion || !sameBits(cache.localBounds, local))
        cache = {poseVersion, local, transformBounds(modelMatrix(t), local)};
    const Bounds bounds = cache.worldBounds;
    const uint32_t bit = layerBit(owner.layer());
    if (!bit)
        reportOnce(m_reported, owner.id(),
                   "RENDER: " + owner.path() + " is on layer " + std::to_string(owner.layer()) +
                       ", outside 0..31; no camera draws it");

    // Only a renderer that takes part in the frame gets an entry: most of a large scene is out of
    // every view and far from the shadow's viewer, and writing their entries was a good part of
    // the list's memory traffic. The tests on the box come before those on the renderer's own
    // fields: those straddle two cache lines, and most renderers never need the second.
    uint32_t index = kNoEntry;
    ShadowFit& fit = m_shadowFit;
    // Casters without a mesh still widen the box, as they always have: the map's texels stay where
    // they were. Their entry keeps that box on record.
    if (fit.wanted && nearShadowViewer(bounds, fit.eye) && r.castShadows) {
        index = addEntry(r, filter, bounds, bit);
        if (filter) m_shadow.casters.push_back(index);
        fit.any = true;
        const Vector3 bl = bounds.min(), bh = bounds.max();
        fit.lo = {std::min(fit.lo.x, bl.x), std::min(fit.lo.y, bl.y), std::min(fit.lo.z, bl.z)};
        fit.hi = {std::max(fit.hi.x, bh.x), std::max(fit.hi.y, bh.y), std::max(fit.hi.z, bh.z)};
    }

    if (!filter) return;
    for (size_t i = 0; i < m_culling.size(); ++i) {
        const ViewCulling& c = m_culling[i];
        if (!(c.mask & bit) || !insideFrustum(c.planes, bounds) || r.sharedMaterials.empty()) continue;
        if (index == kNoEntry) index = addEntry(r, filter, bounds, bit);
        addDraws(m_views[i], m_objects[index], index);
    }
}

uint32_t DrawList::addEntry(const MeshRenderer& r, const MeshFilter* filter, const Bounds& bounds, uint32_t bit) {
    const Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
    // Built whole in one go: filling a default-made entry field by field costs a clear of it first.
    m_objects.push_back(DrawObject{
        .renderer = &r,
        .filter = filter,
        .mesh = mesh,
        .materials = r.sharedMaterials,
        .model = modelMatrix(r.transform()),
        .bounds = bounds,
        .layerBit = bit,
        .drawable = mesh && !r.sharedMaterials.empty(),
        .castsShadows = r.castShadows,
    });
    return static_cast<uint32_t>(m_objects.size() - 1);
}

void DrawList::addDraws(CameraView& v, const DrawObject& o, uint32_t index) {
    const float dist = inlineDistance(o.bounds.center, v.eye);
    bool projected = false;
    for (const ProjectorDraw& p : v.projectors) projected = projected || boxesOverlap(o.bounds, p.volume);
    const auto& materials = o.materials;
    for (int s = 0; s < o.mesh->subMeshCount(); ++s) {
        if (o.mesh->triangles(s).empty()) continue;
        // A sub-mesh without a material of its own takes the last one.
        const Material* m = materials[std::min<size_t>(static_cast<size_t>(s), materials.size() - 1)].get();
        if (!m) {
            // Checked here, on what a camera would draw, rather than on every renderer every frame.
            reportOnce(m_reported, o.renderer->id(),
                       "RENDER: " + o.renderer->object().path() + " has no material for sub-mesh " +
                           std::to_string(s) + "; that part is not drawn");
            continue;
        }
        const MeshDraw d{index, s, m, dist, m->renderQueue, projected};
        (m->blendMode == BlendMode::Opaque ? v.opaque : v.blended).push_back(d);
    }
}

// ---- Shadow pass, after the objects: the light's box ----

void DrawList::finishShadow() {
    ShadowPass& s = m_shadow;
    const ShadowFit& fit = m_shadowFit;
    if (!fit.wanted || !fit.any) {
        s.light = nullptr;
        s.casters.clear();
        return;
    }
    const Vector3 center = (fit.lo + fit.hi) * 0.5f;
    const float radius = std::min(kShadowReach, std::max(0.5f, length(fit.hi - fit.lo) * 0.5f));
    const Vector3 dir = normalized(s.light->transform().forward());
    const Vector3 up = std::fabs(dir.y) > 0.95f ? Vector3::forward() : Vector3::up();
    const glm::mat4 view = glm::lookAtLH(toGlm(center - dir * (radius * 2)), toGlm(center), toGlm(up));
    const glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.01f, radius * 4);
    s.lightSpace = proj * view;
    s.mapSize = QualitySettings::shadowMapSize();
    s.soft = QualitySettings::softShadows();
}

// ---- Views, after the objects: lights, order, quads ----

namespace {

LightChoice chooseLights(std::vector<std::pair<const Light*, float>>& ranked, const std::vector<Light*>& lights,
                         Vector3 eye, bool shadowMapReady) {
    LightChoice out;
    ranked.clear();
    for (const Light* l : lights) {
        float w = l->type == LightType::Directional
                      ? 1e9f + l->intensity
                      : l->intensity * l->range / (1.0f + distance(l->transform().position(), eye));
        ranked.push_back({l, w});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        bool pa = a.first->renderMode == LightRenderMode::PerPixel,
             pb = b.first->renderMode == LightRenderMode::PerPixel;
        if (pa != pb) return pa;
        return a.second > b.second;
    });
    const int pixelBudget = std::min(kMaxPixelLights, QualitySettings::pixelLightCount());
    std::array<const Light*, kMaxPixelLights> pixel{};
    int pixelCount = 0;
    for (const auto& [l, weight] : ranked) {
        // A light forced per pixel may exceed the quality's budget (up to the shader's 4); Auto may not.
        bool wantsPixel = l->renderMode == LightRenderMode::PerPixel ||
                          (l->renderMode == LightRenderMode::Auto && pixelCount < pixelBudget);
        if (wantsPixel && pixelCount < kMaxPixelLights)
            pixel[static_cast<size_t>(pixelCount++)] = l;
        else if (out.vertexCount < kMaxVertexLights)
            out.vertex[static_cast<size_t>(out.vertexCount++)] = describe(*l);
    }
    // The shader wants directional lights first, the shadow caster at index 0.
    auto casts = [shadowMapReady](const Light* l) {
        return shadowMapReady && l->shadows && l->type == LightType::Directional;
    };
    std::stable_sort(pixel.begin(), pixel.begin() + pixelCount, [&](const Light* a, const Light* b) {
        bool da = a->type == LightType::Directional, db = b->type == LightType::Directional;
        if (da != db) return da;
        return casts(a) && !casts(b);
    });
    for (int i = 0; i < pixelCount; ++i) {
        out.pixel[static_cast<size_t>(i)] = describe(*pixel[static_cast<size_t>(i)]);
        if (pixel[static_cast<size_t>(i)]->type == LightType::Directional) ++out.directionalCount;
    }
    out.pixelCount = pixelCount;
    out.shadowed = pixelCount > 0 && casts(pixel[0]);
    out.softShadows = out.shadowed && QualitySettings::softShadows();
    return out;
}

// By renderQueue, then distance (near to far, or far to near), then creation order and sub-mesh:
// the same picture every run and every library. The draws were made in creation order and sub-mesh
// order, so their position stands in for the last two; queue and distance pack into one integer
// (a distance is a root, never negative, and the bits of non-negative floats sort as the floats
// do). Sorting the small keys and moving each draw once beats comparing four fields of each pair.
void sortDraws(std::vector<MeshDraw>& draws, bool farFirst, std::vector<std::pair<uint64_t, uint32_t>>& keys,
               std::vector<MeshDraw>& sorted) {
    keys.clear();
    for (uint32_t i = 0; i < draws.size(); ++i) {
        const uint32_t queue = static_cast<uint32_t>(draws[i].queue) ^ 0x80000000u; // lowest queue first
        const uint32_t distance = std::bit_cast<uint32_t>(draws[i].distance);
        keys.push_back({uint64_t{queue} << 32 | (farFirst ? ~distance : distance), i});
    }
    std::sort(keys.begin(), keys.end());
    sorted.clear();
    for (const auto& [key, i] : keys) sorted.push_back(draws[i]);
    draws.swap(sorted);
}

// ---- Quads: sprites, text, particles ----

QuadBatch& openBatch(CameraView& v) {
    QuadBatch& b = v.quads.emplace_back();
    b.firstVertex = static_cast<int>(v.quadVertices.size());
    return b;
}

void closeBatch(CameraView& v) {
    QuadBatch& b = v.quads.back();
    b.vertexCount = static_cast<int>(v.quadVertices.size()) - b.firstVertex;
    if (b.vertexCount == 0) v.quads.pop_back();
}

void collectSprites(CameraView& v, std::vector<std::pair<const SpriteRenderer*, float>>& sprites,
                    const std::vector<SpriteRenderer*>& all) {
    const uint32_t mask = v.camera->cullingMask;
    sprites.clear();
    for (const SpriteRenderer* s : all)
        if (s->isActiveAndEnabled() && s->sprite && onLayer(mask, *s))
            sprites.push_back({s, distance(s->transform().position(), v.eye)});
    std::stable_sort(sprites.begin(), sprites.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
        return a.second > b.second;
    });
    bool open = false;
    for (const auto& [s, dist] : sprites) {
        const Sprite& sp = *s->sprite;
        // One batch while the texture stays the same: sprites of one atlas are one draw.
        if (!open || v.quads.back().texture != sp.texture) {
            if (open) closeBatch(v);
            openBatch(v).texture = sp.texture;
            open = true;
        }
        Vector4 r = sp.pixelRect();
        Vector2 size = sp.size();
        float tw = sp.texture ? static_cast<float>(sp.texture->width()) : 1.0f;
        float th = sp.texture ? static_cast<float>(sp.texture->height()) : 1.0f;
        float u0 = r.x / tw, v0 = r.y / th, u1 = (r.x + r.z) / tw, v1 = (r.y + r.w) / th;
        if (s->flipX) std::swap(u0, u1);
        if (s->flipY) std::swap(v0, v1);
        float x0 = -sp.pivot.x * size.x, y0 = -sp.pivot.y * size.y;
        const Transform& t = s->transform();
        const Vector3 local[4] = {
            {x0, y0, 0}, {x0, y0 + size.y, 0}, {x0 + size.x, y0 + size.y, 0}, {x0 + size.x, y0, 0}};
        Vector3 corners[4];
        for (int k = 0; k < 4; ++k) corners[k] = t.pointToWorld(local[k]);
        const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        appendQuad(v.quadVertices, corners, uv, s->color);
    }
    if (open) closeBatch(v);
}

void collectTexts(CameraView& v, const std::vector<Text3D*>& all, const GlyphFont* font) {
    if (!font) return;
    const uint32_t mask = v.camera->cullingMask;
    openBatch(v).fontAtlas = true;
    for (const Text3D* text : all)
        if (text->isActiveAndEnabled() && !text->text.empty() && onLayer(mask, *text))
            appendTextQuads(*text, *font, v.quadVertices);
    closeBatch(v);
}

void collectParticles(CameraView& v, std::vector<std::pair<float, uint32_t>>& order,
                      const std::vector<ParticleEmitter*>& all) {
    const uint32_t mask = v.camera->cullingMask;
    const Quaternion rot = v.camera->transform().rotation();
    const Vector3 right = rot * Vector3::right(), up = rot * Vector3::up();
    for (const ParticleEmitter* e : all) {
        if (!e->isActiveAndEnabled() || e->particles().empty() || !onLayer(mask, *e)) continue;
        const Material* m = e->material.get();
        QuadBatch& batch = openBatch(v);
        batch.texture = m ? m->mainTexture() : nullptr;
        batch.additive = m && m->blendMode == BlendMode::Additive;
        batch.round = !batch.texture;
        const Color tint = m ? m->color() : Color::white();
        // Far to near, so blended dots overlap correctly; ties in emission order.
        const std::vector<Particle>& particles = e->particles();
        order.clear();
        for (uint32_t i = 0; i < particles.size(); ++i) order.push_back({sqrLength(particles[i].position - v.eye), i});
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (const auto& [d, i] : order) {
            const Particle& p = particles[i];
            float h = p.size * 0.5f;
            Color c = p.color * tint;
            c.a *= 1.0f - clamp01(p.age / p.lifetime) * 0.5f;
            const Vector3 corners[4] = {p.position - right * h - up * h, p.position - right * h + up * h,
                                        p.position + right * h + up * h, p.position + right * h - up * h};
            const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            appendQuad(v.quadVertices, corners, uv, c);
        }
        closeBatch(v);
    }
}

} // namespace

void DrawList::finishView(CameraView& v, const SceneScan& scan, const DrawListDef& def, bool shadowMapReady) {
    v.lights = chooseLights(m_rankedLights, scan.lights, v.eye, shadowMapReady);
    sortDraws(v.opaque, false, m_sortKeys, m_sortedDraws);
    sortDraws(v.blended, true, m_sortKeys, m_sortedDraws);
    v.quads.clear();
    v.quadVertices.clear();
    collectSprites(v, m_sprites, scan.sprites);
    collectTexts(v, scan.texts, def.font);
    collectParticles(v, m_particleOrder, scan.particles);
}

} // namespace engine

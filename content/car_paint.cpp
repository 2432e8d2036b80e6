/*
 * Lays out car bodies in texture space and keeps the materials that are painted onto them. One set
 * of face rectangles, from bodyFaceRect, feeds uvOf, which places both the built-in box and any
 * mesh passed to withLiveryLayout, so a livery falls on the same sides of either. The box is built
 * once, and its render mesh and its collider are both filled from that geometry, which keeps their
 * texture coordinates equal. Materials are created on first request, per car index or once for the
 * plate, and the same objects are handed out afterwards.
 */
#include "content/car_paint.h"

#include <cmath>
#include <map>
#include <vector>

#include "content/paint_art.h"
#include "content/primitives.h"

namespace content {

using engine::Vector2;
using engine::Vector3;

// The rectangles must not overlap, or paint on one side would show on another too. uvOf reads them
// from here, so a change moves the mesh and the collider together.
UvRect bodyFaceRect(BodyFace face) {
    switch (face) {
    case BodyFace::Right:
        return {0.02f, 0.02f, 0.98f, 0.20f};
    case BodyFace::Left:
        return {0.02f, 0.24f, 0.98f, 0.42f};
    case BodyFace::Top:
        return {0.39f, 0.46f, 0.61f, 0.98f};
    case BodyFace::Front:
        return {0.05f, 0.86f, 0.35f, 0.96f};
    case BodyFace::Back:
        return {0.65f, 0.86f, 0.95f, 0.96f};
    }
    // Reached only by a value outside the enum; it gives the whole texture.
    return {0, 0, 1, 1};
}

namespace {

// For each face of the box, right and up span the plane that the normal points out of.
struct Face {
    Vector3 normal, right, up; // as seen from outside
};

// Texture coordinate of a point of the unit box on `face` (0: right .. 5: bottom).
Vector2 uvOf(int face, Vector3 p) {
    // t runs 0..1 across the rectangle. On the right side p.z = 0 gives t = 0.5 and u = 0.02 +
    // 0.96 * 0.5 = 0.50.
    const auto lerpU = [](const UvRect& r, float t) { return r.u0 + (r.u1 - r.u0) * t; };
    const auto lerpV = [](const UvRect& r, float t) { return r.v0 + (r.v1 - r.v0) * t; };
    // Across as seen from outside (the face's right), and up.
    switch (face) {
    case 0: {
        const UvRect r = bodyFaceRect(BodyFace::Right);
        return {lerpU(r, p.z + 0.5f), lerpV(r, p.y + 0.5f)};
    }
    case 1: {
        const UvRect r = bodyFaceRect(BodyFace::Left);
        // Mirrored against the right side, because from the left the nose is at the left: p.z =
        // 0.5 gives u = 0.02, the rectangle's start.
        return {lerpU(r, 0.5f - p.z), lerpV(r, p.y + 0.5f)};
    }
    case 2: {
        const UvRect r = bodyFaceRect(BodyFace::Top);
        return {lerpU(r, p.x + 0.5f), lerpV(r, p.z + 0.5f)};
    }
    case 3: {
        const UvRect r = bodyFaceRect(BodyFace::Front);
        // Seen from the front, the car's +x side is on the left, so u falls as x grows.
        return {lerpU(r, 0.5f - p.x), lerpV(r, p.y + 0.5f)};
    }
    case 4: {
        const UvRect r = bodyFaceRect(BodyFace::Back);
        return {lerpU(r, p.x + 0.5f), lerpV(r, p.y + 0.5f)};
    }
    default:
        return {0.005f, 0.005f}; // the underside, never seen: one corner texel
    }
}

struct BodyGeometry {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
};

// The order of the faces must match the face numbers in uvOf. Corners are not shared between
// faces, since each needs its own normal and texture coordinate: 24 vertices and 36 indices.
BodyGeometry buildBody() {
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    BodyGeometry g;
    for (int f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        const int base = static_cast<int>(g.vertices.size());
        // Bottom-left, top-left, top-right, bottom-right seen from outside: clockwise, the front face.
        const float corner[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
        for (const auto& c : corner) {
            const Vector3 p = face.normal * 0.5f + face.right * c[0] + face.up * c[1];
            g.vertices.push_back(p);
            g.normals.push_back(face.normal);
            g.uv.push_back(uvOf(f, p));
        }
        // Two triangles per face sharing the diagonal 0-2; for the second face base is 4, giving
        // 4,5,6 and 4,6,7.
        for (int k : {0, 1, 2, 0, 2, 3}) g.triangles.push_back(base + k);
    }
    return g;
}

const BodyGeometry& bodyGeometry() {
    static const BodyGeometry g = buildBody();
    return g;
}

} // namespace

// Returns a copy of `box` with new texture coordinates, leaving the original as it was. Vertices
// are not split, so one shared by two sides gets a single coordinate, chosen by its normal.
std::shared_ptr<engine::Mesh> withLiveryLayout(const engine::Mesh& box) {
    auto mesh = std::make_shared<engine::Mesh>(box);
    mesh->name = box.name + "Livery";
    const Vector3 size = box.bounds().size();
    const Vector3 centre = box.bounds().center;
    // A flat axis has size 0; dividing by 1 instead leaves the coordinate at 0, the middle of the
    // face, and avoids a division by zero.
    const auto safe = [](float v) { return v > 1e-6f ? v : 1.0f; };
    std::vector<Vector2> uv;
    uv.reserve(box.vertices().size());
    const bool normals = box.normals().size() == box.vertices().size();
    for (size_t i = 0; i < box.vertices().size(); ++i) {
        const Vector3 v = box.vertices()[i] - centre;
        const Vector3 p{v.x / safe(size.x), v.y / safe(size.y), v.z / safe(size.z)}; // -0.5 .. 0.5
        // The face by the normal's main axis (by the position's, for a mesh without normals).
        const Vector3 n = normals ? box.normals()[i] : p;
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        // Ties go to x, then to y. A normal of (0, 0.8, -0.6) has y as its largest part and
        // positive, so it is face 2, the top.
        const int face = ax >= ay && ax >= az ? (n.x > 0 ? 0 : 1) : ay >= az ? (n.y > 0 ? 2 : 5) : (n.z > 0 ? 3 : 4);
        uv.push_back(uvOf(face, p));
    }
    mesh->setUv(std::move(uv));
    // Tangents follow the texture coordinates, so they are recomputed after setUv.
    mesh->recalculateTangents();
    return mesh;
}

// Vertex and triangle order are kept, so a triangle of the collider is the same triangle in the
// mesh, with the same texture coordinates.
std::shared_ptr<const engine::PhysicsMesh> colliderOf(const engine::Mesh& mesh) {
    auto physics = std::make_shared<engine::PhysicsMesh>();
    physics->vertices = mesh.vertices();
    physics->uv = mesh.uv();
    for (int i : mesh.triangles()) physics->triangles.push_back(static_cast<uint32_t>(i));
    return physics;
}

const std::shared_ptr<engine::Mesh>& liveryBodyMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        const BodyGeometry& g = bodyGeometry();
        auto m = std::make_shared<engine::Mesh>();
        m->name = "LiveryBody";
        m->setVertices(g.vertices);
        m->setNormals(g.normals);
        m->setUv(g.uv);
        m->setTriangles(g.triangles);
        m->recalculateBounds();
        m->recalculateTangents();
        return m;
    }();
    return mesh;
}

const std::shared_ptr<const engine::PhysicsMesh>& liveryBodyCollider() {
    static const std::shared_ptr<const engine::PhysicsMesh> mesh = [] {
        const BodyGeometry& g = bodyGeometry();
        auto m = std::make_shared<engine::PhysicsMesh>();
        m->vertices = g.vertices;
        m->uv = g.uv;
        for (int i : g.triangles) m->triangles.push_back(static_cast<uint32_t>(i));
        return std::shared_ptr<const engine::PhysicsMesh>(m);
    }();
    return mesh;
}

// `firstPaint` counts only on the first call for an index; later calls return the existing set
// whatever colour they pass. References stay valid as cars are added, because inserting into a
// std::map does not move its elements.
const CarPaint& carPaint(int car, engine::Color firstPaint) {
    static std::map<int, CarPaint> cars;
    auto it = cars.find(car);
    if (it != cars.end()) return it->second;
    CarPaint p;
    p.body = solidMaterial(firstPaint, 0.9f, 0.2f);
    p.body->name = "Body" + std::to_string(car);
    p.body->setMainTexture(builtInLiveries().front());
    p.kit = solidMaterial(firstPaint, 0.9f, 0.2f);
    p.kit->name = "Kit" + std::to_string(car);
    p.glass = solidMaterial({0.08f, 0.1f, 0.12f, 0.85f}, 0.95f, 0.1f);
    p.glass->name = "Glass" + std::to_string(car);
    // The glass colour has an alpha of 0.85, which needs the transparent blend mode to show.
    p.glass->blendMode = engine::BlendMode::Transparent;
    p.glass->setTexture("_DecalsLayer", clearTexture());
    p.wheel = solidMaterial({0.75f, 0.75f, 0.78f, 1}, 0.85f, 1.0f);
    p.wheel->name = "Wheel" + std::to_string(car);
    p.neon = std::make_shared<engine::Material>("Projector/Light");
    p.neon->name = "Neon" + std::to_string(car);
    p.neon->setColor(engine::Color::black());
    p.neon->setTexture("_ShadowTex", neonCookie());
    p.neon->setTexture("_FalloffTex", neonCookie());
    return cars.emplace(car, std::move(p)).first->second;
}

const std::shared_ptr<engine::Material>& plateMaterial() {
    static const std::shared_ptr<engine::Material> plate = [] {
        auto m = solidMaterial(engine::Color::white(), 0.4f, 0);
        m->name = "Plate";
        m->setMainTexture(plateTextures().front());
        return m;
    }();
    return plate;
}

} // namespace content

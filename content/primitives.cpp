/*
 * Makes plain-coloured materials and boxes, and hangs them in the scene as objects. Boxes come in
 * two forms: a shared one-unit cube stretched by the object's scale, or a mesh of its own with the
 * size built into its vertices. The child builders end in addMeshObject, which works in the
 * parent's space, while ramps go through addStaticBlock, which takes a world pose and adds a
 * collider.
 */
#include "content/primitives.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

namespace content {

using engine::SceneObject;
using engine::Vector3;

// Each call makes a new material, so parts meant to change together must be given the same
// pointer. dressDrivingCar relies on this: it finds parts painted like the body by comparing
// pointers, not colours.
std::shared_ptr<engine::Material> solidMaterial(engine::Color color, float gloss, float metal) {
    auto m = std::make_shared<engine::Material>();
    m->setColor(color);
    m->setFloat("_Glossiness", gloss);
    m->setFloat("_Metallic", metal);
    return m;
}

// Built on the first call and then shared, so bending its vertices would bend every box that uses
// it.
const std::shared_ptr<engine::Mesh>& unitCube() {
    static const std::shared_ptr<engine::Mesh> cube = engine::Mesh::cube(1.0f);
    return cube;
}

SceneObject& addMeshObject(std::string name, SceneObject& parent, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material, Vector3 position, Vector3 scale) {
    SceneObject& o = SceneObject::create(std::move(name), &parent);
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(scale);
    o.addComponent<engine::MeshFilter>(std::move(mesh));
    o.addComponent<engine::MeshRenderer>(std::move(material));
    return o;
}

// The cube is one unit wide, so its scale equals its size; children added to the box inherit that
// stretch.
SceneObject& addBox(std::string name, SceneObject& parent, Vector3 position, Vector3 size,
                    std::shared_ptr<engine::Material> material) {
    return addMeshObject(std::move(name), parent, unitCube(), std::move(material), position, size);
}

std::shared_ptr<engine::Mesh> dividedBoxMesh(Vector3 size, float cell) {
    const Vector3 half = size * 0.5f;
    // Each face: its normal, and the right and up directions as seen from outside (as Mesh::cube).
    struct Face {
        Vector3 n, right, up;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    // Half the box's extent along a unit axis; fabs lets negative axes work too. For size (2, 1,
    // 4), the +x face lies 1 from the centre and is 4 wide, as its right axis is z.
    auto extentAlong = [&](Vector3 axis) {
        return std::fabs(axis.x) * half.x + std::fabs(axis.y) * half.y + std::fabs(axis.z) * half.z;
    };
    auto cellsAlong = [&](float length) {
        // A bad cell size still gives a closed box, just a coarse one.
        if (!(cell > 0)) return 1;
        // Rounding up keeps cells within the limit: 1.05 m at 0.1 gives 11 cells of about 0.095.
        // Above 512 cells the cap wins and cells grow longer than asked.
        return std::clamp(static_cast<int>(std::ceil(length / cell)), 1, 512);
    };
    std::vector<Vector3> v, n;
    std::vector<engine::Vector2> uv;
    std::vector<int> tris;
    for (const Face& f : faces) {
        const float hr = extentAlong(f.right), hu = extentAlong(f.up);
        const int cr = cellsAlong(2 * hr), cu = cellsAlong(2 * hu);
        const Vector3 centre = f.n * extentAlong(f.n);
        // Faces share no vertices, so each keeps its own flat normal and a full 0 to 1 texture
        // range at the edges; indices therefore start at this face's first vertex.
        const int base = static_cast<int>(v.size());
        for (int i = 0; i <= cr; ++i) {
            for (int j = 0; j <= cu; ++j) {
                const float s = static_cast<float>(i) / static_cast<float>(cr);
                const float t = static_cast<float>(j) / static_cast<float>(cu);
                v.push_back(centre + f.right * ((2 * s - 1) * hr) + f.up * ((2 * t - 1) * hu));
                n.push_back(f.n);
                uv.push_back({s, t});
            }
        }
        // Vertices were pushed column by column, so one step right skips cu + 1 entries. With cr =
        // 2 and cu = 1, the second cell uses base + 2 to base + 5.
        const int column = cu + 1;
        for (int i = 0; i < cr; ++i) {
            for (int j = 0; j < cu; ++j) {
                const int bl = base + i * column + j, tl = bl + 1, br = bl + column, tr = br + 1;
                // bottom-left, top-left, top-right is clockwise seen from outside
                tris.insert(tris.end(), {bl, tl, tr, bl, tr, br});
            }
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "DividedBox";
    mesh->setVertices(std::move(v));
    mesh->setNormals(std::move(n));
    mesh->setUv(std::move(uv));
    mesh->setTriangles(std::move(tris));
    mesh->recalculateTangents();
    mesh->recalculateBounds();
    return mesh;
}

// Every call builds its own mesh, so denting one panel leaves the others alone.
SceneObject& addDividedBox(std::string name, SceneObject& parent, Vector3 position, Vector3 size,
                           std::shared_ptr<engine::Material> material, float cell) {
    return addMeshObject(std::move(name), parent, dividedBoxMesh(size, cell), std::move(material), position,
                         Vector3::one());
}

SceneObject& addStaticBlock(std::string name, SceneObject* parent, Vector3 position, Vector3 size,
                            engine::Quaternion rotation, std::shared_ptr<engine::Material> material) {
    SceneObject& o = SceneObject::create(std::move(name), parent);
    o.setStatic(true);
    // The pose is in world space but the scale is local, so `size` is true metres only under an
    // unscaled parent.
    o.transform().setPosition(position);
    o.transform().setRotation(rotation);
    o.transform().setLocalScale(size);
    o.addComponent<engine::MeshFilter>(unitCube());
    o.addComponent<engine::MeshRenderer>(std::move(material));
    o.addComponent<engine::BoxCollider>();
    return o;
}

void addRamp(std::string name, SceneObject& parent, Vector3 start, float width, float length, float degrees,
             const std::shared_ptr<engine::Material>& material) {
    constexpr float kThickness = 0.4f;
    // `length` runs along the slope: 10 m at 30 degrees rises 5 m over about 8.66 m of ground. At
    // 0 degrees the centre sits 0.2 below `start`, leaving the top level with it.
    const float a = degrees * engine::kDeg2Rad;
    // Centre of the tilted slab so that its top face meets the ground at `start`.
    const Vector3 centre = start + Vector3{0, std::sin(a) * length * 0.5f - std::cos(a) * kThickness * 0.5f,
                                           std::cos(a) * length * 0.5f + std::sin(a) * kThickness * 0.5f};
    // A negative turn about x lifts the +z end.
    addStaticBlock(std::move(name), &parent, centre, {width, kThickness, length},
                   engine::Quaternion::fromEuler(-degrees, 0, 0), material);
}

} // namespace content

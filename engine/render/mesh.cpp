/*
 * Stores a mesh's vertex streams and per-sub-mesh index lists, derives bounds, normals and
 * tangents from them, and builds a few basic shapes. Indices are checked against the vertex count
 * when set, and dropped if a later, smaller count breaks them, so the recalculation loops can
 * index positions unchecked. Derived data does not follow edits: after moving vertices,
 * recalculate normals before tangents, which read them; bounds depend on positions alone. Stream
 * setters do not compare lengths with the vertex count.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {

// Points exactly on a face count as inside.
bool Bounds::contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Corners (0,0,0) and (2,4,6) give centre (1,2,3) and half-size (1,2,3).
Bounds Bounds::fromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

// Normals, tangents, uv, colours and bounds keep their old values and lengths, so a changed count
// leaves them for the caller to refresh.
void Mesh::setVertices(std::vector<Vector3> vertices) {
    const int count = static_cast<int>(vertices.size());
    // Triangles were checked against the old count; as many vertices or more still fit them all.
    // Dents and spring sheets rewrite every vertex of a dense mesh each time: skip the index scan.
    const bool trianglesStillFit = vertices.size() >= m_vertices.size();
    m_vertices = std::move(vertices);
    if (trianglesStillFit) {
        markModified();
        return;
    }
    for (auto& tris : m_subMeshes) {
        if (std::any_of(tris.begin(), tris.end(), [count](int i) { return i >= count; })) {
            log("MESH: " + name + ": " + std::to_string(count) +
                " vertices no longer fit the triangles; triangles dropped");
            // One bad index empties every sub-mesh, not just its own: going from 8 vertices to 6
            // with an index 7 anywhere clears them all. The number of sub-meshes stays, so later
            // setTriangles calls still find their slots.
            for (auto& t : m_subMeshes) t.clear();
            break;
        }
    }
    markModified();
}

void Mesh::writeVertices(std::span<const Vector3> vertices) {
    // Copying in place needs equal sizes; any other count goes through setVertices, which also
    // rechecks the triangles.
    if (vertices.size() != m_vertices.size()) {
        setVertices(std::vector<Vector3>(vertices.begin(), vertices.end()));
        return;
    }
    std::copy(vertices.begin(), vertices.end(), m_vertices.begin());
    markModified();
}

void Mesh::setNormals(std::vector<Vector3> normals) {
    m_normals = std::move(normals);
    markModified();
}
void Mesh::setTangents(std::vector<Vector4> tangents) {
    m_tangents = std::move(tangents);
    markModified();
}
void Mesh::setUv(std::vector<Vector2> uv) {
    m_uv = std::move(uv);
    markModified();
}
void Mesh::setColors(std::vector<Color> colors) {
    m_colors = std::move(colors);
    markModified();
}

// Shrinking discards the triangles of the removed sub-meshes; zero or a negative count is raised
// to 1.
void Mesh::setSubMeshCount(int count) {
    m_subMeshes.resize(static_cast<size_t>(std::max(1, count)));
    markModified();
}

// All checks come before the move into the sub-mesh, so a rejected list leaves the old triangles
// and the revision untouched. Vertices must be set first, as indices are checked against the
// current count. An empty list passes and clears the sub-mesh.
bool Mesh::setTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        log("MESH: " + name + ": no sub-mesh " + std::to_string(subMesh) + "; triangles not set");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        log("MESH: " + name + ": " + std::to_string(triangles.size()) +
            " indices is not a whole number of triangles; triangles not set");
        return false;
    }
    const int count = vertexCount();
    for (int i : triangles) {
        if (i < 0 || i >= count) {
            log("MESH: " + name + ": index " + std::to_string(i) + " outside " + std::to_string(count) +
                " vertices; triangles not set");
            return false;
        }
    }
    m_subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    markModified();
    return true;
}

const std::vector<int>& Mesh::triangles(int subMesh) const {
    // The function returns a reference, so an unknown sub-mesh needs an empty list that outlives
    // the call.
    static const std::vector<int> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return m_subMeshes[static_cast<size_t>(subMesh)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& t : m_subMeshes) all.insert(all.end(), t.begin(), t.end());
    return all;
}

// Does not bump the revision, unlike the normal and tangent recalculations. An empty mesh gets
// default bounds, as there is no first vertex to start the minimum and maximum from.
void Mesh::recalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = {};
        return;
    }
    Vector3 lo = m_vertices[0], hi = m_vertices[0];
    for (Vector3 v : m_vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    m_bounds = Bounds::fromMinMax(lo, hi);
}

void Mesh::recalculateNormals() {
    // Accumulated in place: assign() keeps the capacity, so a mesh reshaped every frame allocates nothing.
    std::vector<Vector3>& n = m_normals;
    n.assign(m_vertices.size(), Vector3{});
    for (const auto& tris : m_subMeshes) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            Vector3 a = m_vertices[tris[t]], b = m_vertices[tris[t + 1]], c = m_vertices[tris[t + 2]];
            // Unnormalised cross product: its length is twice the area, so big faces weigh more.
            Vector3 face = cross(b - a, c - a);
            // Every corner collects the face vector, so vertices shared between faces end up
            // smooth. A right triangle with legs of 1 adds a vector of length 1, one with legs of
            // 2 adds length 4.
            for (int k = 0; k < 3; ++k) n[tris[t + k]] += face;
        }
    }
    for (auto& v : n) v = normalized(v);
    markModified();
}

namespace {

// Tangent and bitangent sums of the mesh being recalculated, kept between calls so that a mesh
// reshaped every frame allocates nothing; a one-off giant mesh gives its memory back.
constexpr size_t kKeptTangentScratch = 1 << 16; // vertices
// Each thread has its own buffer, so meshes recalculated on different threads do not overwrite
// each other's sums.
std::vector<Vector3>& tangentScratch() {
    thread_local std::vector<Vector3> scratch;
    return scratch;
}

} // namespace

// Sums, for each vertex, the directions in which u and v grow across its triangles, then makes the
// u direction perpendicular to the normal and stores the side of the bitangent in w. The normals
// must be current, since they are read here and not recomputed.
void Mesh::recalculateTangents() {
    const size_t count = m_vertices.size();
    if (m_normals.size() != count || m_uv.size() != count) {
        log("MESH: " + name + ": tangents need normals and uv for every vertex; tangents unchanged");
        return;
    }
    std::vector<Vector3>& scratch = tangentScratch();
    // One buffer holds both sums, tangents in the first half and bitangents in the second; assign
    // also zeroes what the previous mesh left behind.
    scratch.assign(2 * count, Vector3{});
    Vector3* tan = scratch.data();
    Vector3* bitan = scratch.data() + count;
    for (const auto& tris : m_subMeshes) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            int i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
            Vector3 e1 = m_vertices[i1] - m_vertices[i0], e2 = m_vertices[i2] - m_vertices[i0];
            Vector2 d1 = m_uv[i1] - m_uv[i0], d2 = m_uv[i2] - m_uv[i0];
            // Solves the two uv edges for the position change per unit of u and v. The quad's
            // first triangle has d1 (0,1) and d2 (1,1), so det is -1, sdir is (1,0,0) and tdir is
            // (0,1,0).
            float det = d1.x * d2.y - d2.x * d1.y;
            if (std::fabs(det) < 1e-12f) continue; // degenerate uv: contributes nothing
            float r = 1.0f / det;
            Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
            Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
            for (int i : {i0, i1, i2}) {
                tan[i] += sdir;
                bitan[i] += tdir;
            }
        }
    }
    m_tangents.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Vector3 n = m_normals[i];
        Vector3 t = normalized(tan[i] - n * dot(n, tan[i])); // Gram-Schmidt against the normal
        // No usable tangent is left when no triangle with proper uv touches the vertex, or its
        // sums cancel out. Any direction perpendicular to the normal will do then; near-vertical
        // normals use the right axis because their cross product with up would vanish.
        if (sqrLength(t) == 0) t = normalized(cross(n, std::fabs(n.y) < 0.99f ? Vector3::up() : Vector3::right()));
        // Tells whether cross(n, t) points along v or against it, as on mirrored uv. For the quad,
        // normal (0,0,-1) and tangent (1,0,0) cross to (0,-1,0), against v, so w is -1.
        float w = dot(cross(n, t), bitan[i]) < 0 ? -1.0f : 1.0f;
        m_tangents[i] = {t.x, t.y, t.z, w};
    }
    // Swapping with an empty vector releases the memory, which clear() would keep. The limit is
    // doubled because each vertex takes two entries.
    if (scratch.capacity() > 2 * kKeptTangentScratch) std::vector<Vector3>().swap(scratch);
    markModified();
}

// The name is kept, and the revision moves on instead of restarting, so the emptied mesh still
// reads as changed.
void Mesh::clear() {
    m_vertices.clear();
    m_normals.clear();
    m_tangents.clear();
    m_uv.clear();
    m_colors.clear();
    m_subMeshes.assign(1, {});
    m_bounds = {};
    markModified();
}

// ---- Shapes ----

namespace {
// The order matters: setTriangles checks indices against the vertices, and the tangents need
// triangles, normals and uv in place.
void finish(Mesh& m, std::vector<Vector3> v, std::vector<Vector3> n, std::vector<Vector2> uv, std::vector<int> tris) {
    m.setVertices(std::move(v));
    m.setNormals(std::move(n));
    m.setUv(std::move(uv));
    m.setTriangles(std::move(tris));
    m.recalculateTangents();
    m.recalculateBounds();
}
} // namespace

std::shared_ptr<Mesh> Mesh::cube(float size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cube";
    const float h = size * 0.5f;
    // Each face: its normal, and the right and up directions as seen from outside the face.
    struct Face {
        Vector3 n, right, up;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    for (const Face& f : faces) {
        // Faces share no vertices, so each keeps a flat normal and its own full uv square: 24
        // vertices and 36 indices in all. Base is the index of the face's first corner.
        int base = static_cast<int>(v.size());
        Vector3 c = f.n * h;
        v.push_back(c - f.right * h - f.up * h);
        v.push_back(c - f.right * h + f.up * h);
        v.push_back(c + f.right * h + f.up * h);
        v.push_back(c + f.right * h - f.up * h);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        for (int k = 0; k < 4; ++k) n.push_back(f.n);
        // bottom-left, top-left, top-right is clockwise seen from outside
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    finish(*mesh, std::move(v), std::move(n), std::move(uv), std::move(tris));
    return mesh;
}

std::shared_ptr<Mesh> Mesh::quad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    finish(*mesh, {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}},
           {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 0, 2, 3});
    return mesh;
}

std::shared_ptr<Mesh> Mesh::plane(float size, int segments) {
    segments = std::max(1, segments);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    // There is one more vertex than cells along each side. With 2 segments a row has 3 vertices,
    // and the cell at x = 1, z = 1 starts at i = 4 and yields 4, 7, 8 and 4, 8, 5.
    const int row = segments + 1;
    for (int z = 0; z <= segments; ++z) {
        for (int x = 0; x <= segments; ++x) {
            float u = static_cast<float>(x) / segments, w = static_cast<float>(z) / segments;
            v.push_back({(u - 0.5f) * size, 0, (w - 0.5f) * size});
            n.push_back(Vector3::up());
            uv.push_back({u, w});
        }
    }
    for (int z = 0; z < segments; ++z) {
        for (int x = 0; x < segments; ++x) {
            int i = z * row + x;
            // Seen from above (+y, z pointing up the screen): i, i+row, i+row+1 runs clockwise.
            tris.insert(tris.end(), {i, i + row, i + row + 1, i, i + row + 1, i + 1});
        }
    }
    finish(*mesh, std::move(v), std::move(n), std::move(uv), std::move(tris));
    return mesh;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int rings, int sectors) {
    // Fewer than 2 rings or 3 sectors would enclose no volume.
    rings = std::max(2, rings);
    sectors = std::max(3, sectors);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    for (int r = 0; r <= rings; ++r) {
        float theta = kPi * r / rings; // from the top
        // The last column repeats the first one's positions with u = 1 instead of 0; sharing them
        // would squeeze the whole texture backwards into the last sector. The defaults give 17 *
        // 25 = 425 vertices.
        for (int s = 0; s <= sectors; ++s) {
            float phi = 2 * kPi * s / sectors;
            Vector3 d{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            v.push_back(d * radius);
            n.push_back(d);
            uv.push_back({static_cast<float>(s) / sectors, 1.0f - static_cast<float>(r) / rings});
        }
    }
    const int row = sectors + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sectors; ++s) {
            int i = r * row + s;
            // At each pole one triangle of the pair has no area, because a whole row of vertices
            // sits on the same point there.
            tris.insert(tris.end(), {i, i + 1, i + row + 1, i, i + row + 1, i + row});
        }
    }
    finish(*mesh, std::move(v), std::move(n), std::move(uv), std::move(tris));
    return mesh;
}

} // namespace engine

// The divided box that dentable car panels are made of.
#include "content/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>

namespace {

using engine::Vector3;

TEST(Primitives, DividedBoxIsTheBoxAtFullSizeInSmallOutwardFacingCells) {
    struct Case {
        const char* name;
        Vector3 size;
        float cell;
        size_t vertices;
    };
    const Case cases[] = {
        // 5 x 2 x 2 cells of 0.4 m or less; a face of a x b cells has (a+1)(b+1) vertices.
        {"a car body", {1.8f, 0.6f, 0.7f}, 0.4f, 2 * (6 * 3 + 3 * 3 + 6 * 3)},
        {"no cell size: one cell a face", {1, 2, 3}, 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = content::dividedBoxMesh(c.size, c.cell);
        ASSERT_EQ(mesh->vertices().size(), c.vertices);
        const engine::Bounds b = mesh->bounds();
        EXPECT_NEAR(b.size().x, c.size.x, 1e-6f);
        EXPECT_NEAR(b.size().y, c.size.y, 1e-6f);
        EXPECT_NEAR(b.size().z, c.size.z, 1e-6f);

        // Every triangle is wound clockwise seen from outside: its face normal is the stored one.
        const std::vector<int> tris = mesh->triangles();
        ASSERT_EQ(tris.size() % 3, 0u);
        for (size_t t = 0; t < tris.size(); t += 3) {
            const Vector3 a = mesh->vertices()[tris[t]], p = mesh->vertices()[tris[t + 1]],
                          q = mesh->vertices()[tris[t + 2]];
            const Vector3 face = engine::normalized(engine::cross(p - a, q - a));
            EXPECT_GT(engine::dot(face, mesh->normals()[tris[t]]), 0.999f);
        }
        if (c.cell <= 0) continue;
        // Along each axis the grid lines lie no more than a cell apart.
        for (float Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
            std::set<float> lines;
            for (const Vector3& v : mesh->vertices()) lines.insert(v.*axis);
            for (auto it = std::next(lines.begin()); it != lines.end(); ++it)
                EXPECT_LE(*it - *std::prev(it), c.cell + 1e-5f);
        }
    }
}

} // namespace

/*
 * Builds body kit parts and wheel designs for one sample car and judges them by their meshes. The
 * fixture supplies the body's boxes and a full list of styles, the builders under test hang parts
 * below a scene object and return them, and the tests read vertex counts and bounds back from
 * those parts. Designs count as different when these figures differ, so no picture has to be
 * rendered or compared.
 */
#include "content/body_kit_models.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "content/primitives.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

class BodyKitModelsTest : public testsupport::EngineTest {
protected:
    // Centre and size of the body, then of the cabin. In height the body spans 0.65 ± 0.3, or 0.35
    // to 0.95, and the cabin 1.2 ± 0.25, or 0.95 to 1.45, so the cabin stands exactly on the body.
    const content::BodyShape shape{{0, 0.65f, 0}, {1.8f, 0.6f, 4.2f}, {0, 1.2f, -0.2f}, {1.5f, 0.5f, 2.0f}};
    // One list per category: the place in a list is the part's index, the value there is the style
    // it asks for.
    const content::KitStyles allStyles{
        {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}};
};

// Null when the part has no mesh filter or the filter holds no mesh, which is how a bare stock
// part shows. The pointer is borrowed from the filter.
const engine::Mesh* meshOf(const engine::ObjectRef& part) {
    const auto* filter = part->getComponent<engine::MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

TEST_F(BodyKitModelsTest, EveryDesignOfACategoryLooksDifferentAndSitsOnTheBody) {
    SceneObject& car = SceneObject::create("Car");
    const auto kit =
        content::addBodyKitParts(car, shape, allStyles, content::kitMaterials(content::solidMaterial({1, 0, 0, 1})));
    // Indexed by category number, so the order must match the lists in KitStyles and there must be
    // a name for each category.
    const char* groups[] = {"FrontBumpers", "RearBumpers", "SideSkirts", "Hoods", "Roofs", "Spoilers"};
    for (int c = 0; c < content::kBodyKitCategories; ++c) {
        SCOPED_TRACE(groups[c]);
        const auto& parts = kit[static_cast<size_t>(c)];
        ASSERT_EQ(parts.size(), 4u);
        // Vertex count together with the three bounds sizes, so two designs with equal counts
        // still differ if one is longer or taller.
        std::set<std::tuple<int, float, float, float>> looks;
        for (size_t p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(parts[p]->path(), "Car/" + std::string(groups[c]) + "/" + std::to_string(p));
            EXPECT_EQ(parts[p]->active(), p == 0) << "the stock part shows until a shop or loader chooses";
            const engine::Mesh* mesh = meshOf(parts[p]);
            const bool bare = p == 0 && (c == 4 || c == 5); // a stock roof or spoiler is no part at all
            if (bare) {
                EXPECT_EQ(mesh, nullptr);
                continue;
            }
            ASSERT_NE(mesh, nullptr);
            const engine::Bounds b = mesh->bounds();
            looks.insert({mesh->vertexCount(), b.size().x, b.size().y, b.size().z});
            // Within half a metre of the body and its cabin: a part that floats off is a typo.
            const Vector3 lo = shape.centre - shape.size * 0.5f - Vector3{0.5f, 0.5f, 0.5f};
            const Vector3 hi = shape.cabinCentre + shape.cabinSize * 0.5f + Vector3{0.5f, 0.6f, 0.5f};
            // With the sample shape the height limits are 0.65 - 0.3 - 0.5 = -0.15 and 1.2 + 0.25
            // + 0.6 = 2.05.
            EXPECT_GE(b.min().y, lo.y);
            EXPECT_LE(b.max().y, hi.y);
            EXPECT_GE(b.min().z, lo.z);
            // The front limit comes from the body, 2.1 + 0.5 = 2.6; the cabin ends at 0.8, so hi.z
            // would be 1.3 and refuse a front bumper.
            EXPECT_LE(b.max().z, shape.centre.z + shape.size.z * 0.5f + 0.5f);
            EXPECT_EQ(parts[p]->getComponent<engine::MeshRenderer>()->sharedMaterials.size(), 4u)
                << "paint, trim, carbon, chrome";
        }
        const bool bareStock = c == 4 || c == 5;
        EXPECT_EQ(looks.size(), bareStock ? 3u : 4u) << "no two designs share a shape";
    }
}

TEST_F(BodyKitModelsTest, AnEmptyListBuildsNoGroupAndAnUnknownStyleTheStockLook) {
    SceneObject& car = SceneObject::create("Car");
    content::KitStyles styles = allStyles;
    styles[4].clear();  // no roofs on this car
    styles[3] = {0, 7}; // a hood design that does not exist
    const auto kit = content::addBodyKitParts(car, shape, styles, content::kitMaterials(content::solidMaterial({})));
    EXPECT_TRUE(kit[4].empty());
    EXPECT_EQ(car.find("Roofs"), nullptr);
    ASSERT_EQ(kit[3].size(), 2u);
    // Part 1 asked for style 7 and must carry a mesh of the same name as part 0, which asked for
    // style 0. The part itself is still built, so indices keep matching the list.
    EXPECT_EQ(meshOf(kit[3][1])->name, meshOf(kit[3][0])->name);
}

TEST_F(BodyKitModelsTest, WheelDesignsDifferAndShowTheirFaceOutOfTheCar) {
    SceneObject& wheel = SceneObject::create("Wheel");
    const int designs[] = {0, 1, 2, 3};
    for (float outward : {-1.0f, 1.0f}) {
        SCOPED_TRACE(outward);
        const auto list = content::addWheelDesigns(wheel, 0.35f, 0.25f, outward, designs);
        ASSERT_EQ(list.size(), 4u);
        std::set<int> vertexCounts;
        for (size_t d = 0; d < list.size(); ++d) {
            EXPECT_EQ(list[d]->active(), d == 0);
            const engine::Mesh* mesh = meshOf(list[d]);
            ASSERT_NE(mesh, nullptr);
            vertexCounts.insert(mesh->vertexCount());
            const engine::Bounds b = mesh->bounds();
            // Twice the radius passed in, 2 x 0.35.
            EXPECT_NEAR(b.size().y, 0.7f, 1e-3f) << "the tyre sets the wheel's size";
            // The rim stands proud of the tyre on the outer side only.
            const float proud = outward > 0 ? b.max().x : -b.min().x;
            // The outer side is +x or -x by the sign of outward, so both figures are turned into
            // distances from the wheel's middle. Half the 0.25 width is 0.125: the hidden side
            // must end there, the outer side more than 3 mm beyond.
            const float hidden = outward > 0 ? -b.min().x : b.max().x;
            EXPECT_GT(proud, 0.125f + 0.003f);
            EXPECT_NEAR(hidden, 0.125f, 1e-4f);
        }
        EXPECT_EQ(vertexCounts.size(), 4u);
    }
}

} // namespace

/*
 * Checks that resetting an array clears the references in place, leaving the container's length
 * and the scene objects they pointed at alone.
 */
#include "suspension/array_extensions.h"

#include <array>
#include <vector>

#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using ArrayExtensions = SuspensionTest;

TEST_F(ArrayExtensions, ResetArrayEmptiesEveryReferenceAndKeepsTheLength) {
    SceneObject& a = SceneObject::create("A");
    SceneObject& b = SceneObject::create("B");
    // The empty slot in the middle shows that a reference which is already null is accepted, and
    // the second container that a fixed-size array of another reference type works too.
    std::vector<ObjectRef> objects{&a, nullptr, &b};
    std::array<Ref<Transform>, 2> transforms{&a.transform(), &b.transform()};
    suspension::ArrayExtensions::ResetArray(objects);
    suspension::ArrayExtensions::ResetArray(transforms);
    ASSERT_EQ(objects.size(), 3u);
    for (const ObjectRef& r : objects) EXPECT_FALSE(r);
    for (const Ref<Transform>& r : transforms) EXPECT_FALSE(r);
    EXPECT_TRUE(findObject("A")) << "the objects themselves stay";
}

} // namespace
} // namespace suspensiontest

/*
 * Runs fifteen one-component setters through a single table-driven test. Each row pairs a setter
 * with the getter of the property it should change; the loop builds a parent and a child, reads
 * the property, calls the setter, reads again and compares all three components. The first read
 * supplies the expected values of the other two components, so no world-space numbers are written
 * out by hand.
 */
#include "suspension/transform_extensions.h"

#include <functional>

#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

namespace ext = suspension::TransformExtensions;

using TransformExtensions = SuspensionTest;

// Each setter changes one component of its own property, leaves the other two and touches nothing
// else; under a moved, turned and scaled parent, world and local values differ, so a setter wired to
// the wrong property shows.
TEST_F(TransformExtensions, EachSetterReplacesOneComponentOfItsProperty) {
    using Setter = void (*)(Transform&, float);
    using Getter = std::function<Vector3(const Transform&)>;
    const Getter position = [](const Transform& t) { return t.position(); };
    const Getter local = [](const Transform& t) { return t.localPosition(); };
    const Getter euler = [](const Transform& t) { return t.eulerAngles(); };
    const Getter localEuler = [](const Transform& t) { return t.localEulerAngles(); };
    const Getter localScale = [](const Transform& t) { return t.localScale(); };
    struct Case {
        const char* name;
        Setter set;
        Getter get;
        int component;
        float value;
    };
    // The values differ from what the child starts with, so a setter that does nothing fails too.
    // An Euler y of 200 must read back as 200, not as -160.
    const Case cases[] = {
        {"SetPosX", ext::SetPosX, position, 0, 4.5f},
        {"SetPosY", ext::SetPosY, position, 1, -2.0f},
        {"SetPosZ", ext::SetPosZ, position, 2, 0.25f},
        {"SetLocalX", ext::SetLocalX, local, 0, 4.5f},
        {"SetLocalY", ext::SetLocalY, local, 1, -2.0f},
        {"SetLocalZ", ext::SetLocalZ, local, 2, 0.25f},
        {"SetEulerX", ext::SetEulerX, euler, 0, 15.0f},
        {"SetEulerY", ext::SetEulerY, euler, 1, 200.0f},
        {"SetEulerZ", ext::SetEulerZ, euler, 2, 75.0f},
        {"SetLocalEulerX", ext::SetLocalEulerX, localEuler, 0, 15.0f},
        {"SetLocalEulerY", ext::SetLocalEulerY, localEuler, 1, 200.0f},
        {"SetLocalEulerZ", ext::SetLocalEulerZ, localEuler, 2, 75.0f},
        {"SetLocalScaleX", ext::SetLocalScaleX, localScale, 0, 3.0f},
        {"SetLocalScaleY", ext::SetLocalScaleY, localScale, 1, 0.5f},
        {"SetLocalScaleZ", ext::SetLocalScaleZ, localScale, 2, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each row keeps one setter's change out of the next row.
        SceneObject& parent = SceneObject::create("Parent");
        parent.transform().setPosition({1, 2, 3});
        parent.transform().setRotation(Quaternion::fromEuler(0, 90, 0));
        parent.transform().setLocalScale({2, 2, 2});
        Transform& t = SceneObject::create("Piece", &parent).transform();
        // Under this parent, local (1, 1, 1) doubles to (2, 2, 2), turns to (2, 2, -2) and lands
        // at world (3, 4, 1).
        t.setLocalPosition({1, 1, 1});
        t.setLocalEulerAngles({10, 20, 30});
        t.setLocalScale({1, 2, 3});

        const Vector3 before = c.get(t);
        c.set(t, c.value);
        const Vector3 after = c.get(t);
        const float b[3] = {before.x, before.y, before.z}, a[3] = {after.x, after.y, after.z};
        // For SetPosX the expected vector is (4.5, 4, 1). The tolerance absorbs rounding in the
        // conversions through the parent and between angles and quaternions.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], k == c.component ? c.value : b[k], 2e-3f) << "component " << k;
    }
}

} // namespace
} // namespace suspensiontest

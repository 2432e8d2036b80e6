// The child list: a first child that leaves is stepped past instead of erased (Transform::
// removeChild), so every way of reading the list must agree on which children are left, in order.
#include <gtest/gtest.h>

#include <string>

#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

using TransformTest = SceneTest;

// Reads the list by iterating over children(). This is the order the other ways of reading are
// compared with.
std::vector<std::string> childNames(const Transform& t) {
    std::vector<std::string> names;
    for (Transform* child : t.children()) names.push_back(child->object().name());
    return names;
}

// children(), childCount(), child(i), siblingIndex() and find() describe the same list.
void expectConsistent(const Transform& parent) {
    const std::vector<std::string> names = childNames(parent);
    // The count is asserted first because the loop indexes names by it. A failed ASSERT leaves
    // only this helper, and the caller goes on with its next case.
    ASSERT_EQ(parent.childCount(), static_cast<int>(names.size()));
    for (int i = 0; i < parent.childCount(); ++i) {
        Transform* child = parent.child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->object().name(), names[static_cast<size_t>(i)]);
        EXPECT_EQ(child->siblingIndex(), i);
        EXPECT_EQ(child->parent(), &parent);
        // Looking up by name gives the right child only while sibling names are distinct, which
        // the cases below keep to.
        EXPECT_EQ(parent.find(names[static_cast<size_t>(i)]), child);
    }
    // One past the last child reads as null, also when children have left from the front.
    EXPECT_EQ(parent.child(parent.childCount()), nullptr);
}

// Each case starts from six children, c0 to c5, changes the list in one way and names the children
// that must be left, in order.
TEST_F(TransformTest, ChildListStaysInOrderAsChildrenLeaveAndJoin) {
    struct Case {
        const char* name;
        void (*change)(SceneObject& parent, std::vector<SceneObject*>& c); // c[0..5], in order
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"the first leaves", [](SceneObject&, std::vector<SceneObject*>& c) { c[0]->transform().setParent(nullptr); },
         {"c1", "c2", "c3", "c4", "c5"}},
        {"the first two leave, then one joins",
         [](SceneObject& p, std::vector<SceneObject*>& c) {
             c[0]->transform().setParent(nullptr);
             c[1]->transform().setParent(nullptr);
             SceneObject::create("x", &p);
         },
         {"c2", "c3", "c4", "c5", "x"}},
        {"the first leaves, then one in the middle",
         [](SceneObject&, std::vector<SceneObject*>& c) {
             c[0]->transform().setParent(nullptr);
             // c keeps the six as they were created, so c[3] is still "c3" even though it now sits
             // at index 2.
             c[3]->transform().setParent(nullptr);
         },
         {"c1", "c2", "c4", "c5"}},
        {"the first leaves, then the last moves to the front",
         [](SceneObject&, std::vector<SceneObject*>& c) {
             c[0]->transform().setParent(nullptr);
             // Index 0 means in front of c1, the first child still there, not the place c0 left
             // behind.
             c[5]->transform().setSiblingIndex(0);
         },
         {"c5", "c1", "c2", "c3", "c4"}},
        {"the first leaves and joins again at the end",
         [](SceneObject& p, std::vector<SceneObject*>& c) {
             c[0]->transform().setParent(nullptr);
             // Joining again counts as joining anew, so c0 goes behind c5 and doesn't get its old
             // place back.
             c[0]->transform().setParent(&p.transform());
         },
         {"c1", "c2", "c3", "c4", "c5", "c0"}},
        {"the first four are destroyed, front to back",
         [](SceneObject&, std::vector<SceneObject*>& c) {
             // Each one destroyed is the first child at that moment, so the list is stepped
             // forward four times in a row.
             for (int i = 0; i < 4; ++i) destroyNow(*c[static_cast<size_t>(i)]);
         },
         {"c4", "c5"}},
        {"all leave, then two join",
         [](SceneObject& p, std::vector<SceneObject*>& c) {
             // Loops over the test's own vector, which doesn't change as the children leave the
             // parent.
             for (SceneObject* o : c) o->transform().setParent(nullptr);
             SceneObject::create("y", &p);
             SceneObject::create("z", &p);
         },
         {"y", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty scene, so nothing of the previous "P" remains.
        detail::resetEngine();
        SceneObject& parent = SceneObject::create("P");
        std::vector<SceneObject*> children;
        for (int i = 0; i < 6; ++i) children.push_back(&SceneObject::create("c" + std::to_string(i), &parent));
        c.change(parent, children);
        EXPECT_EQ(childNames(parent.transform()), c.left);
        expectConsistent(parent.transform());
    }
}

} // namespace

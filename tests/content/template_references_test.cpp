// Every template the game registers, copied: no reference of a copy may still point into the
// template it came from (the copy would steer the template, or show its data, instead of its own).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/scenes/register_scenes.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

void collectIds(const SceneObject& o, std::set<ObjectId>& ids) {
    ids.insert(o.id());
    for (const auto& c : o.components()) ids.insert(c->id());
    for (const Transform* child : o.transform().children()) collectIds(child->object(), ids);
}

struct StrayReferences final : FieldVisitor {
    const std::set<ObjectId>* original = nullptr;
    std::string where;
    std::vector<std::string> found;
    void visit(std::string_view name, FieldRef field) override {
        field.forEachReference([&](ObjectId& target) {
            if (original->contains(target)) found.push_back(where + "." + std::string(name));
        });
    }
};

void checkCopy(const SceneObject& copy, StrayReferences& check) {
    for (const auto& c : copy.components()) {
        check.where = copy.path() + " " + std::string(c->typeName());
        c->fields(check);
    }
    for (const Transform* child : copy.transform().children()) checkCopy(child->object(), check);
}

using TemplateReferences = testsupport::EngineTest;

TEST_F(TemplateReferences, NoCopyOfARegisteredTemplatePointsBackIntoIt) {
    content::registerScenes();
    const std::vector<std::string> names = templateNames();
    ASSERT_FALSE(names.empty()) << "the game registers its cars as templates";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SceneObject* original = findTemplate(name);
        ASSERT_NE(original, nullptr);
        std::set<ObjectId> originalIds;
        collectIds(*original, originalIds);

        SceneObject& copy = instantiate(*original, Vector3{0, 1, 0}, Quaternion{});
        StrayReferences check;
        check.original = &originalIds;
        checkCopy(copy, check);
        EXPECT_TRUE(check.found.empty()) << "still pointing into the template: "
                                         << ::testing::PrintToString(check.found);
        frames(1); // the copy starts as a spawned car would
    }
    EXPECT_TRUE(logLines.empty()) << ::testing::PrintToString(logLines);
}

} // namespace

// Finding by type through the per-type lists: the rules the old scan of every component kept
// (creation order, inactive objects, destroyed components, templates) and the walk's own rules
// for what callbacks create and destroy while it runs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A base with several concrete types below it, as Collider has; Plain stands for everything else.
struct Shape : Component {
    std::string label;
};
// Each concrete type carries its own ENGINE_COMPONENT. Shape has none and is only ever reached as
// a base.
struct Box final : Shape {
    ENGINE_COMPONENT(Box)
};
struct Ball : Shape {
    ENGINE_COMPONENT(Ball)
};
// Makes Ball both a concrete type and a base, so a query for Ball has to gather components of two
// types.
struct RoundBall final : Ball {
    ENGINE_COMPONENT(RoundBall)
};
struct Plain final : Shape {
    ENGINE_COMPONENT(Plain)
};
// The one component here that is no Shape, which shows that base type queries leave strangers out.
struct Other final : Component {
    ENGINE_COMPONENT(Other)
};

// The object gets the same name as the label, so a test can find it again with findObject(). The
// label is set after addComponent, so it is not there yet while the component is being created.
template <class T>
T& add(const char* label, SceneObject* parent = nullptr) {
    T& t = SceneObject::create(label, parent).addComponent<T>();
    t.label = label;
    return t;
}

template <class T>
std::vector<std::string> labelsOf(bool includeInactive = false) {
    std::vector<std::string> labels;
    for (T* t : findObjectsOfType<T>(includeInactive)) labels.push_back(t->label);
    return labels;
}

// What finding by type answered before the lists: every component in creation order, cast.
template <class T>
std::vector<Component*> scanned(bool includeInactive) {
    std::vector<Component*> found;
    // This cast over every component is the reference answer, so it must not go through the lookup
    // by type that it is compared with.
    for (Component* c : allComponents(includeInactive))
        if (dynamic_cast<T*>(c)) found.push_back(c);
    return found;
}

// Goes through the walk itself, with a callback that returns nothing and so never stops it. Both
// this and scanned() return Component pointers, so comparing them checks identity and order at
// once.
template <class T>
std::vector<Component*> listed(bool includeInactive) {
    std::vector<Component*> found;
    forEachObjectOfType<T>([&](T& t) { found.push_back(&t); }, includeInactive);
    return found;
}

using ComponentListsTest = SceneTest;

// ---- Order and base types ----

TEST_F(ComponentListsTest, BaseTypeQueriesMergeEveryDerivedTypeInCreationOrder) {
    // The types are interleaved on purpose. Answering one type after another would put box2
    // straight after box1, while creation order puts ball1 and round1 between them.
    add<Box>("box1");
    add<Ball>("ball1");
    add<RoundBall>("round1");
    SceneObject::create("o").addComponent<Other>();
    add<Box>("box2");
    add<Plain>("plain");
    add<Ball>("ball2");

    EXPECT_THAT(labelsOf<Shape>(), ElementsAre("box1", "ball1", "round1", "box2", "plain", "ball2"));
    EXPECT_THAT(labelsOf<Ball>(), ElementsAre("ball1", "round1", "ball2")) << "a derived type counts as its base";
    EXPECT_THAT(labelsOf<RoundBall>(), ElementsAre("round1"));
    EXPECT_THAT(labelsOf<Box>(), ElementsAre("box1", "box2"));
    // Six shapes and one Other make seven. The Transforms of the seven objects are not counted.
    EXPECT_EQ(findObjectsOfType<Component>().size(), 7u) << "Transforms were never found by type";
    EXPECT_EQ(findObjectOfType<Ball>()->label, "ball1");
    EXPECT_EQ(findObjectOfType<Other>(), findObject("o")->getComponent<Other>());
}

// Queries and lists live as long as the program, so these two use types of their own: a type
// another test already met would not show what happens the first time.
TEST_F(ComponentListsTest, QueryMadeBeforeItsTypesExistFindsThemLater) {
    struct Linkage : Shape {};
    struct Gear final : Linkage {
        ENGINE_COMPONENT(Gear)
    };
    struct Spring final : Linkage {
        ENGINE_COMPONENT(Spring)
    };
    // Both queries run before any Gear or Spring exists. Their empty answers must not be
    // remembered as final: the types that turn up below still have to be matched against them.
    EXPECT_EQ(findObjectOfType<Linkage>(), nullptr);
    EXPECT_EQ(findObjectOfType<Gear>(), nullptr);
    add<Gear>("gear");
    add<Spring>("spring");
    add<Box>("box");
    EXPECT_THAT(labelsOf<Linkage>(), ElementsAre("gear", "spring"));
    EXPECT_THAT(labelsOf<Gear>(), ElementsAre("gear"));
}

TEST_F(ComponentListsTest, QueryMadeWhileATypesListIsEmptyTestsItOnTheNextOne) {
    // A list holding only destroyed entries has no component to test a new query on.
    struct Kind : Shape {};
    struct Hollow final : Kind {
        ENGINE_COMPONENT(Hollow)
    };
    struct Unrelated final : Component {
        ENGINE_COMPONENT(Unrelated)
    };
    // Creates and destroys one component of each type, so both types are known but have no live
    // component when the queries below are first made. The match can be decided only when the next
    // component arrives, and it must come out yes for Hollow and no for Unrelated.
    destroyNow(add<Hollow>("gone"));
    destroyNow(SceneObject::create().addComponent<Unrelated>());
    EXPECT_EQ(findObjectOfType<Kind>(), nullptr);
    EXPECT_EQ(findObjectOfType<Hollow>(), nullptr);
    add<Hollow>("hollow");
    SceneObject::create().addComponent<Unrelated>();
    EXPECT_THAT(labelsOf<Kind>(), ElementsAre("hollow"));
    EXPECT_THAT(labelsOf<Hollow>(), ElementsAre("hollow"));
    EXPECT_THAT(labelsOf<Shape>(), ElementsAre("hollow")) << "Unrelated is no Shape";
}

TEST_F(ComponentListsTest, WalkStopsWhenTheCallbackSaysSo) {
    add<Box>("a");
    add<Ball>("b");
    add<Box>("c");
    std::vector<std::string> seen;
    forEachObjectOfType<Shape>([&](Shape& s) {
        seen.push_back(s.label);
        // Returning false ends the walk after the current component, so "b" is still recorded and
        // "c" is never visited.
        return s.label != "b";
    });
    EXPECT_THAT(seen, ElementsAre("a", "b"));
}

// ---- Which components count ----

TEST_F(ComponentListsTest, InactiveObjectsOnlyWithIncludeInactiveAndDisabledComponentsAlways) {
    struct Case {
        const char* name;
        // Gets the parent, the object that owns the box and the box itself, so each row changes
        // one level only.
        void (*setUp)(SceneObject& parent, SceneObject& own, Shape& shape);
        bool foundActiveOnly;
    };
    // A search looks at whether the object is active in the hierarchy, not at whether the
    // component is enabled, so the disabled row is still found. With includeInactive every row
    // finds the box, which the last check in the loop asserts.
    const Case cases[] = {
        {"active", [](SceneObject&, SceneObject&, Shape&) {}, true},
        {"component disabled", [](SceneObject&, SceneObject&, Shape& s) { s.setEnabled(false); }, true},
        {"object inactive", [](SceneObject&, SceneObject& o, Shape&) { o.setActive(false); }, false},
        {"parent inactive", [](SceneObject& p, SceneObject&, Shape&) { p.setActive(false); }, false},
        {"parent inactive, then active again",
         [](SceneObject& p, SceneObject&, Shape&) {
             p.setActive(false);
             p.setActive(true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the scene so that each row counts only its own box. References from the previous
        // row are dead after this.
        detail::resetEngine();
        SceneObject& parent = SceneObject::create("Parent");
        Box& box = add<Box>("box", &parent);
        c.setUp(parent, box.object(), box);
        EXPECT_EQ(findObjectsOfType<Box>().size(), c.foundActiveOnly ? 1u : 0u);
        EXPECT_EQ(findObjectOfType<Shape>(), c.foundActiveOnly ? &box : nullptr);
        EXPECT_THAT(labelsOf<Shape>(true), ElementsAre("box"));
    }
}

TEST_F(ComponentListsTest, TemplatesAreNeverFoundButTheirCopiesAre) {
    SceneObject& tmpl = SceneObject::createTemplate("Car");
    tmpl.addComponent<Box>().label = "template";
    // A child of a template belongs to the template too, so this Ball must stay hidden just as the
    // Box on the root does.
    SceneObject::create("Wheel", &tmpl).addComponent<Ball>().label = "template wheel";
    EXPECT_THAT(labelsOf<Shape>(true), IsEmpty());

    add<Box>("before");
    // The copies take their place in creation order at this moment, between "before" and "after",
    // although the template they come from is older than both.
    SceneObject& copy = instantiate(tmpl);
    add<Box>("after");
    EXPECT_THAT(labelsOf<Shape>(true), ElementsAre("before", "template", "template wheel", "after"));
    destroyNow(copy);
    EXPECT_THAT(labelsOf<Shape>(true), ElementsAre("before", "after"));
    EXPECT_EQ(tmpl.getComponent<Box>()->label, "template") << "the template keeps its own";
}

TEST_F(ComponentListsTest, DestroyedComponentsAreGoneWhenTheDestroyTakesEffect) {
    Box& deferred = add<Box>("deferred");
    Box& now = add<Box>("now");
    SceneObject& parent = SceneObject::create("Parent");
    add<Ball>("child", &parent);
    Box& kept = add<Box>("kept");

    destroy(deferred);
    destroyNow(now);
    // Destroying the parent takes its child's Ball along, which is why "child" is missing from the
    // result below.
    destroyNow(parent);
    EXPECT_THAT(labelsOf<Shape>(), ElementsAre("deferred", "kept")) << "destroy() waits for the end of the frame";
    frames(1);
    EXPECT_THAT(labelsOf<Shape>(), ElementsAre("kept"));

    // After the end of the frame squeezed the lists, each entry must still know its own place.
    add<Box>("late");
    // The boxes were "deferred", "now" and "kept". Once the first two are squeezed out, "kept"
    // moves from third to first and "late" follows it. Removing by the old place would miss "kept"
    // or hit another entry.
    destroyNow(kept);
    EXPECT_THAT(labelsOf<Box>(), ElementsAre("late"));
}

TEST_F(ComponentListsTest, DestroyedDuringItsOwnOnDestroyIsNotFound) {
    // Runs a query from inside its own onDestroy, when the object still exists as C++ but must no
    // longer be found. The pointer seen has to be set before the destroy, because onDestroy writes
    // through it.
    struct Watcher final : Shape {
        ENGINE_COMPONENT(Watcher)
        std::vector<std::string>* seen = nullptr;
        void onDestroy() override { *seen = labelsOf<Shape>(); }
    };
    std::vector<std::string> seen;
    add<Box>("box");
    Watcher& w = add<Watcher>("watcher");
    w.seen = &seen;
    destroyNow(w.object());
    EXPECT_THAT(seen, ElementsAre("box"));
}

// ---- Changes while a walk runs ----

TEST_F(ComponentListsTest, ComponentsCreatedDuringAWalkWaitForTheNextOne) {
    add<Box>("a");
    add<Ball>("b");
    std::vector<std::string> seen;
    int created = 0;
    forEachObjectOfType<Shape>([&](Shape& s) {
        seen.push_back(s.label);
        // Enough to move every list's storage, and a concrete type the walk never saw.
        for (int i = 0; i < 64; ++i) add<Box>(("new box " + std::to_string(created++)).c_str());
        struct Newcomer final : Shape {
            ENGINE_COMPONENT(Newcomer)
        };
        add<Newcomer>("newcomer");
    });
    // Every visit adds 65 more shapes, so a walk that also took in new components would never end.
    EXPECT_THAT(seen, ElementsAre("a", "b"));
    // The two original shapes, plus 64 boxes and one Newcomer for each of the two visits: 132 in
    // all.
    EXPECT_EQ(findObjectsOfType<Shape>().size(), 2u + 2 * 65);
    EXPECT_EQ(labelsOf<Shape>()[2], "new box 0") << "creation order across the walk";
}

TEST_F(ComponentListsTest, ComponentsDestroyedDuringAWalkAreSkipped) {
    struct Case {
        const char* name;
        const char* doomed; // destroyed (destroyNow) while "b" is being visited
        std::vector<std::string> seen;
    };
    // "a", "b" and "d" are boxes and "c" is a ball, so the rows cover entries before, at and after
    // the walk's place, in the same type and in another. Removing "a" must not shift the walk past
    // "c" or "d", and a "c" already lined up as next must be dropped.
    const Case cases[] = {
        {"itself", "b", {"a", "b", "c", "d"}},
        {"one already seen", "a", {"a", "b", "c", "d"}},
        {"the next one, of another type", "c", {"a", "b", "d"}},
        {"the one after next, same type", "d", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        add<Box>("a");
        add<Box>("b");
        add<Ball>("c");
        add<Box>("d");
        std::vector<std::string> seen;
        forEachObjectOfType<Shape>([&](Shape& s) {
            seen.push_back(s.label);
            // Destroys the whole object, found by name. In the "itself" row s is dead after this,
            // so nothing may read it afterwards.
            if (s.label == "b") destroyNow(findObject(c.doomed)->getComponent<Shape>()->object());
        });
        EXPECT_EQ(seen, c.seen);
    }
}

TEST_F(ComponentListsTest, SceneChangeDuringAWalkEndsItOnTheOldScene) {
    SceneRegistry::add("Old", [] {
        add<Box>("old 1");
        add<Ball>("old 2");
        add<Box>("old 3");
    });
    SceneRegistry::add("New", [] {
        add<Ball>("new 1");
        add<Box>("new 2");
    });
    ASSERT_TRUE(Scenes::loadNow("Old"));
    std::vector<std::string> seen;
    forEachObjectOfType<Shape>([&](Shape& s) {
        seen.push_back(s.label);
        // Loads only on the first visit, so a walk that wrongly went on would show up in seen
        // instead of loading again. The label is copied before this line because the load destroys
        // the component s refers to.
        if (seen.size() == 1) Scenes::loadNow("New");
    });
    // Neither the rest of the old scene, now destroyed, nor the new scene's shapes, created during
    // the walk, may be visited.
    EXPECT_THAT(seen, ElementsAre("old 1"));
    EXPECT_THAT(labelsOf<Shape>(), ElementsAre("new 1", "new 2"));
    // Lets a frame end after the change and then destroys one component, which shows that the new
    // entries can still be removed correctly and that the walk cut short left nothing behind.
    frames(1);
    destroyNow(*findObjectOfType<Ball>());
    EXPECT_THAT(labelsOf<Shape>(), ElementsAre("new 2"));
}

TEST_F(ComponentListsTest, ResetDuringAWalkEndsIt) {
    add<Box>("a");
    add<Box>("b");
    std::vector<std::string> seen;
    forEachObjectOfType<Box>([&](Box& b) {
        seen.push_back(b.label);
        // Only the first visit resets. If the walk wrongly went on, this return would keep it from
        // resetting again, and the extra label would fail the check.
        if (seen.size() > 1) return;
        detail::resetEngine();
        // The second lands where "b" was counted: the walk must not take it for "b".
        add<Box>("after reset 1");
        add<Box>("after reset 2");
    });
    EXPECT_THAT(seen, ElementsAre("a"));
    EXPECT_THAT(labelsOf<Box>(), ElementsAre("after reset 1", "after reset 2"));
}

TEST_F(ComponentListsTest, NestedWalksEachKeepTheirPlace) {
    add<Box>("a");
    add<Ball>("b");
    std::vector<std::string> pairs;
    forEachObjectOfType<Shape>([&](Shape& outer) {
        forEachObjectOfType<Shape>([&](Shape& inner) { pairs.push_back(outer.label + inner.label); });
        // Destroyed after the inner walk is done but while the outer one still stands on it. The
        // outer walk must go on to "b", whose inner walk no longer sees "a": hence "aa", "ab",
        // "bb".
        if (outer.label == "a") destroyNow(outer.object());
    });
    EXPECT_THAT(pairs, ElementsAre("aa", "ab", "bb"));
}

// ---- Scene changes and reset ----

TEST_F(ComponentListsTest, SceneLoadsKeepKeptObjectsInTheirOrder) {
    SceneRegistry::add("One", [] { add<Ball>("one"); });
    SceneRegistry::add("Two", [] { add<Ball>("two"); });
    ASSERT_TRUE(Scenes::loadNow("One"));
    // Created after "one" and before "two". The kept object must hold that place when the load
    // removes "one", so it comes first in the result.
    Box& music = add<Box>("kept");
    Scenes::keepAcrossLoads(music.object());
    ASSERT_TRUE(Scenes::load("Two"));
    // load() only asks for the change, unlike loadNow(), and the frame carries it out.
    frames(1);
    EXPECT_THAT(labelsOf<Shape>(), ElementsAre("kept", "two"));
    detail::resetEngine();
    EXPECT_THAT(labelsOf<Shape>(true), IsEmpty());
    // Ball was queried before the reset through other components. A RoundBall must still count as
    // a Ball afterwards.
    add<RoundBall>("fresh");
    EXPECT_THAT(labelsOf<Ball>(), ElementsAre("fresh")) << "cached queries stay right through a reset";
}

// The lists must answer exactly as the old scan over every component did, whatever a game does in
// between: a seeded run of adds, destroys, activity changes, copies and frames, checked after each.
TEST_F(ComponentListsTest, AnswersAsTheScanOfEveryComponentThroughARandomRun) {
    // The fixed seed makes each run the same, so a failing step number from the trace can be
    // reached again.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1. n must not be zero, which is why someObject() tests for an empty list
    // first.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    SceneObject& tmpl = SceneObject::createTemplate("Tmpl");
    tmpl.addComponent<Ball>();
    SceneObject::create("Child", &tmpl).addComponent<Box>();
    // Holds references that turn false when their object dies, since one step may destroy objects
    // that later steps would otherwise pick.
    std::vector<ObjectRef> objects;
    auto someObject = [&]() -> SceneObject* {
        if (objects.empty()) return nullptr;
        return objects[pick(objects.size())].get();
    };
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        switch (pick(10)) {
        case 0:
        case 1:
        case 2: {
            // About half of the objects are made under an existing one, so later destroys and
            // activity changes reach whole subtrees. Without a parent, or while the list is empty,
            // the object becomes a root.
            SceneObject& o = SceneObject::create("O", pick(2) ? someObject() : nullptr);
            objects.push_back(o);
            switch (pick(5)) {
            case 0: o.addComponent<Box>(); break;
            case 1: o.addComponent<Ball>(); break;
            case 2: o.addComponent<RoundBall>(); break;
            case 3: o.addComponent<Plain>(); break;
            default: o.addComponent<Other>(); break;
            }
            break;
        }
        case 3:
            if (SceneObject* o = someObject()) o->addComponent<Box>();
            break;
        case 4:
            if (SceneObject* o = someObject()) destroyNow(*o);
            break;
        case 5:
            // The object stays in the list and can be picked again until a frame ends, so later
            // steps also act on objects that are waiting to be destroyed.
            if (SceneObject* o = someObject()) destroy(*o);
            break;
        case 6:
            // Removes the component alone and leaves its object behind, possibly with other
            // components or none.
            if (SceneObject* o = someObject())
                if (auto* s = o->getComponent<Shape>()) destroyNow(*s);
            break;
        case 7:
            if (SceneObject* o = someObject()) o->setActive(!o->active());
            break;
        // Each copy brings a Ball and a child with a Box, but only the root joins the list. The
        // template itself is never in it, so its two components must stay out of every answer.
        case 8: objects.push_back(instantiate(tmpl, pick(2) ? someObject() : nullptr)); break;
        default: frames(1); break;
        }
        // Destroying one object also kills its children, so several references can go dead in a
        // single step.
        std::erase_if(objects, [](const ObjectRef& r) { return !r; });
        // Four queries, each with and without inactive objects, after each of 1500 steps: 12000
        // comparisons. ASSERT stops at the first difference, because every later step would build
        // on the same broken state.
        for (bool includeInactive : {false, true}) {
            ASSERT_EQ(listed<Shape>(includeInactive), scanned<Shape>(includeInactive));
            ASSERT_EQ(listed<Ball>(includeInactive), scanned<Ball>(includeInactive));
            ASSERT_EQ(listed<Box>(includeInactive), scanned<Box>(includeInactive));
            ASSERT_EQ(listed<Component>(includeInactive), scanned<Component>(includeInactive));
        }
    }
}

} // namespace

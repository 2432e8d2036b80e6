/*
 * Checks what game code can rely on from scene objects: handles that empty on destruction,
 * template copies with remapped references, lookup, operations called by name, scene loading, and
 * fields reached by text path. The tests build a small hierarchy, act on it or step whole frames,
 * then compare handles and lookups with what was built. Callback order is read from the journal
 * the Recorder components share, and a take() before the act drops the entries of the setup.
 * Deferred work such as destroy() and Scenes::load() shows only after frames() has run. The value
 * text tests at the end need no engine.
 */
#include <gtest/gtest.h>

#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;

namespace {

using ObjectTest = SceneTest;

// Holds references inside and outside its own hierarchy.
struct Linker : Component {
    ENGINE_COMPONENT(Linker)
    ENGINE_FIELD(ObjectRef, wheel);           // a child of the template
    ENGINE_FIELD(Ref<Recorder>, recorder);    // a component on the template's child
    ENGINE_FIELD(ObjectRef, outside);         // an object outside the template
    ENGINE_FIELD(std::vector<ObjectRef>, parts);
};

// Holds a handle that was left out of reflection, as a field forgotten in a hand-kept list once was.
struct HiddenLinker : Component {
    ENGINE_COMPONENT(HiddenLinker)
    ENGINE_FIELD(ObjectRef, shown);
    // A plain member instead of an ENGINE_FIELD, so instantiate() copies it without being able to
    // remap it.
    ObjectRef hidden;
};

// Covers both kinds of handle at once: destroying the object must empty the handle to its
// component as well.
TEST_F(ObjectTest, HandlesReadEmptyOnceTheTargetIsDestroyed) {
    SceneObject& o = SceneObject::create("Doomed");
    auto& r = o.addComponent<Recorder>();
    ObjectRef objectRef = o;
    Ref<Recorder> componentRef = r;
    destroy(o);
    EXPECT_TRUE(objectRef) << "destroy() waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(componentRef.get(), nullptr);

    // A new object in the freed slot is not the old one.
    SceneObject& fresh = SceneObject::create("Fresh");
    EXPECT_FALSE(objectRef);
    // The emptied handle keeps its id, which is what lets it be told apart from a handle to the
    // new object.
    EXPECT_NE(ObjectRef(fresh).id(), objectRef.id());
}

// Only the child carries a Recorder, so the journal shows that destroying the parent reached it,
// and in which order.
TEST_F(ObjectTest, DestroyNowTakesChildrenAndCallsDisableThenDestroy) {
    SceneObject& parent = SceneObject::create("P");
    SceneObject& child = SceneObject::create("C", &parent);
    child.addComponent<Recorder>().label = "child";
    ObjectRef childRef = child;
    // Drops the entries from adding the component, leaving only those of the destroy.
    take();
    destroyNow(parent);
    EXPECT_FALSE(childRef);
    EXPECT_THAT(take(), ElementsAre("child.disable", "child.destroy"));
    EXPECT_TRUE(rootObjects().empty());
}

TEST_F(ObjectTest, DestroyingAComponentLeavesTheObject) {
    SceneObject& o = SceneObject::create("O");
    auto& r = o.addComponent<Recorder>();
    destroyNow(r);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    // The same address comes back, so the object was neither destroyed nor replaced along with its
    // component.
    EXPECT_EQ(findObject("O"), &o);
}

// A reference to something inside the template must point at the matching part of the copy, and
// one to something outside must stay as it is. The test does this for an object handle, a
// component handle and a list.
TEST_F(ObjectTest, InstantiateRemapsReferencesIntoTheCopy) {
    SceneObject& outside = SceneObject::create("Ground");
    SceneObject& tmpl = SceneObject::createTemplate("Car");
    SceneObject& wheel = SceneObject::create("Wheel", &tmpl);
    wheel.transform().setLocalPosition({1, 0, 2});
    auto& rec = wheel.addComponent<Recorder>();
    rec.label = "wheel";
    auto& link = tmpl.addComponent<Linker>();
    link.wheel = wheel;
    link.recorder = rec;
    link.outside = outside;
    // One inner and one outer target in the same list, so each element has to be judged by itself.
    link.parts = {wheel, outside};
    EXPECT_TRUE(take().empty()) << "templates get no callbacks";
    EXPECT_EQ(findObject("Car"), nullptr) << "templates are not in the scene";

    SceneObject& copy = instantiate(tmpl, {10, 0, 0}, Quaternion::fromEuler(0, 90, 0));
    auto* copyLink = copy.getComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    SceneObject* copyWheel = copy.find("Wheel");
    ASSERT_NE(copyWheel, nullptr);
    EXPECT_EQ(copyLink->wheel.get(), copyWheel);
    // The component handle has to land on the Recorder of the copied wheel, not merely on some
    // Recorder of the same type.
    EXPECT_EQ(copyLink->recorder.get(), copyWheel->getComponent<Recorder>());
    EXPECT_EQ(copyLink->outside.get(), &outside);
    EXPECT_EQ(copyLink->parts[0].get(), copyWheel);
    EXPECT_EQ(copyLink->parts[1].get(), &outside);
    EXPECT_EQ(link.wheel.get(), &wheel) << "the template keeps its own references";
    EXPECT_EQ(copyWheel->getComponent<Recorder>()->label, "wheel");
    // Local (1, 0, 2) turned 90 degrees about y lands at (2, 0, -1) from the root.
    Vector3 p = copyWheel->transform().position();
    // The root's position is added to the turned offset: 10 + 2 = 12 for x and 0 - 1 = -1 for z.
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, -1, 1e-4);
    // Exactly one pair of entries, from the copy. They already read "wheel", so the fields were
    // copied before the callbacks ran.
    EXPECT_THAT(take(), ElementsAre("wheel.create", "wheel.enable"));
}

using ObjectDeathTest = ObjectTest;

// A handle that reflection doesn't list can't be remapped, so the copy would silently refer to the
// template's own child. instantiate() must stop the program and name the component and the object.
// EXPECT_DEATH runs the block in a child process and matches the pattern against its stderr, so
// this process lives on.
TEST_F(ObjectDeathTest, InstantiateNamesAHandleThatStillPointsIntoTheOriginal) {
    SceneObject& tmpl = SceneObject::createTemplate("Car");
    SceneObject& plate = SceneObject::create("Plate", &tmpl);
    auto& link = tmpl.addComponent<HiddenLinker>();
    link.shown = plate;
    // Both handles point at the same child, but only "shown" is a reflected field. This one is
    // what triggers the death.
    link.hidden = plate;
    // The log line names the component; the fixture captures logs, so the dying copy writes to stderr.
    EXPECT_DEATH(
        {
            setLogSink({});
            instantiate(tmpl);
        },
        "copy of HiddenLinker on Car .* still refers into the original");
}

TEST_F(ObjectTest, InstantiateAcceptsHandlesToOutsideAndTemporaryCopies) {
    // Handles to objects outside the template stay as they are, and copies made and dropped while
    // cloning leave nothing behind to report.
    SceneObject& outside = SceneObject::create("Ground");
    SceneObject& tmpl = SceneObject::createTemplate("Car");
    auto& link = tmpl.addComponent<HiddenLinker>();
    link.hidden = outside;
    // Repeated, so that anything an earlier copy left behind would be met by a later one.
    for (int i = 0; i < 3; ++i) {
        SceneObject& copy = instantiate(tmpl);
        EXPECT_EQ(copy.getComponent<HiddenLinker>()->hidden.get(), &outside);
    }
}

// The builder counts its runs. Two lookups with a scene load between them must give the same
// object from a single build.
TEST_F(ObjectTest, RegisteredTemplatesAreBuiltOnceAndSurviveSceneLoads) {
    int builds = 0;
    registerTemplate("Decal", [&](SceneObject& root) {
        ++builds;
        root.addComponent<Recorder>();
    });
    SceneRegistry::add("Empty", [] {});
    SceneObject* t = findTemplate("Decal");
    ASSERT_NE(t, nullptr);
    Scenes::loadNow("Empty");
    EXPECT_EQ(findTemplate("Decal"), t);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(findTemplate("Nope"), nullptr);
}

// The tree is Car > Body > Hood, with one Recorder on Hood, and Car > Hidden, inactive, with
// another. Counts of 1 therefore mean that the inactive one was left out, and counts of 2 that
// passing true let it in.
TEST_F(ObjectTest, FindingByTagNameTypeAncestorAndDescendant) {
    SceneObject& car = SceneObject::create("Car");
    car.setTag("Player");
    SceneObject& body = SceneObject::create("Body", &car);
    SceneObject& hood = SceneObject::create("Hood", &body);
    auto& deep = hood.addComponent<Recorder>();
    SceneObject& hidden = SceneObject::create("Hidden", &car);
    hidden.setActive(false);
    auto& off = hidden.addComponent<Recorder>();

    EXPECT_EQ(findWithTag("Player"), &car);
    EXPECT_EQ(findObject("Car/Body/Hood"), &hood);
    EXPECT_EQ(findObject("Car/Hidden"), &hidden) << "paths reach inactive objects";
    EXPECT_EQ(findObject("Car/Nope"), nullptr);
    EXPECT_EQ(car.getComponentInChildren<Recorder>(), &deep);
    // The search upwards begins at the object itself, so Hood finds its own Recorder. From Body
    // the same search finds nothing, as neither Body nor Car has one.
    EXPECT_EQ(hood.getComponentInParent<Recorder>(), &deep);
    EXPECT_EQ(body.getComponentInParent<Recorder>(), nullptr);
    EXPECT_EQ(car.getComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(car.getComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(findObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(findObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(findObjectOfType<Recorder>(true), &deep);
    (void)off;
    car.setActive(false);
    // The tag is still set, but a search by tag passes over inactive objects.
    EXPECT_EQ(findWithTag("Player"), nullptr);
}

// Two Recorders on one object each get both calls, 1 + 5 = 6. A name that no component offers is
// ignored without failing.
TEST_F(ObjectTest, NotifyReachesEveryComponentWithThatOperation) {
    SceneObject& o = SceneObject::create();
    auto& a = o.addComponent<Recorder>();
    auto& b = o.addComponent<Recorder>();
    o.notify("Hit");
    o.notify("HitBy", 5);
    o.notify("NobodyListens");
    EXPECT_EQ(a.hits, 6);
    EXPECT_EQ(b.hits, 6);
}

// With true the world pose is kept and the local one worked out: under a parent at x = 5 with
// scale 2, world x = 1 becomes (1 - 5) / 2 = -2. With false the local pose is kept and the world
// one follows: local x = 1 becomes 5 + 2 * 1 = 7.
TEST_F(ObjectTest, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    SceneObject& parent = SceneObject::create("P");
    parent.transform().setPosition({5, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& a = SceneObject::create("A");
    a.transform().setPosition({1, 1, 1});
    a.transform().setParent(&parent.transform(), true);
    EXPECT_NEAR(a.transform().position().x, 1, 1e-5);
    EXPECT_NEAR(a.transform().localPosition().x, -2, 1e-5);
    // World scale stays 1 although the parent's is 2, so the scale is compensated along with the
    // position.
    EXPECT_NEAR(a.transform().worldScale().x, 1, 1e-5);

    SceneObject& b = SceneObject::create("B");
    b.transform().setPosition({1, 0, 0});
    b.transform().setParent(&parent.transform(), false);
    EXPECT_NEAR(b.transform().position().x, 7, 1e-5);
}

using ScenesTest = SceneTest;

TEST_F(ScenesTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsKeptObjects) {
    SceneRegistry::add("One", [] { SceneObject::create("FromOne").addComponent<Recorder>().label = "one"; });
    SceneRegistry::add("Two", [] { SceneObject::create("FromTwo").addComponent<Recorder>().label = "two"; });
    ASSERT_TRUE(Scenes::loadNow("One"));
    // Scene builders set fields before any callback runs.
    EXPECT_THAT(take(), ElementsAre("one.create", "one.enable"));
    // Created outside a scene builder, so only the keepAcrossLoads() call carries it over the
    // coming load.
    SceneObject& music = SceneObject::create("Music");
    Scenes::keepAcrossLoads(music);

    ASSERT_TRUE(Scenes::load("Two"));
    EXPECT_NE(findObject("FromOne"), nullptr) << "still there until the frame ends";
    frames(1);
    EXPECT_EQ(findObject("FromOne"), nullptr);
    EXPECT_NE(findObject("FromTwo"), nullptr);
    EXPECT_NE(findObject("Music"), nullptr);
    EXPECT_EQ(Scenes::activeName(), "Two");
    // Build indices follow the order in which the scenes were added.
    EXPECT_EQ(SceneRegistry::buildIndex("Two"), SceneRegistry::buildIndex("One") + 1);

    // Swallows whatever the failing load logs. Loading an unknown name must report false instead
    // of stopping the program.
    engine::setLogSink([](LogLevel, std::string_view) {});
    EXPECT_FALSE(Scenes::load("Missing"));
    engine::setLogSink({});
}

TEST_F(ScenesTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneRegistry::add("Track", [] { SceneObject::create("Road"); });
    auto op = Scenes::loadInBackground("Track");
    ASSERT_TRUE(op);
    // Has to be set before the first frame runs, or the load could activate while the test is
    // still waiting.
    op->allowActivation = false;
    frames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->done);
    EXPECT_EQ(findObject("Road"), nullptr);
    op->allowActivation = true;
    // One frame is enough once activation is allowed, since the rest of the loading was already
    // done.
    frames(1);
    EXPECT_TRUE(op->done);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(findObject("Road"), nullptr);
}

using ReflectTest = SceneTest;

TEST_F(ReflectTest, FieldPathsFollowReferencesAndLists) {
    SceneObject& panel = SceneObject::create("Panel");
    panel.setActive(false);
    SceneObject& holder = SceneObject::create("Holder");
    auto& rec = holder.addComponent<Recorder>();
    rec.label = "money";
    auto& link = holder.addComponent<Linker>();
    link.outside = panel;
    link.recorder = rec;
    link.parts = {panel};

    // The first name picks a component on the object, and each further name steps into a field, a
    // list index or the target of a reference. The same FieldRef is both read and overwritten at
    // each step. A step that fails gives "<missing>", which differs from "null", the text of an
    // empty reference.
    auto walk = [](Object* start, std::vector<std::string_view> path) {
        FieldRef f;
        if (!objectChildField(start, path[0], f)) return std::string("<missing>");
        for (size_t i = 1; i < path.size(); ++i)
            if (!f.child(path[i], f)) return std::string("<missing>");
        return f.toText();
    };
    EXPECT_EQ(walk(&holder, {"Linker", "recorder", "label"}), "money");
    // Reads the panel's own state through the handle. It was switched off above, so the answer
    // can't be a default of true.
    EXPECT_EQ(walk(&holder, {"Linker", "outside", "active"}), "false");
    EXPECT_EQ(walk(&holder, {"Linker", "parts", "0", "name"}), "Panel");
    // The list has one element, so index 1 is past its end and counts as a missing field.
    EXPECT_EQ(walk(&holder, {"Linker", "parts", "1", "name"}), "<missing>");
    EXPECT_EQ(walk(&holder, {"Linker", "outside"}), "Panel");
    EXPECT_EQ(walk(&holder, {"Linker", "wheel"}), "null");
    EXPECT_EQ(walk(&holder, {"Recorder", "hits"}), "0");
    EXPECT_EQ(walk(&holder, {"Transform", "position"}), "(0, 0, 0)");

    FieldRef f;
    ASSERT_TRUE(objectChildField(&holder, "Transform", f));
    ASSERT_TRUE(f.child("position", f));
    // Writing goes through to the live Transform, as the next check shows. Text with too few
    // numbers is refused.
    EXPECT_TRUE(f.fromText("(1, 2.5, -3)"));
    EXPECT_EQ(holder.transform().position(), (Vector3{1, 2.5f, -3}));
    EXPECT_FALSE(f.fromText("(1, 2)"));

    ASSERT_TRUE(objectChildField(&holder, "Linker", f));
    ASSERT_TRUE(f.child("wheel", f));
    // A reference is written by object name. Panel is inactive and is still found, while an
    // unknown name makes the write fail.
    EXPECT_TRUE(f.fromText("Panel"));
    EXPECT_EQ(link.wheel.get(), &panel);
    EXPECT_FALSE(f.fromText("NoSuchObject"));
}

TEST(ValueText, CanonicalFormsRoundTrip) {
    EXPECT_EQ(formatValue(0.1f), "0.1");
    // Negative zero is printed without its sign, so both zeros have the same text.
    EXPECT_EQ(formatValue(-0.0f), "0");
    EXPECT_EQ(formatValue(1234567.0f), "1234567");
    EXPECT_EQ(formatValue(50000), "50000");
    EXPECT_EQ(formatValue(true), "true");
    EXPECT_EQ(formatValue(Vector3{1, 0.5f, -2}), "(1, 0.5, -2)");
    int i = 0;
    // The whole text must be a number, so trailing letters fail, as does a value too large for an
    // int. Spaces around the number are accepted.
    EXPECT_FALSE(parseValue("12abc", i));
    EXPECT_FALSE(parseValue("99999999999", i));
    EXPECT_TRUE(parseValue(" -42 ", i));
    EXPECT_EQ(i, -42);
    float f = 0;
    EXPECT_FALSE(parseValue("nan", f));
    EXPECT_TRUE(parseValue("2.5", f));
    Color c;
    // Three numbers are enough for a color, and alpha is then 1.
    EXPECT_TRUE(parseValue("(1, 0.5, 0)", c));
    EXPECT_EQ(c, (Color{1, 0.5f, 0, 1}));
}

} // namespace

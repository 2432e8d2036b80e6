// Destroying: the order of onDisable/onDestroy, destroys inside a frame's walk and inside other
// destroys, re-creating in the same frame, scene changes and resets. Destroying takes objects and
// components out of the scene's lists by slot and closes the holes later, so these also check that
// creation order and handles come through any mix of destroys and compactions unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>

#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// What a test wants done when the component labelled so reaches onFrame or onDestroy. Kept out of
// the component, so that a hook may destroy its own component without freeing itself.
using Hooks = std::map<std::string, std::function<void()>>;
// Held in statics, so that component callbacks can reach them. DestroyTest empties both maps
// before and after each test.
Hooks& frameHooks() {
    static Hooks hooks;
    return hooks;
}
Hooks& destroyHooks() {
    static Hooks hooks;
    return hooks;
}

// A label without a hook does nothing. The function is called where it sits in the map, so a hook
// must not clear the map or replace its own entry while it runs.
void runHook(Hooks& hooks, const std::string& label) {
    if (auto it = hooks.find(label); it != hooks.end()) it->second();
}

// A Recorder that runs the test's hooks; nothing of it is touched after a hook ran.
struct Actor : Recorder {
    ENGINE_COMPONENT(Actor)
    void onFrame() override {
        // Noted before the hook runs, so the actor's own entry comes ahead of anything the hook
        // causes.
        note("frame");
        // Passes a copy of the label, because the hook may destroy this actor and its label with
        // it.
        runHook(frameHooks(), std::string(label));
    }
    void onDestroy() override {
        note("destroy");
        runHook(destroyHooks(), std::string(label));
    }
};

// The object gets the same name as the component's label, so a hook can reach the actor "a" with
// findObject("a").
Actor& actor(const char* label, SceneObject* parent = nullptr) {
    Actor& a = SceneObject::create(label, parent).addComponent<Actor>();
    a.label = label;
    return a;
}

Recorder& recorder(SceneObject& on, const char* label) {
    Recorder& r = on.addComponent<Recorder>();
    r.label = label;
    return r;
}

// The journal's entries for the callbacks named, in order.
std::vector<std::string> only(const std::vector<std::string>& journal, std::vector<std::string> callbacks) {
    std::vector<std::string> kept;
    for (const std::string& entry : journal) {
        // Cuts after the last dot, so a label may contain spaces or dots: "r off.destroy" gives
        // "destroy".
        const std::string callback = entry.substr(entry.rfind('.') + 1);
        if (std::ranges::find(callbacks, callback) != callbacks.end()) kept.push_back(entry);
    }
    return kept;
}

// Leaves out create, enable, start and the frame callbacks, so a test can compare the order of
// destruction alone.
std::vector<std::string> teardown(const std::vector<std::string>& journal) {
    return only(journal, {"disable", "destroy"});
}

class DestroyTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        frameHooks().clear();
        destroyHooks().clear();
    }
    void TearDown() override {
        // First: the hooks refer to the test's locals, and the reset below runs onDestroy.
        frameHooks().clear();
        destroyHooks().clear();
        SceneTest::TearDown();
    }
};

// ---- Order ----

// Root (r, and disabled: r off)
//   A (a)
//     A1 (a1)
//   Hidden, inactive (hidden: never created, so never disabled or destroyed either)
//   C (c)
struct Hierarchy {
    // Handles instead of pointers, because they are read after everything they refer to has been
    // destroyed.
    ObjectRef root;
    std::vector<ObjectRef> objects;
    std::vector<Ref<Component>> components; // Transforms too
};

Hierarchy buildHierarchy() {
    Hierarchy h;
    SceneObject& root = SceneObject::create("Root");
    recorder(root, "r");
    // Created like the others and then disabled, so later it gets onDestroy but no second
    // onDisable.
    recorder(root, "r off").setEnabled(false);
    SceneObject& a = SceneObject::create("A", &root);
    recorder(a, "a");
    recorder(SceneObject::create("A1", &a), "a1");
    SceneObject& hidden = SceneObject::create("Hidden", &root);
    // Switched off before the Recorder is added, which is why that Recorder gets no onCreate.
    hidden.setActive(false);
    recorder(hidden, "hidden");
    recorder(SceneObject::create("C", &root), "c");
    h.root = root;
    // Takes in the inactive object as well: it has no callbacks to show that it went, only its
    // handles.
    for (SceneObject* o : {&root, &a, root.find("A/A1"), &hidden, root.find("C")}) {
        h.objects.push_back(*o);
        for (const auto& c : o->components()) h.components.push_back(c.get());
    }
    return h;
}

// Every way of tearing down must give the same order, whether it runs at once, at the end of a
// frame, from within a frame, or through a scene change or a reset.
TEST_F(DestroyTest, ChildrenGoFirstInTheirOrderAndEachObjectDisablesAllBeforeDestroying) {
    struct Case {
        const char* name;
        void (*tearDown)(SceneObject& root);
    };
    const Case cases[] = {
        {"destroyNow", [](SceneObject& root) { destroyNow(root); }},
        {"destroy, then the frame", [](SceneObject& root) {
             destroy(root);
             detail::runFrame(0.02f);
         }},
        {"destroy from inside the frame", [](SceneObject& root) {
             // Added outside Root, so it survives the teardown it starts. The frame entry it
             // leaves is filtered out by teardown().
             actor("trigger");
             frameHooks()["trigger"] = [&root] { destroy(root); };
             detail::runFrame(0.02f);
         }},
        {"scene change", [](SceneObject&) { Scenes::loadNow("Empty"); }},
        {"scene change at the end of the frame", [](SceneObject&) {
             Scenes::load("Empty");
             detail::runFrame(0.02f);
         }},
        {"reset", [](SceneObject&) { detail::resetEngine(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        // The hook of an earlier case captured a root that no longer exists, so it must not run in
        // this one.
        frameHooks().clear();
        SceneRegistry::add("Empty", [] {});
        Hierarchy h = buildHierarchy();
        // Lets the new components have their first frame, and the take() after it drops those
        // entries. What follows is the teardown alone.
        frames(1);
        take();
        c.tearDown(*h.root);
        // A1 goes before its parent A, then comes C, and Root goes last. Hidden leaves no entry.
        // On Root, "r" is disabled before either of its two components gets onDestroy.
        EXPECT_THAT(teardown(take()), ElementsAre("a1.disable", "a1.destroy", "a.disable", "a.destroy", "c.disable",
                                                  "c.destroy", "r.disable", "r.destroy", "r off.destroy"));
        for (const ObjectRef& o : h.objects) EXPECT_FALSE(o);
        for (const Ref<Component>& component : h.components) EXPECT_FALSE(component);
        EXPECT_EQ(findObject("Root"), nullptr);
    }
}

// ---- Inside a frame's walk ----

TEST_F(DestroyTest, DestroysDuringAFrameWalkLeaveTheRestTheirTurn) {
    struct Case {
        const char* name;
        void (*arm)(); // sets the hooks of "a", "b" (created in that order) and "c" (last, a bystander)
        std::vector<std::string> frame;
        std::vector<std::string> nextFrame; // exactly the survivors, each once
    };
    // A component destroyed at once gets no further callback in that frame, while one that only
    // waits for the frame's end still gets both onFrame and onLateFrame.
    const Case cases[] = {
        {"the earlier destroys the later at once",
         [] { frameHooks()["a"] = [] { destroyNow(*findObject("b")); }; },
         {"a.frame", "b.disable", "b.destroy", "c.frame", "a.late", "c.late"},
         {"a.frame", "c.frame"}},
        {"the later destroys the earlier at once",
         [] { frameHooks()["b"] = [] { destroyNow(*findObject("a")); }; },
         {"a.frame", "b.frame", "a.disable", "a.destroy", "c.frame", "b.late", "c.late"},
         {"b.frame", "c.frame"}},
        {"the earlier destroys the one after next at once",
         [] { frameHooks()["a"] = [] { destroyNow(*findObject("c")); }; },
         {"a.frame", "c.disable", "c.destroy", "b.frame", "a.late", "b.late"},
         {"a.frame", "b.frame"}},
        {"each destroys the other at the end of the frame",
         [] {
             // The hook of "a" runs first and so queues "b" first, which is why "b" is destroyed
             // ahead of "a". Being queued doesn't cost "b" its turn, so it can still queue "a".
             frameHooks()["a"] = [] { destroy(*findObject("b")); };
             frameHooks()["b"] = [] { destroy(*findObject("a")); };
         },
         {"a.frame", "b.frame", "c.frame", "a.late", "b.late", "c.late", "b.disable", "b.destroy", "a.disable",
          "a.destroy"},
         {"c.frame"}},
        {"one destroys itself, and its onDestroy the other, which tries back",
         [] {
             frameHooks()["a"] = [] { destroyNow(*findObject("a")); };
             destroyHooks()["a"] = [] { destroyNow(*findObject("b")); };
             destroyHooks()["b"] = [] {
                 // By now "a" is being destroyed and is no longer found, so the test for null ends
                 // the circle. Each of the two is destroyed once.
                 if (SceneObject* a = findObject("a")) destroyNow(*a);
             };
         },
         {"a.frame", "a.disable", "a.destroy", "b.disable", "b.destroy", "c.frame", "c.late"},
         {"c.frame"}},
        {"the later destroys only the earlier's component, at once",
         [] { frameHooks()["b"] = [] { destroyNow(*findObject("a")->getComponent<Actor>()); }; },
         {"a.frame", "b.frame", "a.disable", "a.destroy", "c.frame", "b.late", "c.late"},
         {"b.frame", "c.frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        frameHooks().clear();
        destroyHooks().clear();
        actor("a");
        actor("b");
        actor("c");
        // Gets the first frame over with before the hooks are armed, so that both frames checked
        // below are ordinary ones.
        frames(1);
        take();
        c.arm();
        detail::runFrame(0.02f);
        EXPECT_EQ(only(take(), {"frame", "late", "disable", "destroy"}), c.frame);
        // The second frame runs without hooks, so it shows only who is left in the list and in
        // which order.
        frameHooks().clear();
        destroyHooks().clear();
        detail::runFrame(0.02f);
        EXPECT_EQ(only(take(), {"frame"}), c.nextFrame);
    }
}

TEST_F(DestroyTest, SceneChangeInsideTheWalkLeavesLaterKeptComponentsTheirTurn) {
    // Changing scene destroys most of the frame's list and closes its holes, unless a walk over it
    // is running: closing them under the walk moved "kept" to a place the walk had passed.
    SceneRegistry::add("Old", [] {
        actor("old 1");
        actor("changer");
        actor("old 2");
    });
    SceneRegistry::add("New", [] { actor("new"); });
    Scenes::loadNow("Old");
    // Created after the scene's three actors, so it stands behind "changer" and its turn is still
    // to come when the scene changes.
    Scenes::keepAcrossLoads(actor("kept").object());
    frames(1);
    take();
    // This also destroys the changer itself while its onFrame is running, which works because the
    // hook lives outside the component.
    frameHooks()["changer"] = [] { Scenes::loadNow("New"); };
    detail::runFrame(0.02f);
    // "old 2" was destroyed before its turn, and "new" was created during the walk and has to wait
    // for the next frame.
    EXPECT_THAT(only(take(), {"frame"}), ElementsAre("old 1.frame", "changer.frame", "kept.frame"));
    frameHooks().clear();
    detail::runFrame(0.02f);
    // "kept" now comes before "new" because it was created earlier. "new" gets its onStart ahead
    // of all the onFrame calls.
    EXPECT_THAT(only(take(), {"start", "frame"}), ElementsAre("new.start", "kept.frame", "new.frame"));
}

// ---- Parents and children ----

TEST_F(DestroyTest, AParentWithManyChildrenTakesThemInOrder) {
    SceneObject& parent = SceneObject::create("Tile");
    std::vector<ObjectRef> children;
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "prop " + std::to_string(i);
        SceneObject& child = SceneObject::create(name, &parent);
        recorder(child, name.c_str());
        children.push_back(child);
        expected.push_back(name + ".destroy");
    }
    take();
    destroyNow(parent);
    EXPECT_EQ(only(take(), {"destroy"}), expected);
    for (const ObjectRef& child : children) EXPECT_FALSE(child);
    EXPECT_THAT(rootObjects(), IsEmpty());
}

// Whichever of the two is destroyed first, the journal must be the same, with each callback run
// once.
TEST_F(DestroyTest, AChildDestroyingItsParentFromOnDestroyTakesBothCleanly) {
    struct Case {
        const char* name;
        const char* destroyed; // the object destroyNow is called on
    };
    const Case cases[] = {{"the child is destroyed", "Parent/child"}, {"the parent is destroyed", "Parent"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        destroyHooks().clear();
        SceneObject& parent = SceneObject::create("Parent");
        recorder(parent, "parent");
        actor("child", &parent);
        // Has no Recorder, so only the check for remaining root objects tells whether it was
        // destroyed or left behind.
        SceneObject::create("Sibling", &parent);
        destroyHooks()["child"] = [] {
            // When the parent's own destruction is what reached the child, the parent is no longer
            // found and the hook does nothing. When the child was destroyed alone, this destroys
            // the parent from inside the child's destruction.
            if (SceneObject* p = findObject("Parent")) destroyNow(*p);
        };
        ObjectRef parentRef = parent;
        take();
        destroyNow(*findObject(c.destroyed));
        EXPECT_THAT(teardown(take()),
                    ElementsAre("child.disable", "child.destroy", "parent.disable", "parent.destroy"));
        EXPECT_FALSE(parentRef);
        EXPECT_THAT(rootObjects(), IsEmpty()) << "the sibling went with the parent";
    }
}

// The parent's children can grow while they are being destroyed, so a single pass over those it
// had at the start would leave "Late" behind.
TEST_F(DestroyTest, AChildAddedWhileItsParentIsDestroyedGoesToo) {
    SceneObject& parent = SceneObject::create("Parent");
    actor("first", &parent);
    ObjectRef late;
    destroyHooks()["first"] = [&] {
        // Not findObject: an object being destroyed is no longer found.
        SceneObject& o = SceneObject::create("Late", &parent);
        recorder(o, "late");
        late = o;
    };
    take();
    destroyNow(parent);
    // "late" is disabled before it is destroyed, so it had been enabled properly although its
    // parent was already going.
    EXPECT_THAT(teardown(take()), ElementsAre("first.disable", "first.destroy", "late.disable", "late.destroy"));
    EXPECT_FALSE(late);
    EXPECT_THAT(rootObjects(), IsEmpty());
}

// ---- Re-creating ----

TEST_F(DestroyTest, DestroyThenRecreateInTheSameFrame) {
    struct Case {
        const char* name;
        void (*replace)(); // run from "first"'s onFrame: replaces the Recorder "old" on Car by "new"
        bool sameObject;
        std::vector<std::string> frame; // the frame's onFrame and onDestroy calls
    };
    const Case cases[] = {
        {"object, at the end of the frame",
         [] {
             // Only queues the old Car, so for a while there are two objects of that name. The new
             // one must not be destroyed in place of the old.
             destroy(*findObject("Car"));
             recorder(SceneObject::create("Car"), "new");
         },
         false,
         {"first.frame", "old.frame", "last.frame", "old.destroy"}},
        {"object, at once",
         [] {
             destroyNow(*findObject("Car"));
             recorder(SceneObject::create("Car"), "new");
         },
         false,
         {"first.frame", "old.destroy", "last.frame"}},
        {"component, at the end of the frame",
         [] {
             SceneObject& car = *findObject("Car");
             // Looked up before the new Recorder is added, so this can only be the old one.
             destroy(*car.getComponent<Recorder>());
             recorder(car, "new");
         },
         true,
         {"first.frame", "old.frame", "last.frame", "old.destroy"}},
        {"component, at once",
         [] {
             SceneObject& car = *findObject("Car");
             // "first" runs ahead of the old Recorder, so destroying it here means it gets no
             // onFrame in this frame.
             destroyNow(*car.getComponent<Recorder>());
             recorder(car, "new");
         },
         true,
         {"first.frame", "old.destroy", "last.frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        frameHooks().clear();
        actor("first");
        SceneObject& car = SceneObject::create("Car");
        Ref<Recorder> old = recorder(car, "old");
        ObjectRef oldCar = car;
        recorder(SceneObject::create("Last"), "last");
        frames(1);
        take();
        bool replaced = false;
        frameHooks()["first"] = [&] {
            // "first" has its onFrame again in the second frame below. Without this flag it would
            // replace the new Recorder too.
            if (replaced) return;
            replaced = true;
            c.replace();
        };
        detail::runFrame(0.02f);
        // Created inside the walk: no frame of its own in this one.
        EXPECT_EQ(only(take(), {"frame", "destroy"}), c.frame);
        EXPECT_FALSE(old);
        // The handle to Car stays full when only the component was replaced, and reads empty when
        // the object was.
        EXPECT_EQ(static_cast<bool>(oldCar), c.sameObject);
        SceneObject* now = findObject("Car");
        ASSERT_NE(now, nullptr);
        ASSERT_NE(now->getComponent<Recorder>(), nullptr);
        EXPECT_EQ(std::string(now->getComponent<Recorder>()->label), "new");
        std::vector<std::string> labels;
        for (Recorder* r : findObjectsOfType<Recorder>()) labels.push_back(r->label);
        // "new" comes last even when it sits on the old Car, which was created before Last. The
        // order is that of the components, not of their objects.
        EXPECT_THAT(labels, ElementsAre("first", "last", "new"));
        detail::runFrame(0.02f);
        // The new Recorder starts at the beginning of this frame, before any onFrame, and then
        // takes its turn at the end.
        EXPECT_THAT(only(take(), {"start", "frame"}),
                    ElementsAre("new.start", "first.frame", "last.frame", "new.frame"));
    }
}

// ---- Scene changes and resets ----

TEST_F(DestroyTest, SceneChangesKeepKeptObjectsInOrderAndTemplatesUntouched) {
    registerTemplate("Decal", [](SceneObject& root) { recorder(root, "decal"); });
    SceneRegistry::add("One", [] {
        SceneObject& level = SceneObject::create("Level");
        recorder(level, "one");
        recorder(SceneObject::create("Part", &level), "one part");
    });
    SceneRegistry::add("Two", [] { recorder(SceneObject::create("Road"), "two"); });
    Scenes::loadNow("One");
    SceneObject& music = SceneObject::create("Music");
    recorder(music, "music");
    // Only Music is marked as kept. Track has to come along as its child.
    Ref<Recorder> track = recorder(SceneObject::create("Track", &music), "track");
    Scenes::keepAcrossLoads(music);
    recorder(SceneObject::create("Loose"), "loose"); // created after the kept one, and not kept
    SceneObject* decal = findTemplate("Decal");
    ASSERT_NE(decal, nullptr);
    ObjectRef decalRef = *decal;
    ObjectRef level = *findObject("Level");

    std::vector<std::string> everything; // the whole run's journal, for the template's absence
    // Empties the journal without losing entries, so one frame can be looked at alone while the
    // whole run is still checked at the end.
    auto keep = [&] {
        for (std::string& entry : take()) everything.push_back(std::move(entry));
    };
    const char* loads[] = {"Two", "One", "Two", "One", "Two"};
    for (const char* scene : loads) {
        SCOPED_TRACE(scene);
        keep();
        Scenes::load(scene);
        // The load takes effect at the end of this frame, so the next frame is the first in which
        // the new scene runs.
        frames(1);
        keep();
        // Refers to the Level of the last time "One" was loaded, so it must read empty after every
        // load, including one that brings a new Level.
        EXPECT_FALSE(level);
        EXPECT_EQ(findObject("Loose"), nullptr);
        EXPECT_TRUE(track);
        EXPECT_EQ(findObject("Music/Track"), &track->object());
        frames(1);
        // Copied from the journal without emptying it, so that the keep() below still collects
        // these entries.
        const std::vector<std::string> frame = only(journal(), {"frame"});
        keep();
        const std::string loaded = scene;
        if (loaded == "Two") {
            EXPECT_THAT(frame, ElementsAre("music.frame", "track.frame", "two.frame"));
        } else {
            EXPECT_THAT(frame, ElementsAre("music.frame", "track.frame", "one.frame", "one part.frame"));
            // Takes up the new Level, so the load of "Two" that follows has something to empty.
            level = *findObject("Level");
        }
    }
    keep();
    for (const std::string& entry : everything)
        EXPECT_FALSE(entry.starts_with("decal.")) << "a template gets no callbacks";
    EXPECT_EQ(findTemplate("Decal"), decal);
    EXPECT_TRUE(decalRef);
    // Made only after the entries were checked, because the copy, unlike its template, does get
    // callbacks under the label "decal".
    SceneObject& copy = instantiate(*decal);
    EXPECT_EQ(std::string(copy.getComponent<Recorder>()->label), "decal");
    std::vector<std::string> labels;
    for (Recorder* r : findObjectsOfType<Recorder>(true)) labels.push_back(r->label);
    EXPECT_THAT(labels, ElementsAre("music", "track", "two", "decal")) << "the template is never found, its copy is";
}

// The reset can't stop at the objects it found at the start, since an onDestroy may add more. They
// must be destroyed with callbacks like the rest.
TEST_F(DestroyTest, ResetTakesWhatOnDestroyCreates) {
    actor("first");
    ObjectRef created;
    destroyHooks()["first"] = [&] {
        SceneObject& o = SceneObject::create("Created");
        recorder(o, "created");
        created = o;
    };
    take();
    detail::resetEngine();
    // The journal belongs to the tests, not to the engine, so it can still be read after the
    // reset.
    EXPECT_THAT(teardown(take()), ElementsAre("first.disable", "first.destroy", "created.disable", "created.destroy"));
    EXPECT_FALSE(created);
    EXPECT_THAT(rootObjects(), IsEmpty());
}

// ---- Any mix ----

// A model of the scene kept by the test alone: objects with their parent and their recorders, in
// creation order. After each frame, the frame's callbacks must run on exactly the model's live
// recorders in creation order, and handles must read empty exactly for what the model destroyed.
TEST_F(DestroyTest, CreationOrderAndHandlesSurviveARandomRunOfDestroys) {
    struct ModelObject {
        ObjectRef ref;
        // An index into objects, or -1 for a root. Entries stay in the list after they die, so
        // indices remain valid.
        int parent = -1;
        bool alive = true;
        bool doomed = false; // destroy() waiting for the end of the frame
    };
    struct ModelRecorder {
        Ref<Recorder> ref;
        int object = 0;
        std::string label;
        bool alive = true;
        bool doomed = false;
    };
    std::vector<ModelObject> objects;
    std::vector<ModelRecorder> recorders;
    // A fixed seed gives the same run each time, so a step named in a failure can be reached
    // again.
    std::mt19937 rng(31337);
    // n must not be zero, so callers check for an empty list first.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    // Gives -1 when nothing is alive. Objects waiting for the end of the frame still count, so
    // they can gain children and recorders or be destroyed again.
    auto someLive = [&]() -> int {
        std::vector<int> live;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].alive) live.push_back(static_cast<int>(i));
        return live.empty() ? -1 : live[pick(live.size())];
    };
    // Climbs the parent indices until it meets the ancestor or runs out at -1. An object counts as
    // being under itself.
    auto isUnder = [&](int o, int ancestor) {
        for (; o >= 0; o = objects[o].parent)
            if (o == ancestor) return true;
        return false;
    };
    // Marks the object and everything below it first, because the second loop decides about each
    // recorder by whether its object is still alive.
    auto kill = [&](int doomedObject) {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].alive && isUnder(static_cast<int>(i), doomedObject)) objects[i].alive = false;
        for (ModelRecorder& r : recorders)
            if (r.alive && !objects[r.object].alive) r.alive = false;
    };
    auto addRecorder = [&](int object) {
        // Numbered by the count so far, so labels are unique and aren't used again after a
        // recorder dies.
        const std::string label = "r" + std::to_string(recorders.size());
        recorders.push_back({recorder(*objects[object].ref, label.c_str()), object, label});
    };

    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int target = someLive();
        // Of eight equal chances, two create an object, one adds a recorder, three destroy
        // something and the remaining two run a frame. Several changes can therefore pile up
        // between frames.
        switch (pick(8)) {
        case 0:
        case 1: {
            // Half the objects become roots, and so does any object created when nothing is alive,
            // as target is -1 then.
            const int parent = pick(2) ? target : -1;
            // They all share one name, so only handles can tell them apart.
            SceneObject& o = SceneObject::create("O", parent >= 0 ? objects[parent].ref.get() : nullptr);
            objects.push_back({o, parent});
            addRecorder(static_cast<int>(objects.size()) - 1);
            break;
        }
        case 2:
            if (target >= 0) addRecorder(target);
            break;
        case 3:
            if (target >= 0) {
                destroyNow(*objects[target].ref);
                kill(target);
            }
            break;
        case 4:
            if (target >= 0) {
                destroy(*objects[target].ref);
                // The model keeps it alive for now: its handle must stay full until a frame has
                // ended.
                objects[target].doomed = true;
            }
            break;
        case 5: {
            std::vector<size_t> live;
            for (size_t i = 0; i < recorders.size(); ++i)
                if (recorders[i].alive) live.push_back(i);
            if (live.empty()) break;
            ModelRecorder& r = recorders[live[pick(live.size())]];
            // Half go at once and half at the end of the frame. The object stays alive in either
            // case.
            if (pick(2)) {
                destroyNow(*r.ref);
                r.alive = false;
            } else {
                destroy(*r.ref);
                r.doomed = true;
            }
            break;
        }
        default: {
            // Drops the callbacks from the steps since the last frame, so that only this frame's
            // remain.
            take();
            detail::runFrame(0.02f);
            // Everything alive when the frame began runs, the doomed too: they go at its end.
            std::vector<std::string> expected;
            for (const ModelRecorder& r : recorders)
                if (r.alive) expected.push_back(r.label + ".frame");
            ASSERT_EQ(only(take(), {"frame"}), expected);
            // Comes after the comparison, as the doomed had their onFrame first. One already
            // killed along with its ancestor is skipped.
            for (size_t i = 0; i < objects.size(); ++i)
                if (objects[i].alive && objects[i].doomed) kill(static_cast<int>(i));
            for (ModelRecorder& r : recorders)
                if (r.doomed) r.alive = false;
            break;
        }
        }
        // Checked after every step, not just after frames, so an immediate destroy must show at
        // once and a waiting one must not show yet.
        for (const ModelObject& o : objects) ASSERT_EQ(static_cast<bool>(o.ref), o.alive);
        for (const ModelRecorder& r : recorders) ASSERT_EQ(static_cast<bool>(r.ref), r.alive) << r.label;
        std::vector<SceneObject*> roots;
        // Parents don't change in this test, so the live objects created without one are the
        // roots, in creation order.
        for (const ModelObject& o : objects)
            if (o.alive && o.parent < 0) roots.push_back(o.ref.get());
        ASSERT_EQ(rootObjects(), roots);
    }
}

} // namespace

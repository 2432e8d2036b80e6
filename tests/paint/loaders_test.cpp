// The loaders on driving-scene cars: LoadNeon's pulse, Neon's restart, RandomColor and RandomNeonColor.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "paint/load_neon.h"
#include "paint/random_color.h"
#include "progress/save_keys.h"
#include "tests/support/engine_fixture.h"

using namespace paint;
namespace keys = progress::keys;

namespace {

// Each test builds its objects and saved values first and only then runs frames, because the
// components do their loading once frames run.
class Loaders : public testsupport::EngineTest {
protected:
    // A car with a neon projector; LoadNeon reads car `number`.
    LoadNeon& car(int number) {
        engine::SceneObject& root = engine::SceneObject::create("Car");
        engine::SceneObject& neon = engine::SceneObject::create("Neon", &root);
        auto& projector = neon.addComponent<engine::Projector>();
        projector.material = std::make_shared<engine::Material>("Projector/Light");
        // An unusual colour that no test here saves, so a projector left alone can be told from
        // one that was repainted.
        projector.material->setColor({0.2f, 0.4f, 0.6f, 1});
        auto& loader = root.addComponent<LoadNeon>();
        loader.Neon = &neon;
        loader.CarNumber = number;
        return loader;
    }
    // Looks the material up again on each call, so the tests still read the right one if the
    // loader replaces it.
    static engine::Material& neonOf(LoadNeon& l) { return *l.Neon->getComponent<engine::Projector>()->material; }
};

} // namespace

// With no saved rate the loader makes no material of its own, and the saved red of 1 is not
// applied: the projector keeps its 0.2 red.
TEST_F(Loaders, NoSavedPulseLeavesTheNeonAlone) {
    engine::saveStore().writeFloat(keys::paint(2, keys::Paint::NeonR), 1); // colour without a rate
    LoadNeon& loader = car(2);
    frames(30);
    EXPECT_FLOAT_EQ(loader.PulseSpeed, 0);
    EXPECT_EQ(loader.NeonMat, nullptr);
    const engine::Color c = neonOf(loader).color();
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
}

// Rate 1, red: black to red in one second, back to black in the next, and again.
TEST_F(Loaders, SavedPulseBrightensFirstThenDims) {
    engine::saveStore().writeFloat(keys::paint(1, keys::Paint::NeonR), 1);
    engine::saveStore().writeFloat(keys::paint(1, keys::Paint::PulseSpeed), 1);
    LoadNeon& loader = car(1);
    frames(1);
    // One frame lasts 1/60 s, so at rate 1 the red has climbed to about 0.017.
    EXPECT_NEAR(neonOf(loader).color().r, 1.0f / 60, 0.01f) << "starts dark";
    // Each pair is the number of further frames to run and the brightness expected then. The first
    // frame plus 29 makes 30 frames, or 0.5 s, hence 0.5; the next stops are at 1, 1.5, 2 and 2.5
    // s.
    const std::pair<int, float> samples[] = {{29, 0.5f}, {30, 1.0f}, {30, 0.5f}, {30, 0.0f}, {30, 0.5f}};
    for (auto [n, brightness] : samples) {
        frames(n);
        SCOPED_TRACE(testing::Message() << "t = " << engine::Time::time());
        // The tolerance is a little over two frames of change (2/60 is about 0.033), which leaves
        // room for a late turn at either end.
        EXPECT_NEAR(neonOf(loader).color().r, brightness, 0.04f);
        EXPECT_FLOAT_EQ(neonOf(loader).color().g, 0);
        // Only the colour dims; alpha stays 1 even at the black end of the pulse.
        EXPECT_FLOAT_EQ(neonOf(loader).color().a, 1);
    }
}

TEST_F(Loaders, NeonRestartsItsObjectOnce) {
    engine::SceneObject& glow = engine::SceneObject::create("Glow");
    // Counts how often its object is enabled, which is how the restart is seen from outside.
    struct Counter final : engine::Component {
        ENGINE_COMPONENT(Counter)
        int enables = 0;
        void onEnable() override { ++enables; }
    };
    auto& counter = glow.addComponent<Counter>();
    engine::SceneObject& host = engine::SceneObject::create("Car");
    // Neon sits on a different object from the one it restarts, so switching the glow off does not
    // switch off Neon itself.
    host.addComponent<Neon>().neon = &glow;
    // The second frame is what proves "once": a restart in every frame would bring the count to 3.
    frames(2);
    EXPECT_TRUE(glow.active());
    EXPECT_EQ(counter.enables, 2) << "created, then off and on again";
}

// The controller's draws, in order, from the shared generator; a follower copies them.
TEST_F(Loaders, RandomColorDrawsInOrderAndFollowersCopy) {
    auto liveries = std::vector<std::shared_ptr<engine::Texture>>{std::make_shared<engine::Texture>(1, 1),
                                                                  std::make_shared<engine::Texture>(1, 1),
                                                                  std::make_shared<engine::Texture>(1, 1)};
    // Gives each object two material slots, so MatIndex has a real choice to make: the controller
    // uses slot 1 and the follower slot 0.
    const auto renderer = [](engine::SceneObject& o) -> engine::MeshRenderer& {
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.sharedMaterials = {std::make_shared<engine::Material>(), std::make_shared<engine::Material>()};
        return r;
    };
    engine::SceneObject& body = engine::SceneObject::create("Body");
    auto& bodyRenderer = renderer(body);
    // Kept from before the first frame, to show later that the slot holds a different material.
    const auto shared = bodyRenderer.sharedMaterials[1];
    auto& controller = body.addComponent<RandomColor>();
    controller.MatIndex = 1;
    controller.LiveryTexture = liveries;
    // The hood is created after the body, so the controller has already drawn its values when the
    // follower starts and copies them.
    engine::SceneObject& hood = engine::SceneObject::create("Hood");
    renderer(hood);
    auto& follower = hood.addComponent<RandomColor>();
    follower.Controller = false;
    follower.script = &controller;
    follower.MatIndex = 0;
    follower.LiveryTexture = liveries;

    engine::Random::seed(42);
    frames(1);
    // The same seed, drawn by hand in the documented order.
    engine::Random::seed(42);
    // Braces evaluate their elements from left to right, so red, green and blue take the draws in
    // that order. The arguments of an ordinary function call would have no such guarantee. Adding,
    // dropping or moving a draw in this block shifts all the values after it.
    const engine::Color color{engine::Random::value(), engine::Random::value(), engine::Random::value(), 1};
    const float metal = engine::Random::value();
    const float gloss = engine::Random::range(0.4f, 1.0f);
    const engine::Color glow{engine::Random::value(), engine::Random::value(), engine::Random::value(), 1};
    // The upper end is the number of liveries, and the result is used as an index below, so it has
    // to be 0, 1 or 2.
    const int livery = engine::Random::range(0, 3);

    EXPECT_EQ(controller.color, color);
    EXPECT_FLOAT_EQ(controller.metal, metal);
    EXPECT_FLOAT_EQ(controller.gloss, gloss);
    EXPECT_GE(controller.gloss, 0.4f);
    // The factor scales all four channels, so the alpha of 1 becomes 1.5 as well, which the next
    // check confirms.
    EXPECT_EQ(controller.EmitColor, (glow * 1.5f));
    EXPECT_FLOAT_EQ(controller.EmitColor.a, 1.5f);
    EXPECT_EQ(controller.LiveryIndex, livery);
    EXPECT_NE(bodyRenderer.sharedMaterials[1], shared) << "a fresh material: only this car changes";
    EXPECT_EQ(bodyRenderer.sharedMaterials[1], controller.CarMaterial);
    EXPECT_EQ(controller.CarMaterial->color(), color);
    EXPECT_EQ(controller.CarMaterial->mainTexture(), liveries[static_cast<size_t>(livery)]);
    EXPECT_EQ(follower.color, color);
    // The copied glow must also reach the follower's own material, not just its fields.
    EXPECT_EQ(follower.CarMaterial->getColor("_EmissionColor"), controller.EmitColor);
}

TEST_F(Loaders, AFollowerThatStartsFirstCopiesZeros) {
    // The reverse of the test above: the hood is created before the body, so the follower starts
    // while the controller's fields still hold their initial values.
    engine::SceneObject& hood = engine::SceneObject::create("Hood");
    hood.addComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>()};
    auto& follower = hood.addComponent<RandomColor>();
    follower.Controller = false;
    engine::SceneObject& body = engine::SceneObject::create("Body");
    body.addComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>()};
    auto& controller = body.addComponent<RandomColor>();
    // One livery is enough to give the controller something to choose from.
    controller.LiveryTexture = {std::make_shared<engine::Texture>(1, 1)};
    follower.script = &controller;
    frames(1);
    EXPECT_EQ(follower.color, engine::Color::clear());
    EXPECT_FLOAT_EQ(follower.metal, 0);
    EXPECT_FLOAT_EQ(follower.gloss, 0);
    EXPECT_EQ(follower.LiveryIndex, 0);
    // The controller did draw in the same frame, so the zeros come from the start order. A drawn
    // colour has alpha 1, so even a draw of black would differ from clear.
    EXPECT_NE(controller.color, engine::Color::clear());
}

// A slot that is not there, and an empty livery list: logged, nothing written past a list.
TEST_F(Loaders, RandomColorRefusesMissingSlotsAndLiveries) {
    engine::SceneObject& body = engine::SceneObject::create("Body");
    auto& r = body.addComponent<engine::MeshRenderer>();
    r.sharedMaterials = {std::make_shared<engine::Material>()};
    auto& c = body.addComponent<RandomColor>();
    // The renderer has a single slot, 0, and LiveryTexture is left empty, so one start meets both
    // problems.
    c.MatIndex = 3;
    frames(1);
    // The list was not stretched to make room for slot 3.
    EXPECT_EQ(r.sharedMaterials.size(), 1u);
    EXPECT_EQ(c.CarMaterial, nullptr);
    // Two lines show that the missing slot does not cut the start short: the liveries are still
    // checked after it.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[0], "PAINT: RandomColor on Body has no material slot 3; the car keeps its paint");
    EXPECT_EQ(logLines[1], "PAINT: RandomColor on Body has no liveries to choose from");
}

TEST_F(Loaders, RandomNeonColorGivesTheProjectorItsOwnMaterial) {
    engine::SceneObject& neon = engine::SceneObject::create("Neon");
    auto& projector = neon.addComponent<engine::Projector>();
    const auto shared = std::make_shared<engine::Material>();
    // Other projectors could hold this same material; recolouring it in place would change them
    // too, so the test expects a replacement.
    projector.material = shared;
    auto& random = neon.addComponent<RandomNeonColor>();
    random.texture = std::make_shared<engine::Texture>(2, 2);
    engine::Random::seed(7);
    frames(1);
    // Seeding again with 7 replays the same sequence, so the three draws below are the ones the
    // component made.
    engine::Random::seed(7);
    const engine::Color expected{engine::Random::value(), engine::Random::value(), engine::Random::value(), 1};
    EXPECT_NE(projector.material, shared);
    EXPECT_EQ(random.NeonMat, projector.material);
    EXPECT_EQ(random.color, expected);
    EXPECT_EQ(projector.material->color(), expected);
    // One texture fills both projector slots, the shadow and the falloff.
    EXPECT_EQ(projector.material->getTexture("_ShadowTex"), random.texture);
    EXPECT_EQ(projector.material->getTexture("_FalloffTex"), random.texture);
}

// The paint shop on the test garage: defaults, loading, the pulse, stepping, sections and confirm.
#include "paint/change_color.h"

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "paint/livery_files.h"
#include "progress/save_keys.h"
#include "tests/paint/paint_fixture.h"

using namespace paint;
using painttest::PaintTest;
namespace keys = progress::keys;

namespace {

void expectColor(engine::Color c, engine::Color want, float tol = 1e-4f) {
    EXPECT_NEAR(c.r, want.r, tol);
    EXPECT_NEAR(c.g, want.g, tol);
    EXPECT_NEAR(c.b, want.b, tol);
    EXPECT_NEAR(c.a, want.a, tol);
}

class PaintShop : public PaintTest {
protected:
    // The garage with its paint panel, started.
    void start() {
        buildGarage();
        engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
        canvas.addComponent<engine::Canvas>();
        engine::SceneObject& menu = engine::SceneObject::create("MainMenu", &canvas);
        addPaintPanel(canvas, menu, *shop, {"A", "B", "C", "D"});
        frames(1);
    }
    engine::Material& body(int car) { return *shop->Mat[car]; }
    engine::Material& glass(int car) { return *shop->GMat[car]; }
    engine::Material& neonOf(int car) { return *shop->Nmat[car]; }
    static engine::SaveStore& store() { return engine::saveStore(); }
};

} // namespace

TEST_F(PaintShop, FreshStoreGivesTheDocumentedDefaults) {
    start();
    EXPECT_EQ(shop->CarSelected, 0);
    expectColor(body(0).color(), {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(body(0).getFloat("_Glossiness"), 0.95f);
    EXPECT_FLOAT_EQ(body(0).getFloat("_Metallic"), 0);
    EXPECT_EQ(shop->SelectedLivery, 0);
    EXPECT_EQ(body(0).mainTexture(), shop->Livery[0]);
    expectColor(glass(0).color(), {0, 0, 0, 1});
    expectColor(shop->w1Mat[0]->color(), {1, 1, 1, 1});
    expectColor(neonOf(0).color(), {0, 0, 0, 1});
    EXPECT_FALSE(shop->IsPulseAnimation);
    EXPECT_FLOAT_EQ(shop->Nintensity, 1);
    EXPECT_EQ(shop->PlateIndex, 0);
    EXPECT_EQ(shop->PlateMaterial->mainTexture(), shop->Plates[0]);
    EXPECT_EQ(shop->PlateTexts[0]->text, "ZUK");
    EXPECT_EQ(shop->PlateTextText->text(), "ZUK");
    EXPECT_EQ(glass(0).getTexture("_DecalsLayer"), shop->CompleteAlpha);
    // The controls follow the loaded values.
    EXPECT_FLOAT_EQ(shop->CarGloss->value(), 0.95f);
    EXPECT_FLOAT_EQ(shop->WheelRslider->value(), 1);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// Rate 0.5: full colour to black in 2 s, back in 2 s; the slider at 0 leaves the full colour.
TEST_F(PaintShop, NeonPulseTimingAndStop) {
    store().writeFloat(keys::paint(0, keys::Paint::NeonR), 1);
    store().writeFloat(keys::paint(0, keys::Paint::PulseSpeed), 0.5f);
    start(); // one frame has run: the routine took its first step
    ASSERT_TRUE(shop->IsPulseAnimation);
    struct Sample {
        int frames;
        float brightness;
    };
    const Sample samples[] = {{59, 0.5f}, {60, 0.0f}, {60, 0.5f}, {60, 1.0f}, {60, 0.5f}};
    for (const Sample& s : samples) {
        frames(s.frames);
        SCOPED_TRACE(testing::Message() << "t = " << engine::Time::time());
        EXPECT_NEAR(neonOf(0).color().r, s.brightness, 0.03f);
        EXPECT_FLOAT_EQ(neonOf(0).color().g, 0);
    }
    // A slider move while it runs does not start a second pulse: the rate doubles, the period halves.
    shop->NeonPulseSlider->setValue(1.0f);
    EXPECT_TRUE(shop->IsPulseAnimation);
    shop->NeonPulseSlider->setValue(0.0f);
    EXPECT_FALSE(shop->IsPulseAnimation);
    expectColor(neonOf(0).color(), {1, 0, 0, 1});
    frames(30);
    expectColor(neonOf(0).color(), {1, 0, 0, 1});
}

// A rate dropped to 0 behind the shop's back (the console) ends the pulse by itself; a later rate
// above 0 must start one again.
TEST_F(PaintShop, APulseThatEndedByItselfCanStartAgain) {
    store().writeFloat(keys::paint(0, keys::Paint::NeonG), 1);
    store().writeFloat(keys::paint(0, keys::Paint::PulseSpeed), 1);
    start();
    shop->NeonPulseSpeed = 0;
    frames(3);
    shop->SetNeonPulseSpeed(2);
    frames(10);
    EXPECT_TRUE(shop->IsPulseAnimation);
    EXPECT_LT(neonOf(0).color().g, 0.8f) << "pulsing again";
}

TEST_F(PaintShop, PlatesAndWindshieldDecalsWrapAtBothEnds) {
    start();
    shop->PlatePrevious();
    EXPECT_EQ(shop->PlateIndex, 2);
    EXPECT_EQ(shop->PlateMaterial->mainTexture(), shop->Plates[2]);
    shop->PlateNext();
    EXPECT_EQ(shop->PlateIndex, 0);
    shop->decalPrevious();
    EXPECT_EQ(shop->DecalsIndex, 3);
    shop->decalNext();
    EXPECT_EQ(shop->DecalsIndex, 0);
    // Browsing to 0 shows Decals[0] itself; only a load shows CompleteAlpha for "none".
    EXPECT_EQ(glass(0).getTexture("_DecalsLayer"), shop->Decals[0]);
    EXPECT_TRUE(store().readInt(keys::plate(0), -1) == -1) << "stepping saves nothing";
}

// A stored index a longer list left behind is skipped with a line and steps back into the list.
TEST_F(PaintShop, IndicesPastTheListsAreSkippedNotRead) {
    store().writeInt(keys::plate(0), 7);
    store().writeInt(keys::windShieldDecal(0), 9);
    start();
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[0], "PAINT: Plates has no entry 7 (it holds 3); left unchanged");
    EXPECT_EQ(logLines[1], "PAINT: Decals has no entry 9 (it holds 4); left unchanged");
    shop->PlateNext();
    EXPECT_EQ(shop->PlateIndex, 0);
    shop->DecalsIndex = 9;
    shop->decalPrevious();
    EXPECT_EQ(shop->DecalsIndex, 3);
}

TEST_F(PaintShop, LiveryValuesChooseBuiltInOrPaintedSlots) {
    start();
    // Painted slots 0, 2 and 5 of car 1 exist; a recognisable texture of 2x2 in each.
    for (int slot : {0, 2, 5}) {
        engine::Texture t(2, 2, {slot / 5.0f, 0, 0, 1});
        ASSERT_TRUE(writeLivery(t, 1, slot));
    }
    struct Case {
        int stored;
        int painted; // -1: a built-in livery
        int builtIn; // expected built-in index, -1: none (the texture stays)
        bool logs;
    };
    const Case cases[] = {
        {2, -1, 2, false},   {99, 0, -1, false},   {101, 2, -1, false},
        {104, 5, -1, false}, {100, -1, -1, false}, // painted slot 1 was never saved: unchanged, silently
        {98, -1, -1, true},  {105, -1, -1, true}}; // built-ins 98 and 105 do not exist here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        logLines.clear();
        body(1).setMainTexture(nullptr);
        store().writeInt(keys::livery(1), c.stored);
        shop->SetCarSelected(1);
        EXPECT_EQ(shop->SelectedLivery, c.stored);
        const auto shown = body(1).mainTexture();
        if (c.painted >= 0) {
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->name, liveryFileName(1, c.painted));
            EXPECT_NEAR(shown->getPixel(0, 0).r, c.painted / 5.0f, 0.01f);
        } else if (c.builtIn >= 0) {
            EXPECT_EQ(shown, shop->Livery[c.builtIn]);
        } else {
            EXPECT_EQ(shown, nullptr);
        }
        EXPECT_EQ(!logLines.empty(), c.logs) << (logLines.empty() ? "" : logLines[0]);
    }
}

TEST_F(PaintShop, BrokenPaintedLiveryKeepsTheBodyTexture) {
    start();
    std::filesystem::create_directories(liveryFolder());
    std::ofstream(liveryFolder() / "Livery_23.png") << "not an image";
    const auto before = body(2).mainTexture();
    store().writeInt(keys::livery(2), 102);
    shop->SetCarSelected(2);
    EXPECT_EQ(body(2).mainTexture(), before);
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back().rfind("LIVERY: Livery_23.png", 0), 0u) << logLines.back();
}

TEST_F(PaintShop, ConfirmWritesEveryValueOfTheCar) {
    start();
    shop->SetCarSelected(5);
    const struct {
        const char* setter; // the operation, by name, as a slider's binding calls it
        keys::Paint key;
        float value;
    } floats[] = {
        {"SetR", keys::Paint::RedMat, 0.1f},        {"SetG", keys::Paint::GreenMat, 0.2f},
        {"SetB", keys::Paint::BlueMat, 0.3f},       {"SetGloss", keys::Paint::GlossMat, 0.4f},
        {"SetMetal", keys::Paint::MetalMat, 0.5f},  {"SetGlassR", keys::Paint::GlassR, 0.6f},
        {"SetGlassG", keys::Paint::GlassG, 0.7f},   {"SetGlassB", keys::Paint::GlassB, 0.8f},
        {"SetGlassA", keys::Paint::GlassA, 0.9f},   {"SetWheelR", keys::Paint::Wheel1R, 0.11f},
        {"SetWheelG", keys::Paint::Wheel1G, 0.12f}, {"SetWheelB", keys::Paint::Wheel1B, 0.13f},
        {"SetNeonR", keys::Paint::NeonR, 0.14f},    {"SetNeonG", keys::Paint::NeonG, 0.15f},
        {"SetNeonB", keys::Paint::NeonB, 0.16f},    {"SetNeonPulseSpeed", keys::Paint::PulseSpeed, 0.17f},
    };
    for (const auto& f : floats) ASSERT_TRUE(shop->invoke(f.setter, f.value)) << f.setter;
    shop->sR = 0.21f;
    shop->sG = 0.22f;
    shop->sB = 0.23f;
    shop->PlateNext();
    shop->PlateText("RACE1");
    shop->decalNext();
    shop->decalNext();
    shop->SelectedLivery = 3;
    for (const auto& f : floats) EXPECT_FALSE(store().peek(keys::paint(5, f.key))) << "nothing saved before confirm";

    shop->ConfirmColor();
    for (const auto& f : floats) {
        SCOPED_TRACE(keys::paint(5, f.key));
        EXPECT_EQ(store().peek(keys::paint(5, f.key)), engine::SaveStore::Value(f.value));
    }
    EXPECT_EQ(store().peek(keys::paint(5, keys::Paint::SmokeR)), engine::SaveStore::Value(0.21f));
    EXPECT_EQ(store().peek(keys::paint(5, keys::Paint::SmokeB)), engine::SaveStore::Value(0.23f));
    EXPECT_EQ(store().peek("5Livery"), engine::SaveStore::Value(3));
    EXPECT_EQ(store().peek("Plate5"), engine::SaveStore::Value(1));
    EXPECT_EQ(store().peek("Plate_Text5"), engine::SaveStore::Value(std::string("RACE1")));
    EXPECT_EQ(store().peek("WindShield_Decal5"), engine::SaveStore::Value(2));
    EXPECT_EQ(shop->PlateTexts[5]->text, "RACE1");
}

// Edits live on the materials; another car and back shows what was last confirmed.
TEST_F(PaintShop, UnconfirmedEditsAreDroppedByACarChange) {
    start();
    shop->SetR(1);
    shop->ConfirmColor();
    shop->SetG(1); // not confirmed
    expectColor(body(0).color(), {1, 1, 0, 1});
    shop->SetCarSelected(1);
    expectColor(body(1).color(), {0, 0, 0, 1});
    shop->SetCarSelected(0);
    expectColor(body(0).color(), {1, 0, 0, 1});
    // A built-in livery is the one edit saved at once.
    shop->SetLivery(3);
    EXPECT_EQ(store().readInt(keys::livery(0), -1), 3);
    EXPECT_EQ(body(0).mainTexture(), shop->Livery[3]);
}

TEST_F(PaintShop, SectionsAlternateFromBody) {
    start();
    const struct {
        const char* label;
        bool body;
    } expected[] = {{"Details", false}, {"Body", true}, {"Details", false}};
    for (const auto& e : expected) {
        shop->NextSection();
        EXPECT_EQ(shop->SectionText->text, e.label);
        EXPECT_EQ(shop->BodySection->active(), e.body);
        EXPECT_EQ(shop->DetailsSection->active(), !e.body);
    }
}

// The garage selector hands its browsed car to the shop (and the painter) as it pages.
TEST_F(PaintShop, FollowsTheSelectorsPaging) {
    store().writeFloat(keys::paint(1, keys::Paint::BlueMat), 1);
    start();
    selector->Next();
    EXPECT_EQ(shop->CarSelected, 1);
    EXPECT_EQ(painter->CarIndex, 1);
    expectColor(body(1).color(), {0, 0, 1, 1});
    EXPECT_FLOAT_EQ(shop->CarColorBlue->value(), 1);
}

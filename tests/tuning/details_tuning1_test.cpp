/*
 * Drives the stance panel by its sliders and setters and checks what happens to the wheel, body
 * and tuning transforms and to the save store. The fixture puts the panel on the garage object,
 * gives it one model of plain transforms per car and binds one slider to each setter. The first
 * frame starts the panel and loads the current car, so whatever a test wants loaded is written to
 * the store before frames(1). A move shows on the transforms at once, but reaches the store when
 * Back is called; a car change loads the stored values again.
 */
#include "tuning/details_tuning1.h"

#include <cmath>
#include <limits>

#include "progress/save_keys.h"
#include "shop_fixture.h"
#include "tuning/stance_limits.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using progress::keys::Stance;
using tuning::DetailsTuning1;
namespace keys = progress::keys;

// The tolerance is absolute and applies to each axis separately; 1e-5 is far below the hundredths
// by which these tests move parts.
void expectNear(Vector3 a, Vector3 b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The local y angle a wheel was given, in -180..180.
float yaw(const engine::Transform& t) {
    // An angle may read back in 0..360: a wheel turned by -5 then gives 355, and 355 - 360 is -5
    // again.
    const float y = t.localEulerAngles().y;
    return y > 180 ? y - 360 : y;
}

// The stock constants serve twice, as the places where the model's parts start and as the panel's
// own Stock fields, so each expected position is simply stock plus move.
class StanceTest : public tuningtest::ShopTest {
protected:
    // Left wheels have negative x and right wheels positive x. A front offset of 0.02 therefore
    // takes FL from -0.8 to -0.78 and FR from 0.8 to 0.78, both towards the middle of the car.
    static constexpr Vector3 kStockWheel[4] = {
        {-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}}; // FL, FR, RL, RR
    static constexpr Vector3 kStockBody{0, 0.6f, 0};
    static constexpr Vector3 kStockTuning{0, 0.5f, 0.1f};

    // Two cars with a model each; sliders over kStanceLimits. Call frames(1) to start.
    void build() {
        buildGarage();
        panel = &garage->addComponent<DetailsTuning1>();
        addSource();
        panel->ButtonSound = buttonSound;
        for (const auto& car : tuningtest::kTwoCars) {
            SceneObject& model = SceneObject::create(std::string(car.name) + "Model");
            // Each part is a child of the model object, so the positions given here and read back
            // by the tests are local to the model.
            auto at = [&](const char* name, Vector3 p) -> engine::Transform* {
                SceneObject& o = SceneObject::create(name, &model);
                o.transform().setLocalPosition(p);
                // The 7 degrees let a test tell a rotation that is replaced from one that is added
                // to: with a stance of zero the wheels must read 0, not 7.
                o.transform().setLocalEulerAngles({0, 0, 7}); // built with a rotation of its own
                return &o.transform();
            };
            DetailsTuning1::Cars c;
            c.name = car.name;
            c.WheelFL = at("WheelFL", kStockWheel[0]);
            c.WheelFR = at("WheelFR", kStockWheel[1]);
            c.WheelRL = at("WheelRL", kStockWheel[2]);
            c.WheelRR = at("WheelRR", kStockWheel[3]);
            c.Body = at("Body", kStockBody);
            c.Tuning = at("Tuning", kStockTuning);
            c.StockWheelFL = kStockWheel[0];
            c.StockWheelFR = kStockWheel[1];
            c.StockWheelRL = kStockWheel[2];
            c.StockWheelRR = kStockWheel[3];
            c.StockBody = kStockBody;
            c.StockTuning = kStockTuning;
            panel->car.push_back(c);
        }
        const tuning::StanceLimits& l = tuning::kStanceLimits;
        // One string names both the widget and the panel method it is bound to, so a misspelt name
        // here leaves a slider that moves nothing.
        auto slider = [&](engine::Ref<engine::Slider>& slot, tuning::StanceRange r, const char* op) {
            engine::Slider& s = widget<engine::Slider>(op);
            // The range goes in before the listener, so a value change caused by the new range
            // could not reach the panel while it is still being built.
            s.setRange(r.min, r.max);
            s.onValueChanged.push_back(engine::bind(*panel, op));
            slot = &s;
        };
        slider(panel->FrontCamberSlider, l.camber, "SetFrontCamber");
        slider(panel->RearCamberSlider, l.camber, "SetBackCamber");
        slider(panel->FrontOffSetSlider, l.offset, "SetFrontOffSet");
        slider(panel->RearOffSetSlider, l.offset, "SetBackOffSet");
        slider(panel->FrontHeighSlider, l.height, "SetFrontHeight");
        slider(panel->RearHeighSlider, l.height, "SetBackHeight");
    }
    // Returns a reference into the panel's own list. It needs build() first and goes stale if a
    // car is added afterwards.
    DetailsTuning1::Cars& model(int car = 0) { return panel->car[static_cast<size_t>(car)]; }

    DetailsTuning1* panel = nullptr;
};

TEST_F(StanceTest, FreshStoreShowsTheStockStance) {
    build();
    frames(1);
    const DetailsTuning1::Cars& c = model();
    expectNear(c.WheelFL->localPosition(), kStockWheel[0]);
    expectNear(c.WheelRR->localPosition(), kStockWheel[3]);
    for (engine::Transform* wheel : {c.WheelFL.get(), c.WheelFR.get(), c.WheelRL.get(), c.WheelRR.get()})
        expectNear(wheel->localEulerAngles(), {0, 0, 0}); // the stance's rotation replaces the wheel's own
    expectNear(c.Body->localPosition(), kStockBody);
    expectNear(c.Tuning->localPosition(), kStockTuning);
    // Compared exactly, without a tolerance: a key that is not stored has to load as 0 itself.
    for (float v : {panel->FrontCamber, panel->BackCamber, panel->FrontOffset, panel->BackOffset, panel->FrontHeight,
                    panel->BackHeight})
        EXPECT_EQ(v, 0);
}

// No frame runs between a slider move and its checks, so the bound setter has to place the parts
// before setValue returns.
TEST_F(StanceTest, EachSliderMovesItsOwnGroupAtOnce) {
    build();
    frames(1);
    DetailsTuning1::Cars& c = model();
    panel->FrontCamberSlider->setValue(5);
    // One camber value is mirrored across the axle: 5 turns the left wheel to 5 and the right one
    // to -5. The rear wheel is read as well, to show that the front slider leaves it at 0.
    EXPECT_NEAR(yaw(*c.WheelFL), 5, 1e-3f);
    EXPECT_NEAR(yaw(*c.WheelFR), -5, 1e-3f);
    EXPECT_NEAR(yaw(*c.WheelRL), 0, 1e-3f);
    panel->RearCamberSlider->setValue(2);
    EXPECT_NEAR(yaw(*c.WheelRL), 2, 1e-3f);
    EXPECT_NEAR(yaw(*c.WheelRR), -2, 1e-3f);

    panel->FrontOffSetSlider->setValue(0.02f);
    expectNear(c.WheelFL->localPosition(), kStockWheel[0] + Vector3{0.02f, 0, 0});
    expectNear(c.WheelFR->localPosition(), kStockWheel[1] - Vector3{0.02f, 0, 0});
    expectNear(c.WheelRL->localPosition(), kStockWheel[2]);
    panel->RearOffSetSlider->setValue(0.03f);
    expectNear(c.WheelRR->localPosition(), kStockWheel[3] - Vector3{0.03f, 0, 0});

    panel->FrontHeighSlider->setValue(0.05f);
    expectNear(c.Body->localPosition(), kStockBody + Vector3{0, 0.05f, 0});
    expectNear(c.Tuning->localPosition(), kStockTuning + Vector3{0, 0.05f, 0});

    panel->RearHeighSlider->setValue(-0.04f);
    EXPECT_FLOAT_EQ(panel->BackHeight, -0.04f);
    expectNear(c.Body->localPosition(), kStockBody + Vector3{0, 0.05f, 0}); // the rear height moves nothing
    EXPECT_FALSE(stored(keys::stance("Alpha", Stance::FrontCamber))) << "sliders store nothing";
}

TEST_F(StanceTest, HeightGoesOnTheChosenUpAxisAndTheLastFlagSetDecides) {
    struct Case {
        const char* name;
        bool x, y, z;
        Vector3 lift;
    };
    const Case cases[] = {
        {"y, the default", false, true, false, {0, 0.05f, 0}},
        {"x", true, false, false, {0.05f, 0, 0}},
        {"z", false, false, true, {0, 0, 0.05f}},
        {"x and z: z decides", true, false, true, {0, 0, 0.05f}},
        {"none: the body stays", false, false, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once before the body. Calling the pair by hand gives
        // each case a new scene and a new panel, so no flag or height carries over from the row
        // before.
        SetUp();
        build();
        // The flags are set before the first frame, so the panel already starts with the axis
        // under test.
        panel->UpIsX = c.x;
        panel->UpIsY = c.y;
        panel->UpIsZ = c.z;
        frames(1);
        panel->SetFrontHeight(0.05f);
        expectNear(model().Body->localPosition(), kStockBody + c.lift);
        expectNear(model().Tuning->localPosition(), kStockTuning + c.lift);
        TearDown();
    }
    // Balances the TearDown that GoogleTest runs after the body, as the loop has already torn down
    // its last case.
    SetUp();
}

TEST_F(StanceTest, BackStoresAllSixUnderTheNameAndACarChangeDiscardsUnsavedMoves) {
    build();
    // Without this link the selector's paging would have no panel to tell about the new car.
    selector->DetailsScript = panel;
    frames(1);
    panel->SetFrontCamber(4);
    panel->SetBackCamber(-2);
    panel->SetFrontOffSet(0.05f);
    panel->SetBackOffSet(-0.01f);
    panel->SetFrontHeight(-0.03f);
    panel->SetBackHeight(0.02f);
    panel->Back();
    EXPECT_EQ(playing(), buttonSound.get());
    const std::pair<Stance, float> saved[] = {{Stance::FrontCamber, 4},      {Stance::BackCamber, -2},
                                              {Stance::FrontOffset, 0.05f},  {Stance::BackOffset, -0.01f},
                                              {Stance::FrontHeight, -0.03f}, {Stance::BackHeight, 0.02f}};
    // The fallback -9 equals none of the saved values, so a missing key fails the check instead of
    // passing for a value.
    for (const auto& [key, value] : saved) EXPECT_FLOAT_EQ(store().readFloat(keys::stance("Alpha", key), -9), value);

    panel->SetFrontCamber(9); // not saved
    selector->Next();         // the garage pages: the hand-over loads Bravo
    EXPECT_EQ(panel->CarSelected, 1);
    EXPECT_EQ(panel->FrontCamber, 0);
    EXPECT_FLOAT_EQ(panel->FrontCamberSlider->value(), 0);
    selector->Previous();
    EXPECT_FLOAT_EQ(panel->FrontCamber, 4) << "back on Alpha: the saved value, not the unsaved 9";
    EXPECT_FLOAT_EQ(panel->FrontCamberSlider->value(), 4);
    EXPECT_FLOAT_EQ(panel->FrontHeighSlider->value(), -0.03f);
    // The reloaded height moves the model too, not just the slider: the body goes from 0.6 to
    // 0.57.
    expectNear(model().Body->localPosition(), kStockBody + Vector3{0, -0.03f, 0});
    // Bravo was shown and then left without Back, so nothing may have been stored for it.
    EXPECT_FALSE(stored(keys::stance("Bravo", Stance::FrontCamber)));
}

TEST_F(StanceTest, ValuesOutsideTheLimitsLoadAsStockAndSettersKeepToThem) {
    store().writeFloat(keys::stance("Alpha", Stance::FrontCamber), 45);
    // NaN compares false with both limits, so a test of the form "below min or above max" would
    // let it through; this value pins that case.
    store().writeFloat(keys::stance("Alpha", Stance::BackHeight), std::numeric_limits<float>::quiet_NaN());
    store().writeFloat(keys::stance("Alpha", Stance::FrontOffset), 0.03f);
    build();
    frames(1);
    EXPECT_EQ(panel->FrontCamber, 0);
    EXPECT_EQ(panel->BackHeight, 0);
    EXPECT_FLOAT_EQ(panel->FrontOffset, 0.03f);
    EXPECT_EQ(linesWith("TUNING: stored Alpha_FrontCamber 45"), 1);
    // The value is left out of the match, since the printed form of NaN depends on the library.
    EXPECT_EQ(linesWith("TUNING: stored Alpha_BackHeight"), 1);
    EXPECT_FLOAT_EQ(store().readFloat(keys::stance("Alpha", Stance::FrontCamber), 0), 45) << "kept until Back";

    logLines.clear();
    panel->SetFrontHeight(3); // a console call
    // Setters and loading treat a value out of range differently: 3 is cut to the maximum here,
    // while the stored camber of 45 above was dropped to 0.
    EXPECT_FLOAT_EQ(panel->FrontHeight, tuning::kStanceLimits.height.max);
    panel->SetBackCamber(std::numeric_limits<float>::quiet_NaN());
    // NaN lies on neither side of the range, so there is no nearest limit to take and the value
    // becomes 0.
    EXPECT_EQ(panel->BackCamber, 0);
    EXPECT_EQ(logLines.size(), 2u);
}

} // namespace

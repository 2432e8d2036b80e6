/*
 * Loads the whole garage scene and checks that its parts are wired together and work through its
 * own widgets. The first fixture loads the scene and finds the garage object and its car selector;
 * the second builds on it and adds the body kit, performance and stance shops. Tests that need a
 * saved state write it to the store before loading, because the scene reads it as it opens. After
 * that they press buttons by path, move sliders or run frames, and look at the components, panels
 * and car models for the result. The last test compares the garage's parts with those of the
 * driving cars.
 */
#include "content/scenes/register_scenes.h"
#include "content/scenes/tuning_scene.h"

#include <set>

#include "content/car_catalogue.h"
#include "engine/render/mesh_renderer.h"
#include "garage/cheat_controller.h"
#include "tests/garage/garage_fixture.h"

using garagetest::GarageTest;

namespace {

// Loads the real tuning scene on top of the garage fixture, whose selector pointer it fills in.
// Loading is left to each test and not done in SetUp, so the store can be prepared first.
class TuningSceneTest : public GarageTest {
protected:
    // One frame runs after the load so that the components have started before a test looks at
    // them. GoogleTest's ASSERT macros need a function that returns void, so the results are
    // handed over through the fixture's fields.
    void load() {
        content::registerScenes();
        ASSERT_TRUE(engine::Scenes::loadNow(content::kTuningScene));
        frames(1);
        garageObject = engine::findObject("Garage");
        ASSERT_NE(garageObject, nullptr);
        selector = garageObject->getComponent<garage::CarSelector>();
    }
    engine::SceneObject* garageObject = nullptr;
};

} // namespace

TEST_F(TuningSceneTest, GarageObjectCarriesTheSelectorFirstAndOneSharedSource) {
    load();
    const auto& components = garageObject->components();
    std::vector<std::string_view> types;
    for (const auto& c : components) types.push_back(c->typeName());
    // The comparison covers the order as well as the names, so adding, removing or moving a
    // component on the garage object means changing this list too.
    const std::vector<std::string_view> expected = {"Transform",         "CarSelector",       "CarRepairSystem",
                                                    "CheatController",   "AudioSource",       "TuningController",
                                                    "PerformanceTuning", "DetailsTuning1",    "ChangeColor",
                                                    "TexturePainter"};
    EXPECT_EQ(types, expected);
    auto* repair = garageObject->getComponent<garage::CarRepairSystem>();
    auto* sourceHere = garageObject->getComponent<engine::AudioSource>();
    // The pointers are compared, not just tested for being set: the selector and the repair shop
    // must play through the one source on this object.
    EXPECT_EQ(selector->AuSource.get(), sourceHere);
    EXPECT_EQ(repair->AuSource.get(), sourceHere);
    EXPECT_EQ(repair->CarSelectorScript.get(), selector);
    for (auto* clip : {&selector->ButtonSound, &selector->BuySound, &selector->NotMoneySound, &repair->RepairSound})
        EXPECT_TRUE(*clip) << "the generated sounds are loaded";
    EXPECT_EQ(selector->TotalCar, static_cast<int>(content::carCatalogue().size()));
    EXPECT_EQ(repair->Car.size(), selector->car.size());
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(TuningSceneTest, EveryWidgetBindingReachesAnOperation) {
    load();
    // Most panels are closed when the scene opens, so inactive objects have to be included or
    // their buttons would go unchecked.
    const auto buttons = engine::findObjectsOfType<engine::Button>(/*includeInactive=*/true);
    EXPECT_GE(buttons.size(), 12u);
    for (engine::Button* b : buttons) {
        SCOPED_TRACE(b->object().path());
        ASSERT_FALSE(b->onClick.empty());
        for (engine::Binding& binding : b->onClick) {
            ASSERT_TRUE(binding.target);
            // This asks the target whether it has the operation without running it, so a binding
            // to a wrong name is caught here and not at the first click.
            EXPECT_TRUE(binding.target->hasOperation(binding.operation)) << binding.operation;
        }
    }
    // The references the components need are all set.
    EXPECT_TRUE(selector->Locked && selector->CarName && selector->CarPrice && selector->MoneyText);
    EXPECT_TRUE(selector->Buy && selector->Select && selector->NotMoney);
    EXPECT_TRUE(selector->CarTorqueUI && selector->CarHpUI && selector->CarBrakeUI);
    auto* cheat = garageObject->getComponent<garage::CheatController>();
    EXPECT_TRUE(cheat->CheatUI && cheat->CheatField && cheat->MenuCanvas);
    auto* repair = garageObject->getComponent<garage::CarRepairSystem>();
    EXPECT_TRUE(repair->CarDamaged && repair->MainMenu && repair->PlayerMoney && repair->RepairPrice);
    for (const auto& c : repair->Car) EXPECT_TRUE(c.Damage) << c.CarName;
}

// Each car's body has a material of its own: the paint shop colours it from the car's saved paint,
// and the driving car shares it (content/car_paint.h).
TEST_F(TuningSceneTest, EachCarHasAVisibleModelInItsOwnColour) {
    load();
    // A set of pointers drops duplicates, so its size equals the number of cars only if no two
    // cars share a body material.
    std::set<const engine::Material*> paints;
    int shown = 0;
    for (const auto& c : selector->car) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.carObj);
        EXPECT_EQ(c.carObj->name(), c.name);
        // active() counts as 0 or 1, so the sum is the number of visible cars, and exactly one may
        // be shown.
        shown += c.carObj->active();
        engine::SceneObject* bodyObject = c.carObj->find("Body");
        ASSERT_NE(bodyObject, nullptr);
        ASSERT_NE(bodyObject->getComponent<engine::MeshFilter>(), nullptr);
        auto* renderer = bodyObject->getComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        paints.insert(renderer->sharedMaterial().get());
        for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
            EXPECT_NE(c.carObj->find(wheel), nullptr) << wheel;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(paints.size(), selector->car.size());
}

TEST_F(TuningSceneTest, BuyingThroughTheButtonsAndClosingTheRefusal) {
    load();
    // A missing object is reported with its path and gives false, because the && stops before the
    // null pointer is used. The result otherwise tells whether the button took the press.
    auto click = [](const char* path) {
        engine::SceneObject* o = engine::findObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->getComponent<engine::Button>()->press();
    };
    EXPECT_TRUE(click("Canvas/MainMenu/Buy"));
    EXPECT_FALSE(click("Canvas/MainMenu/Buy")) << "a bought car offers Select, not Buy";
    EXPECT_TRUE(click("Canvas/MainMenu/CarList/3"));
    EXPECT_EQ(selector->CarSelected, 3);
    // The press itself succeeds; it is the purchase that is refused for lack of money, which opens
    // the NotMoney panel.
    EXPECT_TRUE(click("Canvas/MainMenu/Buy"));
    EXPECT_TRUE(selector->NotMoney->active());
    EXPECT_TRUE(click("Canvas/NotMoney/Ok"));
    EXPECT_FALSE(selector->NotMoney->active());
    // Car 3 was only looked at and not bought, so going back drops it and returns the selection to
    // car 0, which was bought above.
    EXPECT_TRUE(click("Canvas/MainMenu/Back"));
    EXPECT_EQ(selector->CarSelected, 0);
}

TEST_F(TuningSceneTest, DamagePanelBackShowsTheMainMenuAgain) {
    // The stored life has to be there before the load, because it is what makes the scene open on
    // the damage panel instead of the main menu.
    store().writeFloat("Kestrel GT_Life", 40);
    load();
    engine::SceneObject* menu = engine::findObject("Canvas/MainMenu");
    engine::SceneObject* damaged = engine::findObject("Canvas/DamagePanel");
    ASSERT_TRUE(damaged && menu);
    EXPECT_TRUE(damaged->active());
    EXPECT_FALSE(menu->active());
    ASSERT_TRUE(damaged->find("Back")->getComponent<engine::Button>()->press());
    EXPECT_FALSE(damaged->active());
    EXPECT_TRUE(menu->active());
}

TEST_F(TuningSceneTest, StoredCarSelectedOutsideTheRosterOpensOnCarZero) {
    store().writeInt("CarSelected", 99);
    load();
    EXPECT_EQ(selector->CarSelected, 0);
    EXPECT_EQ(selector->CarName->text, selector->car[0].name);
    // Exactly one warning is expected, so the bad index is reported once and not again by each
    // component that follows the selector.
    EXPECT_EQ(warningsWith("GARAGE: stored CarSelected 99"), 1);
    auto* repair = garageObject->getComponent<garage::CarRepairSystem>();
    EXPECT_EQ(repair->CarSelected, 0) << "the repair shop follows the corrected index";
}

// ---- The shops ----

#include "content/driving/car_templates.h"
#include "engine/render/texture_library.h"
#include "tuning/details_tuning1.h"
#include "tuning/performance_tuning.h"
#include "tuning/tuning_controller.h"
#include "tuning/tuning_loader.h"

namespace {

// Adds the three shops on the garage object to the scene fixture. Tests call loadShops() in place
// of load(), again after preparing the store.
class GarageShopsTest : public TuningSceneTest {
protected:
    // load() must come first, since the shops are components of the garage object it finds.
    void loadShops() {
        load();
        bodyKit = garageObject->getComponent<tuning::TuningController>();
        performance = garageObject->getComponent<tuning::PerformanceTuning>();
        stance = garageObject->getComponent<tuning::DetailsTuning1>();
        ASSERT_TRUE(bodyKit && performance && stance);
    }
    // Takes a std::string, unlike the lambda above, because some callers put the path together
    // from a panel and a button name.
    static bool click(const std::string& path) {
        engine::SceneObject* o = engine::findObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->getComponent<engine::Button>()->press();
    }
    // Looks at the whole chain of parents, so an active widget on a closed panel counts as hidden.
    // A path that finds nothing also gives false, which is why the panel test expects each path to
    // be shown at some point as well as hidden.
    static bool shown(const std::string& path) {
        engine::SceneObject* o = engine::findObject(path);
        return o && o->activeInHierarchy();
    }
    tuning::TuningController* bodyKit = nullptr;
    tuning::PerformanceTuning* performance = nullptr;
    tuning::DetailsTuning1* stance = nullptr;
};

TEST_F(GarageShopsTest, ShopsWorkOnTheSelectorsCarsInItsOrderWithTheGaragesSoundAndPictures) {
    loadShops();
    auto* sourceHere = garageObject->getComponent<engine::AudioSource>();
    // The selector hands its car choice on to the shops through these references, so they must be
    // the very components on this object.
    EXPECT_EQ(selector->BodyScript.get(), bodyKit);
    EXPECT_EQ(selector->PerformanceScript.get(), performance);
    EXPECT_EQ(selector->DetailsScript.get(), stance);
    EXPECT_EQ(bodyKit->AuSource.get(), sourceHere);
    EXPECT_EQ(performance->AuSource.get(), sourceHere);
    EXPECT_EQ(stance->AuSource.get(), sourceHere);
    EXPECT_EQ(bodyKit->NotMoney.get(), selector->NotMoney.get());
    EXPECT_EQ(performance->NotMoney.get(), selector->NotMoney.get());
    EXPECT_EQ(bodyKit->FitSound.size(), 3u);
    for (const auto& clip : bodyKit->FitSound) EXPECT_TRUE(clip) << "the generated fit sounds are loaded";
    for (const std::string& sprite : bodyKit->CategoryImage) EXPECT_TRUE(engine::findTexture(sprite)) << sprite;
    for (const std::string& sprite : performance->CategoryImage) EXPECT_TRUE(engine::findTexture(sprite)) << sprite;

    // The loop below uses one index for the selector and all three shops, so equal sizes have to
    // be established before it runs.
    ASSERT_EQ(bodyKit->TuningCar.size(), selector->car.size());
    ASSERT_EQ(performance->car.size(), selector->car.size());
    ASSERT_EQ(stance->car.size(), selector->car.size());
    for (size_t i = 0; i < selector->car.size(); ++i) {
        const std::string& name = selector->car[i].name;
        SCOPED_TRACE(name);
        const auto& kit = bodyKit->TuningCar[i];
        EXPECT_EQ(kit.CarName, name);
        EXPECT_EQ(performance->car[i].CarName, name);
        EXPECT_EQ(stance->car[i].name, name);
        // At least three parts beyond the stock one, each category; four wheel designs; four stages.
        for (size_t n : {kit.FrontBumpers.size(), kit.RearBumpers.size(), kit.SideSkirts.size(), kit.Hoods.size(),
                         kit.Roofs.size(), kit.spoilers.size()})
            EXPECT_GE(n, 4u);
        EXPECT_EQ(kit.Wheels.size(), 4u);
        const auto& p = performance->car[i];
        for (size_t n : {p.CarEngine.size(), p.CarTurbo.size(), p.CarBrake.size(), p.CarClutch.size(), p.CarN2O.size()})
            EXPECT_EQ(n, 4u);
        // Part 0 is the stock part and costs nothing; the first part after it must have a price.
        EXPECT_EQ(kit.Hoods[0].Price, 0);
        EXPECT_GT(kit.Hoods[1].Price, 0);
        EXPECT_FLOAT_EQ(p.HorsePower, selector->car[i].HorsePower) << "the shop's base is the garage's stat";
        for (const auto& part : kit.Hoods) EXPECT_TRUE(part.Hood) << "every part has its object on the model";
        for (const auto& design : kit.Wheels)
            EXPECT_TRUE(design.WheelFL && design.WheelFR && design.WheelRL && design.WheelRR);
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(GarageShopsTest, EverySliderBindingReachesAnOperation) {
    loadShops();
    int bound = 0; // to the stance tuning; the paint shop and the painter bind theirs too
    for (engine::Slider* s : engine::findObjectsOfType<engine::Slider>(/*includeInactive=*/true))
        for (engine::Binding& binding : s->onValueChanged) {
            SCOPED_TRACE(s->object().path());
            ASSERT_TRUE(binding.target);
            EXPECT_TRUE(binding.target->hasOperation(binding.operation)) << binding.operation;
            // The shop pointer is converted to its Component base so that both sides are pointers
            // of the same kind and compare as the same object.
            if (binding.target.get() == static_cast<engine::Component*>(stance)) ++bound;
        }
    EXPECT_GE(bound, 6) << "the six stance sliders at least (the paint shop has its own)";
    for (engine::Slider* slider : {stance->FrontCamberSlider.get(), stance->RearCamberSlider.get(),
                                   stance->FrontOffSetSlider.get(), stance->RearOffSetSlider.get(),
                                   stance->FrontHeighSlider.get(), stance->RearHeighSlider.get()}) {
        ASSERT_NE(slider, nullptr);
        EXPECT_TRUE(slider->interactable);
    }
    EXPECT_TRUE(performance->CarTorqueUI && performance->CarHpUI && performance->CarBrakeUI);
    EXPECT_TRUE(performance->LevelText && performance->PerformancePrice && performance->MoneyText);
    EXPECT_TRUE(performance->CategoryImageUI && performance->NextCategoryImageUI &&
                performance->PreviuosCategoryImageUI);
    EXPECT_TRUE(bodyKit->Locked && bodyKit->PartPrice && bodyKit->MoneyText && bodyKit->CategoryImageUI);
    EXPECT_TRUE(bodyKit->Buy && bodyKit->Fit && performance->Buy && performance->Fit);
}

TEST_F(GarageShopsTest, AStagedHandOverReachesStanceFirstAndPerformanceLast) {
    loadShops();
    // The delay is set before Next(), so this hand-over runs with it. The checks then fall between
    // the stages: at 0.6 s only stance has changed, at 1.6 s the body kit has followed, and at 2.1
    // s performance has too.
    selector->LatencyTime = 0.5f;
    selector->Next();
    frames(36); // 0.6 s
    EXPECT_EQ(stance->CarSelected, 1);
    EXPECT_EQ(bodyKit->TuningCarSelected, 0);
    EXPECT_EQ(performance->CarSelected, 0);
    frames(60); // 1.6 s
    EXPECT_EQ(bodyKit->TuningCarSelected, 1);
    EXPECT_EQ(performance->CarSelected, 0);
    frames(30); // 2.1 s
    EXPECT_EQ(performance->CarSelected, 1);
    // The car's index alone would not show that the display was refreshed, so the bar is compared
    // with the new car's horsepower.
    EXPECT_FLOAT_EQ(performance->CarHpUI->value(), selector->car[1].HorsePower) << "its bars follow";
}

TEST_F(GarageShopsTest, EachPanelOpensFromTheMainMenuAndItsBackReturns) {
    loadShops();
    struct Case {
        const char* button;
        const char* panel;
    };
    const Case cases[] = {{"BodyKit", "Canvas/BodyKitPanel"},
                          {"Performance", "Canvas/PerformancePanel"},
                          {"Stance", "Canvas/StancePanel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_FALSE(shown(c.panel));
        ASSERT_TRUE(click(std::string("Canvas/MainMenu/") + c.button));
        EXPECT_TRUE(shown(c.panel));
        EXPECT_FALSE(shown("Canvas/MainMenu"));
        ASSERT_TRUE(click(std::string(c.panel) + "/Back"));
        EXPECT_FALSE(shown(c.panel));
        EXPECT_TRUE(shown("Canvas/MainMenu"));
    }
}

TEST_F(GarageShopsTest, BrowsingInThePanelPreviewsOnTheModelAndBackPutsTheFittedPartBack) {
    // The leading 0 is the car's index and the value is the part's, so car 0 opens with its third
    // hood fitted.
    store().writeInt("0HoodSelected", 2);
    loadShops();
    const auto& hoods = bodyKit->TuningCar[0].Hoods;
    EXPECT_TRUE(hoods[2].Hood->activeInHierarchy()) << "the fitted hood on the shown car";
    ASSERT_TRUE(click("Canvas/MainMenu/BodyKit"));
    // The panel opens on the first category, and three steps on from there is the hood.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(click("Canvas/BodyKitPanel/NextCategory"));
    ASSERT_TRUE(click("Canvas/BodyKitPanel/NextPart"));
    frames(1);
    EXPECT_TRUE(hoods[3].Hood->activeInHierarchy());
    EXPECT_FALSE(hoods[2].Hood->activeInHierarchy());
    // The caption counts from 1 while the list counts from 0, so hoods[3] reads as 4 of 4.
    EXPECT_EQ(engine::findObject("Canvas/BodyKitPanel/Caption")->getComponent<engine::Text>()->text, "Hood  4 / 4");
    // Nothing was bought or fitted, so leaving the panel has to undo the preview and show the
    // stored hood 2 again.
    ASSERT_TRUE(click("Canvas/BodyKitPanel/Back"));
    EXPECT_TRUE(hoods[2].Hood->activeInHierarchy());
    EXPECT_FALSE(hoods[3].Hood->activeInHierarchy());
}

TEST_F(GarageShopsTest, StanceSlidersMoveTheGarageCarAtOnceAsCamberOffsetAndHeight) {
    loadShops();
    const auto& car = stance->car[0];
    // The three positions are copied before a slider moves, because the references in car keep
    // following the live transforms.
    const engine::Vector3 bodyBefore = car.Body->position();
    const engine::Vector3 kitBefore = car.Tuning->position();
    const engine::Vector3 wheelBefore = car.WheelFL->position();
    // A wheel's top is where its upright designs' up axis points.
    auto top = [](const engine::Ref<engine::Transform>& wheel) {
        return wheel->find("Designs")->up();
    };
    EXPECT_NEAR(top(car.WheelFL).x, 0, 1e-4f);
    // Taken as degrees, 6 tips the wheel's up axis sideways by sin 6, about 0.105, just past the
    // bound of 0.1. Leaning in means towards the car's middle, so the sign is positive on the left
    // and negative on the right.
    stance->FrontCamberSlider->setValue(6);
    EXPECT_GT(top(car.WheelFL).x, 0.1f) << "the front left wheel leans in at the top";
    EXPECT_LT(top(car.WheelFR).x, -0.1f) << "and so does the front right";
    EXPECT_NEAR(top(car.WheelRL).x, 0, 1e-4f);
    stance->FrontOffSetSlider->setValue(0.05f);
    // The left wheel sits on the -x side, so moving it outwards lowers its x; the right wheel
    // moves the other way.
    EXPECT_NEAR(car.WheelFL->position().x, wheelBefore.x - 0.05f, 1e-4f) << "pushed out of the body";
    EXPECT_GT(car.WheelFR->position().x, 0.82f + 0.049f);
    stance->FrontHeighSlider->setValue(-0.05f);
    EXPECT_NEAR(car.Body->position().y, bodyBefore.y - 0.05f, 1e-4f);
    EXPECT_NEAR(car.Tuning->position().y, kitBefore.y - 0.05f, 1e-4f) << "the kit rides with the body";
    EXPECT_NEAR(car.WheelFL->position().y, wheelBefore.y, 1e-4f) << "the wheels stay on the ground";
}

TEST_F(GarageShopsTest, TheDrivingTemplatesWearTheGaragesPartsInTheSameOrder) {
    loadShops();
    // The garage model and the driving template are separate objects, so parts are matched by the
    // name of their mesh. A part without a mesh filter counts as "none" and must then be empty on
    // both sides.
    auto meshName = [](const engine::ObjectRef& part) {
        const auto* filter = part->getComponent<engine::MeshFilter>();
        return filter ? filter->sharedMesh->name : std::string("none");
    };
    for (size_t i = 0; i < bodyKit->TuningCar.size(); ++i) {
        const auto& shop = bodyKit->TuningCar[i];
        SCOPED_TRACE(shop.CarName);
        engine::SceneObject* carTemplate = engine::findTemplate(content::carTemplateName(static_cast<int>(i)));
        ASSERT_NE(carTemplate, nullptr);
        const auto* loader = carTemplate->getComponent<tuning::TuningLoader>();
        ASSERT_NE(loader, nullptr);
        // The sizes are asserted before the parts are compared by index. The order matters as
        // much, because a saved part number is used as an index into both lists: if they differed,
        // the car on the track would wear another part than the one fitted in the garage.
        ASSERT_EQ(loader->Hoods.size(), shop.Hoods.size());
        ASSERT_EQ(loader->spoilers.size(), shop.spoilers.size());
        ASSERT_EQ(loader->WheelFL.size(), shop.Wheels.size());
        for (size_t p = 0; p < shop.Hoods.size(); ++p) EXPECT_EQ(meshName(loader->Hoods[p]), meshName(shop.Hoods[p].Hood));
        for (size_t p = 0; p < shop.spoilers.size(); ++p)
            EXPECT_EQ(meshName(loader->spoilers[p]), meshName(shop.spoilers[p].Spoiler));
        for (size_t p = 0; p < shop.FrontBumpers.size(); ++p)
            EXPECT_EQ(meshName(loader->FrontBumpers[p]), meshName(shop.FrontBumpers[p].FrontBumper));
        for (size_t d = 0; d < shop.Wheels.size(); ++d)
            EXPECT_EQ(meshName(loader->WheelFL[d]), meshName(shop.Wheels[d].WheelFL));
    }
}

} // namespace

#include "content/scenes/register_scenes.h"
#include "content/scenes/tuning_scene.h"

#include <set>

#include "content/car_catalogue.h"
#include "engine/render/mesh_renderer.h"
#include "garage/cheat_controller.h"
#include "tests/garage/garage_fixture.h"

using garagetest::GarageTest;

namespace {

class TuningSceneTest : public GarageTest {
protected:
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
    const std::vector<std::string_view> expected = {"Transform",   "CarSelector", "CarRepairSystem", "CheatController",
                                                    "AudioSource", "ChangeColor", "TexturePainter"};
    EXPECT_EQ(types, expected);
    auto* repair = garageObject->getComponent<garage::CarRepairSystem>();
    auto* sourceHere = garageObject->getComponent<engine::AudioSource>();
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
    const auto buttons = engine::findObjectsOfType<engine::Button>(/*includeInactive=*/true);
    EXPECT_GE(buttons.size(), 12u);
    for (engine::Button* b : buttons) {
        SCOPED_TRACE(b->object().path());
        ASSERT_FALSE(b->onClick.empty());
        for (engine::Binding& binding : b->onClick) {
            ASSERT_TRUE(binding.target);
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
    std::set<const engine::Material*> paints;
    int shown = 0;
    for (const auto& c : selector->car) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.carObj);
        EXPECT_EQ(c.carObj->name(), c.name);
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
    auto click = [](const char* path) {
        engine::SceneObject* o = engine::findObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->getComponent<engine::Button>()->press();
    };
    EXPECT_TRUE(click("Canvas/MainMenu/Buy"));
    EXPECT_FALSE(click("Canvas/MainMenu/Buy")) << "a bought car offers Select, not Buy";
    EXPECT_TRUE(click("Canvas/MainMenu/CarList/3"));
    EXPECT_EQ(selector->CarSelected, 3);
    EXPECT_TRUE(click("Canvas/MainMenu/Buy"));
    EXPECT_TRUE(selector->NotMoney->active());
    EXPECT_TRUE(click("Canvas/NotMoney/Ok"));
    EXPECT_FALSE(selector->NotMoney->active());
    EXPECT_TRUE(click("Canvas/MainMenu/Back"));
    EXPECT_EQ(selector->CarSelected, 0);
}

TEST_F(TuningSceneTest, DamagePanelBackShowsTheMainMenuAgain) {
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
    EXPECT_EQ(warningsWith("GARAGE: stored CarSelected 99"), 1);
    auto* repair = garageObject->getComponent<garage::CarRepairSystem>();
    EXPECT_EQ(repair->CarSelected, 0) << "the repair shop follows the corrected index";
}

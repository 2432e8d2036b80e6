/*
 * Exercises the body-kit shop: browsing parts on the car model, buying them, fitting them and
 * changing cars. The fixture gives each car seven categories of four parts, each part a plain
 * object, so a test can read from the active objects what the model shows. Browsing changes just
 * the preview; a purchase writes the balance and an ownership flag, and fitting writes the
 * selected part. The fitted part is stored by car index and ownership by car name. Stored values
 * are written before frames(1), which starts the shop and loads the first car.
 */
#include "tuning/tuning_controller.h"

#include "progress/save_keys.h"
#include "shop_fixture.h"

namespace {

using engine::SceneObject;
using progress::keys::BodyKit;
using tuning::TuningController;
namespace keys = progress::keys;

constexpr int kParts = 4;    // stock and three more in every category
constexpr int kPrice = 1000; // part p costs p * kPrice

// The tests address categories by number, in the order the lists are filled below: front bumper 0,
// rear bumper 1, side skirt 2, hood 3, roof 4, spoiler 5, wheels 6.
class BodyKitShopTest : public tuningtest::ShopTest {
protected:
    // Two cars, each category with kParts entries; call frames(1) to start.
    void build(bool autoInstall = true) {
        buildGarage();
        shop = &garage->addComponent<TuningController>();
        addSource();
        shop->AutoInstallParts = autoInstall;
        for (const auto& car : tuningtest::kTwoCars) {
            TuningController::TuningCars c;
            c.CarName = car.name;
            SceneObject& model = SceneObject::create(std::string(car.name) + "Kit");
            // Makes one object for a part under the car's model, named by category and index, such
            // as "Hood2" under "AlphaKit".
            auto part = [&](const char* category, int p) {
                return &SceneObject::create(std::string(category) + std::to_string(p), &model);
            };
            for (int p = 0; p < kParts; ++p) {
                const int price = p * kPrice;
                c.FrontBumpers.push_back({part("FrontBumper", p), price});
                c.RearBumpers.push_back({part("RearBumper", p), price});
                c.SideSkirts.push_back({part("SideSkirt", p), price});
                c.Hoods.push_back({part("Hood", p), price});
                c.Roofs.push_back({part("Roof", p), price});
                c.spoilers.push_back({part("Spoiler", p), price});
                // A wheel design is four objects sold under one price. The order here is front
                // right, rear right, front left, rear left; a changed order would put objects in
                // the wrong fields without any compile error.
                c.Wheels.push_back(
                    {part("WheelFR", p), part("WheelRR", p), part("WheelFL", p), part("WheelRL", p), price});
            }
            shop->TuningCar.push_back(c);
        }
        // Each picture carries its category number, so a sprite name tells which category the shop
        // believes it is showing.
        for (int c = 0; c < TuningController::kCategoryCount; ++c)
            shop->CategoryImage.push_back("picture" + std::to_string(c));
        shop->CategoryImageUI = &widget<engine::Image>("CategoryImage");
        shop->MoneyText = &widget<engine::Text>("Money");
        shop->Locked = &widget<engine::Text>("Locked");
        shop->PartPrice = &widget<engine::Text>("PartPrice");
        shop->Buy = buy;
        shop->Fit = fit;
        shop->NotMoney = notMoney;
        shop->ButtonSound = buttonSound;
        shop->BuySound = buySound;
        shop->NotMoneySound = notMoneySound;
        shop->FitSound = fitSounds;
    }

    // The objects of `category` on car `car` that are shown, by part index, e.g. "2" or "0,3".
    std::string shown(int category, int car = 0) {
        // More than one index in the result means that the shop forgot to hide a part, and an
        // empty result that it shows none; both differ from the single index the tests expect.
        std::string out;
        for (int p = 0; p < kParts; ++p) {
            bool on = false;
            TuningController::TuningCars& c = shop->TuningCar[static_cast<size_t>(car)];
            switch (category) {
            case 0:
                on = c.FrontBumpers[p].FrontBumper->active();
                break;
            case 1:
                on = c.RearBumpers[p].RearBumper->active();
                break;
            case 2:
                on = c.SideSkirts[p].SideSkirt->active();
                break;
            case 3:
                on = c.Hoods[p].Hood->active();
                break;
            case 4:
                on = c.Roofs[p].Roof->active();
                break;
            case 5:
                on = c.spoilers[p].Spoiler->active();
                break;
            // Whatever is not 0..5 is read as wheels, so callers have to keep to 0..6.
            default: {
                const auto& w = c.Wheels[p];
                // Each active() counts as 0 or 1, so the sum is the number of wheels showing this
                // design.
                const int count = w.WheelFR->active() + w.WheelRR->active() + w.WheelFL->active() + w.WheelRL->active();
                // A design shown on one to three wheels returns a sentence instead of an index. It
                // equals no expected string, so the test fails and its output names the design.
                if (count != 0 && count != 4) return "wheel design " + std::to_string(p) + " on only some wheels";
                on = count == 4;
            }
            }
            // The comma goes in front of every index but the first: parts 0 and 3 give "0", then
            // "0,3".
            if (on) out += (out.empty() ? "" : ",") + std::to_string(p);
        }
        return out;
    }
    // Jumps straight to a part without the paging methods. browsed() returns the category's own
    // field by reference, and ShowParts must follow, since setting the fields does not change the
    // model.
    void browseTo(int category, int part) {
        shop->CategorySelected = category;
        shop->browsed(category) = part;
        shop->ShowParts();
    }
    // Relies on BodyKit having the same order as the shop's category numbers; 3 has to be Hood and
    // 6 Wheels for the key checks to look at the right part.
    static BodyKit cat(int category) { return static_cast<BodyKit>(category); }

    TuningController* shop = nullptr;
};

TEST_F(BodyKitShopTest, StockPartIsOwnedWithAnEmptyPriceAndTheOthersAreForSale) {
    build();
    frames(1);
    EXPECT_EQ(shop->MoneyText->text, "50000 $") << "one balance everywhere: the garage's start money";
    // Goes through all the categories because each has its own list and field, so a mistake in one
    // would not show in the others.
    for (int c = 0; c < TuningController::kCategoryCount; ++c) {
        SCOPED_TRACE(c);
        browseTo(c, 0);
        EXPECT_EQ(shown(c), "0");
        EXPECT_EQ(shop->CategoryImageUI->sprite, "picture" + std::to_string(c));
        EXPECT_EQ(shop->Locked->text, "Unlocked");
        EXPECT_EQ(shop->PartPrice->text, "");
        EXPECT_TRUE(fit->active());
        EXPECT_FALSE(buy->active());
        browseTo(c, 2);
        EXPECT_EQ(shown(c), "2");
        EXPECT_EQ(shop->Locked->text, "Locked");
        // Part 2 costs 2 * 1000. Buy and Fit exclude each other: a part not owned can be bought
        // but not fitted.
        EXPECT_EQ(shop->PartPrice->text, "2000 $");
        EXPECT_TRUE(buy->active());
        EXPECT_FALSE(fit->active());
    }
}

TEST_F(BodyKitShopTest, PagingWrapsBothWaysPreviewsOnTheModelAndWritesNothing) {
    build();
    frames(1);
    shop->CategorySelected = 3; // hood
    shop->PreviousTuningPart();
    EXPECT_EQ(shop->HoodSelected, kParts - 1) << "back from the stock part shows the last";
    EXPECT_EQ(shown(3), "3");
    EXPECT_EQ(playing(), buttonSound.get());
    shop->NextTuningPart();
    EXPECT_EQ(shop->HoodSelected, 0) << "forward from the last shows the stock part";
    EXPECT_EQ(shown(3), "0");
    shop->NextTuningPart();
    EXPECT_EQ(shown(3), "1");
    // Three steps were previewed on the model, yet the key must be missing altogether, not just
    // hold the old part.
    EXPECT_FALSE(stored(keys::partSelected(0, BodyKit::Hood)));

    shop->CategorySelected = 0;
    // Back from category 0 goes to the last one, 6, which is why the picture expected next is
    // "picture6".
    shop->PreviousTuningCategory();
    EXPECT_EQ(shop->CategorySelected, TuningController::kCategoryCount - 1) << "categories wrap too";
    EXPECT_EQ(shop->CategoryImageUI->sprite, "picture6");
    shop->NextTuningCategory();
    EXPECT_EQ(shop->CategorySelected, 0);
    EXPECT_EQ(shop->HoodSelected, 1) << "category paging leaves every browsed part as it was";
}

TEST_F(BodyKitShopTest, FittingWritesOnlyTheCurrentCategoryAndBackRestoresEveryCategory) {
    // Everything owned, so every browsed part can be fitted.
    for (int c = 0; c < TuningController::kCategoryCount; ++c)
        for (int p = 1; p < kParts; ++p) keys::writeFlag(store(), keys::partOwned("Alpha", cat(c), p));
    // The wheels are fitted through the store before the start, while the hood is fitted by the
    // shop later, so Back is tested with both sources.
    store().writeInt(keys::partSelected(0, BodyKit::Wheels), 2);
    build();
    frames(1);
    EXPECT_EQ(shown(6), "2") << "the fitted wheels are shown at start";

    browseTo(3, 2);
    shop->SelectTuningPart();
    EXPECT_EQ(store().readInt(keys::partSelected(0, BodyKit::Hood), -1), 2);
    // A missing key is required here, as a shop that saved all categories at once would also store
    // the stock parts as 0.
    for (int c : {0, 1, 2, 4, 5}) EXPECT_FALSE(stored(keys::partSelected(0, cat(c)))) << "category " << c;
    EXPECT_FALSE(stored(keys::partSelected(1, BodyKit::Hood))) << "keyed by the car index";

    // Browse away in every category, then Back: each shows its fitted part again.
    for (int c = 0; c < TuningController::kCategoryCount; ++c) browseTo(c, 3);
    shop->Back();
    EXPECT_EQ(playing(), buttonSound.get());
    // Hood 2 was fitted above and wheels 2 came from the store. The other categories have no
    // stored part and return to stock, 0.
    const int fitted[TuningController::kCategoryCount] = {0, 0, 0, 2, 0, 0, 2};
    for (int c = 0; c < TuningController::kCategoryCount; ++c) {
        // Both the browsed index and the model have to go back; a reset index with part 3 still
        // showing would leave the labels and the car out of step.
        EXPECT_EQ(shop->browsed(c), fitted[c]) << "category " << c;
        EXPECT_EQ(shown(c), std::to_string(fitted[c])) << "category " << c;
    }
}

TEST_F(BodyKitShopTest, PurchasePaysThenOwnsAndFitsAndARefusalWritesNothing) {
    struct Case {
        const char* name;
        int balance;
        bool autoInstall;
        bool bought;
        bool fitted;
    };
    // Spoiler 3 costs 3000, so 3000 is just enough and leaves 0, while 2999 is refused with
    // nothing written.
    const Case cases[] = {
        {"exactly the price leaves 0 and fits at once", 3000, true, true, true},
        {"without automatic fitting the part is owned, not fitted", 5000, false, true, false},
        {"one short is refused", 2999, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene and store for each row, since a part bought in one would already be owned in
        // the next.
        SetUp();
        store().writeInt(keys::kMoney, c.balance);
        build(c.autoInstall);
        frames(1);
        browseTo(5, 3); // spoiler 3, 3000 $
        shop->BuyPart();
        const std::string flag = keys::partOwned("Alpha", BodyKit::Spoiler, 3);
        EXPECT_EQ(store().readInt(keys::kMoney, -1), c.bought ? c.balance - 3000 : c.balance);
        EXPECT_EQ(keys::readFlag(store(), flag), c.bought);
        // Checked next to the flag's value, because a refusal must leave no key at all, and a
        // stored "false" would read the same through readFlag.
        EXPECT_EQ(stored(flag), c.bought);
        EXPECT_EQ(store().readInt(keys::partSelected(0, BodyKit::Spoiler), -1), c.fitted ? 3 : -1);
        // The purchase has to update the shop's list in memory as well as the store, or the part
        // would stay locked until the next load.
        EXPECT_EQ(shop->TuningCar[0].spoilers[3].unlocked, c.bought);
        EXPECT_EQ(notMoney->active(), !c.bought);
        // A fit directly after the purchase plays the fit sound in place of the buy sound; a
        // refusal plays its own.
        EXPECT_EQ(playing(), c.fitted ? fitSounds[0].get() : c.bought ? buySound.get() : notMoneySound.get());
        EXPECT_EQ(shop->Locked->text, c.bought ? "Unlocked" : "Locked");
        EXPECT_EQ(fit->active(), c.bought);
        EXPECT_EQ(shop->MoneyText->text, std::to_string(c.bought ? c.balance - 3000 : c.balance) + " $");
        TearDown();
    }
    // Leaves a live scene for the TearDown that the framework runs after the test body.
    SetUp();
}

TEST_F(BodyKitShopTest, PurchaseComparesWithTheBalanceAsStoredNow) {
    build();
    frames(1);
    // Makes sure that the shop really holds the old, larger balance. With 50000 in memory the 2000
    // part looks affordable, and just the 1500 in the store can refuse it.
    ASSERT_EQ(shop->Money, 50000);
    store().writeInt(keys::kMoney, 1500); // a car bought since the shop's last refresh
    browseTo(0, 2);
    shop->BuyPart();
    EXPECT_TRUE(notMoney->active());
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 1500);
}

TEST_F(BodyKitShopTest, ConsoleCallsCannotChargeTwiceFitForFreeOrPayANegativePrice) {
    build();
    frames(1);
    browseTo(3, 0);
    // The stock part counts as owned, so buying it is turned down before any money is touched.
    shop->BuyPart(); // the stock hood
    EXPECT_FALSE(stored(keys::kMoney)) << "nothing charged for a part already owned";
    browseTo(3, 2);
    shop->SelectTuningPart(); // not bought
    EXPECT_FALSE(stored(keys::partSelected(0, BodyKit::Hood)));
    // Changed after the start, as a console could do. Subtracting a price of -500 would raise the
    // balance by 500, so the purchase has to be refused.
    shop->TuningCar[0].Hoods[1].Price = -500;
    browseTo(3, 1);
    shop->BuyPart();
    EXPECT_FALSE(stored(keys::kMoney));
    EXPECT_FALSE(keys::readFlag(store(), keys::partOwned("Alpha", BodyKit::Hood, 1)));
    EXPECT_FALSE(notMoney->active()) << "not a lack of money";
    // One line for each refused call: buying an owned part, fitting a part not owned and buying at
    // a negative price.
    EXPECT_EQ(linesWith("TUNING: "), 3);
}

TEST_F(BodyKitShopTest, FitSoundsRotateThroughTheClips) {
    for (int p = 1; p < kParts; ++p) keys::writeFlag(store(), keys::partOwned("Alpha", BodyKit::Roof, p));
    build();
    frames(1);
    shop->CategorySelected = 4;
    std::vector<const engine::AudioClip*> heard;
    // The browsed roof never changes, so fitting the same part again still moves on to the next
    // clip. The fourth of these fits comes back to the first of the three clips.
    for (int i = 0; i < 4; ++i) {
        shop->SelectTuningPart();
        heard.push_back(playing());
    }
    const std::vector<const engine::AudioClip*> expected = {fitSounds[0].get(), fitSounds[1].get(), fitSounds[2].get(),
                                                            fitSounds[0].get()};
    EXPECT_EQ(heard, expected);
    // After four fits the index has gone 0, 1, 2, 0 and now stands on 1, the clip that follows the
    // one just played.
    EXPECT_EQ(shop->FSTP, 1);
}

TEST_F(BodyKitShopTest, CarChangeKeepsTheCategoryAndShowsTheNewCarsOwnKit) {
    keys::writeFlag(store(), keys::partOwned("Bravo", BodyKit::Hood, 2));
    store().writeInt(keys::partSelected(1, BodyKit::Hood), 2);
    store().writeInt(keys::partSelected(1, BodyKit::Spoiler), 1);
    build();
    frames(1);
    browseTo(3, 3); // browsing Alpha's hood 3
    // Calls the shop directly, without the selector, so this test covers the reload alone; the
    // hand-over has its own test.
    shop->SetCarSelected(1);
    EXPECT_EQ(shop->TuningCarSelected, 1);
    EXPECT_EQ(shop->CategorySelected, 3);
    // Alpha's browsed hood 3 must not carry over: the category stays, but the part is Bravo's
    // fitted one.
    EXPECT_EQ(shown(3, 1), "2");
    EXPECT_EQ(shown(5, 1), "1");
    EXPECT_EQ(shop->Locked->text, "Unlocked") << "Bravo owns hood 2";
    EXPECT_TRUE(shop->TuningCar[1].Hoods[2].unlocked);
    EXPECT_FALSE(shop->TuningCar[1].Hoods[1].unlocked);
}

TEST_F(BodyKitShopTest, TheSelectorsHandOverReachesTheShop) {
    build();
    // The link is set before the first frame. Paging the selector should then be enough to move
    // the shop, with no direct call from the test.
    selector->BodyScript = shop;
    frames(1);
    selector->Next();
    EXPECT_EQ(shop->TuningCarSelected, 1);
    selector->Previous();
    EXPECT_EQ(shop->TuningCarSelected, 0);
}

TEST_F(BodyKitShopTest, IndicesOutsideTheListsFallBackToStockWithOneLineEach) {
    // Valid parts are 0..3, so 9 is past the end and -2 before the start; each is shown as stock
    // and logged under its category's name.
    store().writeInt(keys::partSelected(0, BodyKit::Hood), 9);
    store().writeInt(keys::partSelected(0, BodyKit::Wheels), -2);
    build();
    frames(1);
    EXPECT_EQ(shown(3), "0");
    EXPECT_EQ(shown(6), "0");
    EXPECT_EQ(linesWith("TUNING: stored hood 9"), 1);
    EXPECT_EQ(linesWith("TUNING: stored wheels -2"), 1);
    EXPECT_EQ(store().readInt(keys::partSelected(0, BodyKit::Hood), -1), 9) << "nothing stored is rewritten";

    logLines.clear();
    shop->HoodSelected = 42; // a console `set`
    shop->CategorySelected = 3;
    shop->ShowParts();
    shop->NextTuningPart();
    // ShowParts has put 42 back to 0, so the next step gives 1. The single log line expected below
    // shows that the corrected index was kept, not corrected again on every call.
    EXPECT_EQ(shown(3), "1");
    EXPECT_EQ(linesWith("TUNING: browsed hood 42"), 1);

    logLines.clear();
    // One past-the-end category and one past-the-end car: 12 of 7 categories becomes 0, and with
    // car 7 of two the shop is on car 0.
    shop->CategorySelected = 12;
    shop->UpdateAllValues();
    EXPECT_EQ(shop->CategorySelected, 0);
    shop->SetCarSelected(7);
    EXPECT_EQ(shop->TuningCarSelected, 0);
    EXPECT_EQ(linesWith("TUNING: body-kit category 12"), 1);
    EXPECT_EQ(linesWith("TUNING: body-kit car 7"), 1);
}

} // namespace

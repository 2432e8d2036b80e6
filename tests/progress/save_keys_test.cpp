/*
 * Pins down the exact text of the save keys, the fallback paint values and plate text, and the
 * rule for reading a flag. Keys are composed from a car's index or its name plus a part, stage,
 * stance or paint value, and the tables compare the finished strings. One table passes the index
 * or name directly; the other passes a whole CarIdentity and checks which half each overload
 * picks. The flag test is the one that needs a store, and it reuses a single key so that each
 * write replaces the value before it.
 */
#include "progress/save_keys.h"

#include <gtest/gtest.h>

#include "engine/save/save_store.h"

namespace keys = progress::keys;
using keys::BodyKit;
using keys::Paint;
using keys::Performance;
using keys::Stance;

// The texts are the save file's format: each row is what a player's existing progress holds.
TEST(SaveKeys, ComposedTextsMatchTheSchema) {
    // The key is held as a std::string because the composing functions' results must outlive the
    // row's initialisation, and so that EXPECT_EQ compares characters with the literal rather than
    // addresses.
    struct Case {
        std::string key;
        const char* expected;
    };
    // The irregular spellings are part of the format and must not be tidied. Wheels gives
    // "Alpha_Wheels_4" when owned but "6WheelSelected" when selected, the clutch key says
    // "Unloked", stage selections end in an underscore, and some paint keys start in lower case
    // after the index, as in "2wheel1G". Under a corrected spelling, a value already saved would
    // no longer be found.
    const Case cases[] = {
        {std::string(keys::kMoney), "Money"},
        {std::string(keys::kCarSelected), "CarSelected"},
        {keys::carUnlocked(0), "0CarUnlocked"},
        {keys::carUnlocked(3), "3CarUnlocked"},
        {keys::carUnlocked(12), "12CarUnlocked"},
        {keys::partOwned("Alpha", BodyKit::FrontBumper, 1), "Alpha_FrontBumper_1"},
        {keys::partOwned("Alpha", BodyKit::RearBumper, 2), "Alpha_RearBumper_2"},
        {keys::partOwned("Alpha", BodyKit::SideSkirt, 0), "Alpha_SideSkirt_0"},
        {keys::partOwned("Alpha", BodyKit::Hood, 10), "Alpha_Hood_10"},
        {keys::partOwned("Alpha", BodyKit::Roof, 1), "Alpha_Roof_1"},
        {keys::partOwned("Alpha", BodyKit::Spoiler, 1), "Alpha_Spoiler_1"},
        {keys::partOwned("Alpha", BodyKit::Wheels, 4), "Alpha_Wheels_4"},
        {keys::partSelected(0, BodyKit::FrontBumper), "0FrontBumperSelected"},
        {keys::partSelected(1, BodyKit::RearBumper), "1RearBumperSelected"},
        {keys::partSelected(2, BodyKit::SideSkirt), "2SideSkirtSelected"},
        {keys::partSelected(3, BodyKit::Hood), "3HoodSelected"},
        {keys::partSelected(4, BodyKit::Roof), "4RoofSelected"},
        {keys::partSelected(5, BodyKit::Spoiler), "5SpoilerSelected"},
        {keys::partSelected(6, BodyKit::Wheels), "6WheelSelected"},
        {keys::stageUnlocked("Alpha", Performance::Engine, 2), "Alpha_EngineUnlocked_2"},
        {keys::stageUnlocked("Alpha", Performance::Turbo, 1), "Alpha_TurboUnlocked_1"},
        {keys::stageUnlocked("Alpha", Performance::Brake, 3), "Alpha_BrakeUnlocked_3"},
        {keys::stageUnlocked("Alpha", Performance::Clutch, 1), "Alpha_ClutchUnloked_1"},
        {keys::stageUnlocked("Alpha", Performance::Nitrous, 2), "Alpha_N2OUnlocked_2"},
        {keys::stageSelected(2, Performance::Engine), "2_EngineLevelSelected_"},
        {keys::stageSelected(0, Performance::Turbo), "0_TurboLevelSelected_"},
        {keys::stageSelected(0, Performance::Brake), "0_BrakeLevelSelected_"},
        {keys::stageSelected(1, Performance::Clutch), "1_ClutchLevelSelected_"},
        {keys::stageSelected(1, Performance::Nitrous), "1_N2OLevelSelected_"},
        {keys::engineStats("Alpha"), "Alpha_EngineStats"},
        {keys::turboStats("Alpha"), "Alpha_TurboStats"},
        {keys::brakeStats("Alpha"), "Alpha_BrakeStats"},
        {keys::stance("Alpha", Stance::FrontCamber), "Alpha_FrontCamber"},
        {keys::stance("Alpha", Stance::BackCamber), "Alpha_BackCamber"},
        {keys::stance("Alpha", Stance::FrontOffset), "Alpha_FrontOffset"},
        {keys::stance("Alpha", Stance::BackOffset), "Alpha_BackOffset"},
        {keys::stance("Alpha", Stance::FrontHeight), "Alpha_FrontHeight"},
        {keys::stance("Alpha", Stance::BackHeight), "Alpha_BackHeight"},
        {keys::paint(0, Paint::RedMat), "0RedMat"},
        {keys::paint(1, Paint::GreenMat), "1GreenMat"},
        {keys::paint(1, Paint::BlueMat), "1BlueMat"},
        {keys::paint(1, Paint::GlossMat), "1GlossMat"},
        {keys::paint(1, Paint::MetalMat), "1MetalMat"},
        {keys::paint(2, Paint::GlassR), "2GlassR"},
        {keys::paint(2, Paint::GlassA), "2GlassA"},
        {keys::paint(2, Paint::Wheel1G), "2wheel1G"},
        {keys::paint(3, Paint::NeonB), "3neonB"},
        {keys::paint(3, Paint::PulseSpeed), "3PulseSpeed"},
        {keys::paint(3, Paint::SmokeR), "3smokeR"},
        {keys::plate(4), "Plate4"},
        {keys::plateText(0), "Plate_Text0"},
        {keys::windShieldDecal(11), "WindShield_Decal11"},
        {keys::livery(2), "2Livery"},
        {std::string(keys::kPLayerName), "PLayerName"},
        {std::string(keys::kDPIfactor), "DPIfactor"},
        {std::string(keys::kMusicVolume), "MusicVolume"},
        {keys::life("Alpha"), "Alpha_Life"},
        {keys::life("Two Words"), "Two Words_Life"},
        {keys::trackUnlocked(2), "2TrackUnlocked"},
        {keys::trackScore(0), "0TrackScore"},
    };
    // A mismatch prints both strings, and the expected text is enough to find the row, so the rows
    // carry no separate name.
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

// A car whose index and name look nothing alike, so a key built from the wrong half shows at once.
TEST(SaveKeys, IdentityKeysTakeTheHalfTheirFamilyIsKeyedBy) {
    const progress::CarIdentity car{3, "Alpha"};
    struct Case {
        std::string key;
        const char* expected;
    };
    // What a car owns or has unlocked for itself, its stats, stance and life go by name; what is
    // selected, its paint, plates, decals and livery go by index. The unlocking of the car itself
    // is the exception, going by index. For this car a hood is owned under "Alpha_Hood_1", while
    // the selected wheels are under "3WheelSelected".
    const Case cases[] = {
        {keys::carUnlocked(car), "3CarUnlocked"},
        {keys::partOwned(car, BodyKit::Hood, 1), "Alpha_Hood_1"},
        {keys::partSelected(car, BodyKit::Wheels), "3WheelSelected"},
        {keys::stageUnlocked(car, Performance::Clutch, 2), "Alpha_ClutchUnloked_2"},
        {keys::stageSelected(car, Performance::Engine), "3_EngineLevelSelected_"},
        {keys::engineStats(car), "Alpha_EngineStats"},
        {keys::turboStats(car), "Alpha_TurboStats"},
        {keys::brakeStats(car), "Alpha_BrakeStats"},
        {keys::stance(car, Stance::FrontHeight), "Alpha_FrontHeight"},
        {keys::paint(car, Paint::GlossMat), "3GlossMat"},
        {keys::plate(car), "Plate3"},
        {keys::plateText(car), "Plate_Text3"},
        {keys::windShieldDecal(car), "WindShield_Decal3"},
        {keys::livery(car), "3Livery"},
        {keys::life(car), "Alpha_Life"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

// The fallback depends on the channel: gloss starts at 0.95, glass alpha and the three wheel
// colours at 1, and the sampled body, glass, neon and pulse channels at 0. A single default of 0
// for all of them would change the look of a car with nothing saved.
TEST(SaveKeys, PaintDefaultsAreWhatAFreshCarShows) {
    EXPECT_EQ(keys::paintDefault(Paint::GlossMat), 0.95f);
    EXPECT_EQ(keys::paintDefault(Paint::GlassA), 1.0f);
    for (Paint p : {Paint::Wheel1R, Paint::Wheel1G, Paint::Wheel1B}) EXPECT_EQ(keys::paintDefault(p), 1.0f);
    for (Paint p : {Paint::RedMat, Paint::MetalMat, Paint::GlassR, Paint::NeonR, Paint::PulseSpeed})
        EXPECT_EQ(keys::paintDefault(p), 0.0f);
    EXPECT_EQ(keys::kPlateTextDefault, "ZUK");
}

TEST(SaveKeys, FlagCountsOnlyWhenItEqualsOne) {
    auto store = engine::SaveStore::openInMemory();
    const std::string key = keys::carUnlocked(0);
    EXPECT_FALSE(keys::readFlag(*store, key)) << "missing";
    // Any int other than 1 reads as unset, so 2, -1 and 100 guard against a plain "not zero" test.
    for (int value : {0, 2, -1, 100}) {
        store->writeInt(key, value);
        EXPECT_FALSE(keys::readFlag(*store, key)) << value;
    }
    // The number matches but the type does not: the flag has to be stored as an int to count.
    store->writeFloat(key, 1.0f);
    EXPECT_FALSE(keys::readFlag(*store, key)) << "a float 1 is not the int flag";
    // Writing the flag over the float must replace its type as well as its value.
    keys::writeFlag(*store, key);
    EXPECT_TRUE(keys::readFlag(*store, key));
    // The fallback of 0 differs from the expected 1, so this passes only if an int was really
    // stored.
    EXPECT_EQ(store->readInt(key, 0), 1);
}

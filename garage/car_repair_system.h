// garage/car_repair_system.h — the repair shop: shows the condition of the car the garage selector
// shows, and repairs it for money.
//
// A car's condition is the stored float "{CarName}_Life", 100 = intact. The shop sits on the garage
// object beside CarSelector and follows its CarSelected by polling it every frame. Below 90 the damage
// panel opens with a damage level: 0 above 50, 1 above 25, 2 from 0 to 25 (below 0 keeps the last
// level). A condition of 90 or more neither opens nor closes anything.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "progress/car_identity.h"

namespace garage {

class CarSelector;

class CarRepairSystem final : public engine::Component {
    ENGINE_COMPONENT(CarRepairSystem)

    // Repair data of one car, in the garage's car order.
    struct Cars {
        ENGINE_RECORD(Cars)
        ENGINE_FIELD(std::string, CarName);          // the name in the condition key
        ENGINE_FIELD(float, CarLife) = 100;          // loaded from the store
        ENGINE_FIELD(std::vector<int>, DamagePrice); // repair price for damage level 0, 1, 2
        ENGINE_FIELD(engine::ObjectRef, Damage);     // damaged look of the garage model
    };

    ENGINE_FIELD(std::vector<Cars>, Car);
    ENGINE_FIELD(engine::Ref<CarSelector>, CarSelectorScript); // found at start on the own object
    ENGINE_FIELD(int, CarSelected) = 0;
    ENGINE_FIELD(int, PreviousCarSelected) = 0;               // index seen in the last frame
    ENGINE_FIELD(int, Money) = 5000;                          // balance last read
    ENGINE_FIELD(int, DamageLevel) = 0;                       // 0 light, 1 medium, 2 heavy
    ENGINE_FIELD(engine::ObjectRef, CarDamaged);              // the damage panel
    ENGINE_FIELD(engine::ObjectRef, MainMenu);                // the garage's main menu, hidden while the panel is open
    ENGINE_FIELD(engine::Ref<engine::Text>, PlayerMoney);     // balance, plain decimal
    ENGINE_FIELD(engine::Ref<engine::Text>, RepairPrice);     // price for the current level, plain decimal
    ENGINE_FIELD(engine::Ref<engine::AudioSource>, AuSource); // taken at start from the own object
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, ButtonSound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, RepairSound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, NotMoneySound);

    void Repair(); // pay for and perform the repair of the current car
    void Back();   // button sound; close the damage display
    void Load();   // balance and condition of the current car; open the display when damaged

    void onStart() override;
    void onFrame() override;
    void operations(engine::OperationVisitor& o) override;

private:
    void playSound(const std::shared_ptr<engine::AudioClip>& clip);
    // The record of CarSelected; nullptr (after one log line per index) when the list has none.
    Cars* current();
    // Index and name of a record of Car: the pairing its save keys are built from.
    progress::CarIdentity identityOf(const Cars& c) const;
    // The price of DamageLevel for `c`; nullptr (after one log line) when the list lacks it.
    const int* priceOf(const Cars& c);

    int m_reportedIndex = -1; // last index logged as missing, so polling logs it once
    bool m_reportedPrice = false;
};

} // namespace garage

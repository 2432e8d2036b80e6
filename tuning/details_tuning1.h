// tuning/details_tuning1.h — the garage's stance panel: front and rear camber, wheel offset and ride
// height of the car the garage selector shows, moved on its model as the sliders move, stored under
// the car's name by Back.
//
//   camber   WheelFL local rotation = Euler(0, FrontCamber, 0), WheelFR Euler(0, -FrontCamber, 0);
//            the rear pair likewise with BackCamber. The rotation replaces the wheel's own.
//   offset   WheelFL local position = StockWheelFL + (FrontOffset, 0, 0), WheelFR = StockWheelFR -
//            (FrontOffset, 0, 0); the rear pair likewise with BackOffset.
//   height   Body and Tuning local positions = their stock positions + FrontHeight on the up axis that
//            UpIsX / UpIsY / UpIsZ name (tested in that order: the last one set decides). BackHeight is
//            stored, never shown.
// Keys, by the car's `name`: "_FrontCamber", "_BackCamber", "_FrontOffset", "_BackOffset",
// "_FrontHeight", "_BackHeight" (floats, default 0). Slider moves that Back does not store are lost at
// the next load, which a car change is.
//
// A garage model's wheels hang so that their local y axis runs along the car and their local x points
// out of the car (content/placeholder_car.h): the rules above then read as real camber and offset.
//
// Stored values outside kStanceLimits (stance_limits.h) load as 0, one "TUNING: ..." line each; a setter
// given a value outside them (a console call) keeps the nearest allowed value, a NaN changes nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/slider.h"
#include "garage/car_selector.h"

namespace tuning {

class DetailsTuning1 final : public engine::Component {
    ENGINE_COMPONENT(DetailsTuning1)

    // One car's garage model, in the garage's car order.
    struct Cars {
        ENGINE_RECORD(Cars)
        ENGINE_FIELD(std::string, name); // the stance keys' {name}
        ENGINE_FIELD(engine::Ref<engine::Transform>, WheelFL);
        ENGINE_FIELD(engine::Ref<engine::Transform>, WheelFR);
        ENGINE_FIELD(engine::Ref<engine::Transform>, WheelRL);
        ENGINE_FIELD(engine::Ref<engine::Transform>, WheelRR);
        ENGINE_FIELD(engine::Ref<engine::Transform>, Body);
        ENGINE_FIELD(engine::Ref<engine::Transform>, Tuning); // follows the body's ride height (the kit)
        ENGINE_FIELD(engine::Vector3, StockWheelFL);          // stock local positions
        ENGINE_FIELD(engine::Vector3, StockWheelFR);
        ENGINE_FIELD(engine::Vector3, StockWheelRL);
        ENGINE_FIELD(engine::Vector3, StockWheelRR);
        ENGINE_FIELD(engine::Vector3, StockBody);
        ENGINE_FIELD(engine::Vector3, StockTuning);
    };

    ENGINE_FIELD(std::vector<Cars>, car);
    ENGINE_FIELD(engine::Ref<garage::CarSelector>, CarSelectorScript); // taken at start from the own object
    ENGINE_FIELD(int, CarSelected) = 0;
    ENGINE_FIELD(int, PreviousCarSelected) = 0;
    ENGINE_FIELD(engine::Ref<engine::AudioSource>, AuSource); // taken at start from the own object
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, ButtonSound);
    ENGINE_FIELD(bool, UpIsX) = false; // which local axis of Body and Tuning is up
    ENGINE_FIELD(bool, UpIsY) = true;
    ENGINE_FIELD(bool, UpIsZ) = false;
    ENGINE_FIELD(engine::Ref<engine::Slider>, FrontCamberSlider);
    ENGINE_FIELD(engine::Ref<engine::Slider>, RearCamberSlider);
    ENGINE_FIELD(engine::Ref<engine::Slider>, FrontOffSetSlider);
    ENGINE_FIELD(engine::Ref<engine::Slider>, RearOffSetSlider);
    ENGINE_FIELD(engine::Ref<engine::Slider>, FrontHeighSlider);
    ENGINE_FIELD(engine::Ref<engine::Slider>, RearHeighSlider);
    ENGINE_FIELD(float, FrontCamber) = 0; // degrees
    ENGINE_FIELD(float, BackCamber) = 0;
    ENGINE_FIELD(float, FrontOffset) = 0; // local units of the model (metres)
    ENGINE_FIELD(float, BackOffset) = 0;
    ENGINE_FIELD(float, FrontHeight) = 0;
    ENGINE_FIELD(float, BackHeight) = 0;

    // Bound to the sliders: store the value and apply its own group at once.
    void SetFrontCamber(float degrees);
    void SetBackCamber(float degrees);
    void SetFrontOffSet(float offset);
    void SetBackOffSet(float offset);
    void SetFrontHeight(float height);
    void SetBackHeight(float height); // stored only: nothing shows the rear height
    void Back();                      // button sound; the six values into the store
    void SetCarSelected(int index);   // the selector's hand-over: load that car, set the sliders
    void Load();                      // the six values of the car from the store; apply all
    void SetUIelementsValues();       // the six sliders to the six values

    void onStart() override;
    void operations(engine::OperationVisitor& o) override;

private:
    // The car worked on, with CarSelected put back on car 0 (one log line) when it lies outside `car`;
    // nullptr when the list is empty.
    Cars* currentCar();
    void applyFrontCamber(Cars& c);
    void applyBackCamber(Cars& c);
    void applyFrontOffset(Cars& c);
    void applyBackOffset(Cars& c);
    void applyHeight(Cars& c);
    bool m_reportedEmpty = false;
};

} // namespace tuning

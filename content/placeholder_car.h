// content/placeholder_car.h — a stand-in garage model per car until the modelled cars arrive: a box
// body with its cabin on four wheels in the car's paint, the car's body kit and wheel designs (the
// objects the body-kit shop shows and hides), and an inactive "Damage" child (the dented look the
// repair shop shows).
//
//   <car name>              root, at the parent's origin, facing +z
//     Body                  painted shell with Cabin; the stance panel's ride height moves it
//     Tuning                the body kit (FrontBumpers/0.. .. Spoilers/0..), moved with the body
//     WheelFL .. WheelRR    a mount per wheel, turned so that its child Stance has its local y along
//       Stance                the car (towards the rear) and its local x out of the car: the stance
//         Designs/Design0..   panel's turn about local y is camber, its shift along local x offset
//     Damage
#pragma once

#include <array>
#include <vector>

#include "content/body_kit_models.h"
#include "content/car_catalogue.h"
#include "content/tuning_catalogue.h"
#include "engine/core/scene.h"

namespace content {

struct PlaceholderCar {
    engine::SceneObject* root = nullptr;
    engine::Transform* body = nullptr;
    engine::Transform* tuning = nullptr;
    std::array<engine::Transform*, 4> wheels{};                         // the Stance transforms: FL, FR, RL, RR
    std::array<std::vector<engine::ObjectRef>, kBodyKitCategories> kit; // category order, as `tuning` lists them
    std::array<std::vector<engine::ObjectRef>, 4> wheelDesigns;         // FL, FR, RL, RR: one object per design
};

// The model of `car` under `parent`, wearing the parts and designs `tuning` lists.
PlaceholderCar buildPlaceholderCar(const CarEntry& car, const CarTuning& tuning, engine::SceneObject& parent);

} // namespace content

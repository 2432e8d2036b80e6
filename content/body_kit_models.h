// content/body_kit_models.h — the body-kit parts and wheel designs a car model shows, generated
// around its body, so the garage's stand-in model and the driving car wear the same kit.
//
//   const auto kit = addBodyKitParts(tuningRoot, shape, styles, materials);
//   // kit[3] holds the hoods: Hoods/0, Hoods/1, ... under tuningRoot, one object per entry of styles[3]
//   auto designs = addWheelDesigns(wheel, 0.35f, 0.25f, -1, {0, 1, 2, 3}); // a left wheel
//
// Every category has kBodyKitStyles designs; style 0 is the stock look (for roofs and spoilers: no
// part at all, an empty object). Entry 0 of each list is shown, the others hidden, until a shop or a
// loader chooses; the lists keep the category order of the save keys (front bumper .. spoiler).
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/material.h"

namespace content {

inline constexpr int kBodyKitCategories = 6; // front bumper, rear bumper, side skirt, hood, roof, spoiler
inline constexpr int kBodyKitStyles = 4;
inline constexpr int kWheelDesigns = 4;

// What the kit fits around, in the holder's space (+z forward, +y up): the body box and its cabin.
struct BodyShape {
    engine::Vector3 centre;
    engine::Vector3 size;
    engine::Vector3 cabinCentre;
    engine::Vector3 cabinSize;
};

struct KitMaterials {
    std::shared_ptr<engine::Material> paint; // the body's own, so a repaint colours the kit too
    std::shared_ptr<engine::Material> trim;  // black plastic: grilles, splitters, diffusers
    std::shared_ptr<engine::Material> carbon;
    std::shared_ptr<engine::Material> chrome;
};
// Trim, carbon and chrome shared by every car; `paint` is the car's body material.
KitMaterials kitMaterials(std::shared_ptr<engine::Material> paint);

using KitStyles = std::array<std::vector<int>, kBodyKitCategories>; // per category, the style of each entry

// Groups FrontBumpers, RearBumpers, SideSkirts, Hoods, Roofs, Spoilers under `parent`, each holding one
// object per style entry, named "0", "1", ...; returns the objects in category order. A style outside
// 0..kBodyKitStyles-1 builds the stock look. An empty style list builds no group.
std::array<std::vector<engine::ObjectRef>, kBodyKitCategories> addBodyKitParts(engine::SceneObject& parent,
                                                                               const BodyShape& shape,
                                                                               const KitStyles& styles,
                                                                               const KitMaterials& materials);

// One object per entry of `designs` under `wheel`, named "Design0", "Design1", ...: a tyre about the
// local x axis with that rim design on its outer face, which points along x times `outward` (-1 for
// the left wheels, +1 for the right). Entry 0 shown, the others hidden.
std::vector<engine::ObjectRef> addWheelDesigns(engine::SceneObject& wheel, float radius, float width, float outward,
                                               std::span<const int> designs);

} // namespace content

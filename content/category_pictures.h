// content/category_pictures.h — the shops' category pictures, drawn by code into textures and
// registered by resource name for the widgets' Image.sprite.
//
// The body-kit pictures show a car in side view with the category's part picked out in the game's
// accent colour; the performance pictures are icons of the part (engine block, turbo, brake disc,
// clutch plate, nitrous bottle). Every picture is kPictureSize square with a transparent corner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace content {

inline constexpr int kPictureSize = 128;

// "Tuning/FrontBumper" .. "Tuning/Wheels", in the body-kit shop's category order.
const std::vector<std::string>& bodyKitPictureNames();
// "Tuning/Engine" .. "Tuning/Nitrous", in the performance shop's category order.
const std::vector<std::string>& performancePictureNames();

// Draws and registers (engine/render/texture_library.h) every picture above the library does not hold
// yet, so a second call costs nothing.
void registerCategoryPictures();

// The picture of one name above, drawn afresh; nullptr for any other name. For tests and tools.
std::shared_ptr<engine::Texture> drawCategoryPicture(const std::string& name);

} // namespace content

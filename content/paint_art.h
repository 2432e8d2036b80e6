// content/paint_art.h — the paint shop's and painter's pictures, drawn by code at first use: no
// image files ship with the game. Every picture is a pure function of nothing (same pixels on every
// machine), cached for the run.
//
//   stampDecals()      38 white stamps on clear, tinted by the painter: shapes 0-12, stars 13-16,
//                      flames 17-19, stripes 20-25, numbers 0-9 at 26-35, a solid square at 36 (the
//                      canvas's first background) and a rounded badge at 37
//   builtInLiveries()  four body textures in the body's texture layout (content/car_paint.h):
//                      0 plain, 1 twin racing stripes, 2 side flames, 3 two-tone split with a number disc
//   plateTextures()    three plate backgrounds: white with a blue band, yellow, silver
//   windshieldDecals() index 0 is clear ("no decal"), then three sun strips
//   clearTexture()     a fully transparent texture (the paint shop's CompleteAlpha)
//   neonCookie()       the soft round light the neon projector throws
// Stamps and their names are also registered as "decal/<index>" for the painter's picture buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace content {

inline constexpr int kStampPixels = 128;          // each stamp's texture, square
inline constexpr float kStampCanvasSize = 0.12f;  // a stamp of brush size 1, in canvas units (1 = whole canvas)

const std::vector<std::shared_ptr<engine::Sprite>>& stampDecals();
const std::vector<std::string>& stampNames(); // "Circle", "Star", "7", ...
const std::vector<std::shared_ptr<engine::Texture>>& builtInLiveries();
const std::vector<std::string>& liveryNames();
const std::vector<std::shared_ptr<engine::Texture>>& plateTextures();
const std::vector<std::shared_ptr<engine::Texture>>& windshieldDecals();
const std::shared_ptr<engine::Texture>& clearTexture();
const std::shared_ptr<engine::Texture>& neonCookie();

// Registers every stamp as "decal/<index>" in the texture library (idempotent).
void registerStampTextures();

} // namespace content

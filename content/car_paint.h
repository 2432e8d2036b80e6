// content/car_paint.h — what the paint shop paints, shared by the garage model and the driving car of
// each car index, so the player drives with the colours the garage last applied.
//
//   carPaint(car)      per car index for the whole run: body (colour, gloss, metalness, livery),
//                      glass (colour, opacity, windshield decal), wheel rims, neon projector
//   plateMaterial()    the one licence-plate background every car shows
//   liveryBodyMesh()   the body: a unit box whose faces are laid out apart in texture space, so a
//                      painted livery lands on each side once; liveryBodyCollider() is the same
//                      triangles with the same texture coordinates, for the painter's taps
//
// Texture layout of the body (u right, v up, 0..1), each face upright as seen from outside, so a
// stamp shows on the car the way round it shows on the canvas:
//   right side (+x)  u 0.02-0.98 back to front, v 0.02-0.20
//   left side (-x)   u 0.02-0.98 front to back, v 0.24-0.42
//   top (+y)         u 0.39-0.61 left to right, v 0.46-0.98 back to front
//   front (+z)       u 0.05-0.35, v 0.86-0.96
//   back (-z)        u 0.65-0.95, v 0.86-0.96
// The underside shares one corner texel.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/physics/physics_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace content {

struct CarPaint {
    std::shared_ptr<engine::Material> body, glass, wheel, neon;
};

// The same materials for one car index throughout the run; created on first use, the body then in
// `firstPaint` (the catalogue's colour, until the paint shop loads the car's saved one).
const CarPaint& carPaint(int car, engine::Color firstPaint = engine::Color::white());
const std::shared_ptr<engine::Material>& plateMaterial();

const std::shared_ptr<engine::Mesh>& liveryBodyMesh();
const std::shared_ptr<const engine::PhysicsMesh>& liveryBodyCollider();

// A face's rectangle in the body's texture space.
struct UvRect {
    float u0, v0, u1, v1;
    engine::Vector2 centre() const { return {(u0 + u1) * 0.5f, (v0 + v1) * 0.5f}; }
};
enum class BodyFace { Right, Left, Top, Front, Back };
UvRect bodyFaceRect(BodyFace face);

} // namespace content

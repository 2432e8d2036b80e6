// content/primitives.h — the plain shapes the stand-in models and tracks are built from.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace content {

// A standard material of one colour; gloss and metal 0..1.
std::shared_ptr<engine::Material> solidMaterial(engine::Color color, float gloss = 0.5f, float metal = 0.0f);

// The unit cube every box shares.
const std::shared_ptr<engine::Mesh>& unitCube();

// A child of `parent` showing `mesh` at a local position and scale.
engine::SceneObject& addMeshObject(std::string name, engine::SceneObject& parent, std::shared_ptr<engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material, engine::Vector3 position,
                                   engine::Vector3 scale);
// A scaled unit cube: `size` in metres at a local position.
engine::SceneObject& addBox(std::string name, engine::SceneObject& parent, engine::Vector3 position,
                            engine::Vector3 size, std::shared_ptr<engine::Material> material);

// A box `size` metres across modelled at full size, each face divided into cells no longer than
// `cell` metres a side (at least one). Mesh damage bends a mesh by its vertices and reads them at the
// car's scale, so a dentable panel needs both: the unit cube has eight corners and a scale.
std::shared_ptr<engine::Mesh> dividedBoxMesh(engine::Vector3 size, float cell);
// A child of `parent` showing a divided box at a local position, at unit scale.
engine::SceneObject& addDividedBox(std::string name, engine::SceneObject& parent, engine::Vector3 position,
                                   engine::Vector3 size, std::shared_ptr<engine::Material> material, float cell = 0.1f);

// Static scenery a car collides with: a box at a world pose whose unit BoxCollider is the mesh.
// `parent` may be null (a scene root).
engine::SceneObject& addStaticBlock(std::string name, engine::SceneObject* parent, engine::Vector3 position,
                                    engine::Vector3 size, engine::Quaternion rotation,
                                    std::shared_ptr<engine::Material> material);
// A static ramp rising along +z by `degrees`, its low edge on the ground at `start`.
void addRamp(std::string name, engine::SceneObject& parent, engine::Vector3 start, float width, float length,
             float degrees, const std::shared_ptr<engine::Material>& material);

} // namespace content

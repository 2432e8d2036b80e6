// paint/random_color.h — random paint for cars the player does not own (traffic, showroom fillers).
//
// RandomColor: one component per car draws the values (Controller), the others on the car's other
// renderers copy them from it; each paints a fresh material of its own renderer's slot MatIndex, so
// only this car changes. A follower that starts before its controller copies values not yet drawn
// (zeros): the scene adds the controller first. Draw order from the shared generator: colour r, g,
// b; metal; gloss in [0.4, 1]; glow r, g, b (times 1.5, alpha included); livery index.
//
// RandomNeonColor gives the car's neon projector a fresh material of a random colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/texture.h"

namespace paint {

class RandomColor final : public engine::Component {
    ENGINE_COMPONENT(RandomColor)

    ENGINE_FIELD(bool, Controller) = true; // draws the values; false copies them from `script`
    ENGINE_FIELD(int, MatIndex) = 0;       // material slot of the own renderer
    ENGINE_FIELD(engine::Ref<engine::MeshRenderer>, CarRender); // taken at start
    ENGINE_FIELD(engine::Ref<RandomColor>, script);             // a controller takes its own object's first
    ENGINE_FIELD(std::shared_ptr<engine::Material>, CarMaterial); // the fresh material, after start
    ENGINE_FIELD(std::string, shader) = "Standard";
    ENGINE_FIELD(std::vector<std::shared_ptr<engine::Texture>>, LiveryTexture);
    ENGINE_FIELD(engine::Color, color) = engine::Color::clear();
    ENGINE_FIELD(float, metal) = 0;
    ENGINE_FIELD(float, gloss) = 0;
    ENGINE_FIELD(engine::Color, EmitColor) = engine::Color::clear();
    ENGINE_FIELD(int, LiveryIndex) = 0;

    void onStart() override;
};

class RandomNeonColor final : public engine::Component {
    ENGINE_COMPONENT(RandomNeonColor)

    ENGINE_FIELD(engine::Ref<engine::Projector>, projector); // taken at start
    ENGINE_FIELD(std::string, shader) = "Projector/Light";
    ENGINE_FIELD(std::shared_ptr<engine::Texture>, texture); // cookie and fall-off
    ENGINE_FIELD(std::shared_ptr<engine::Material>, NeonMat);
    ENGINE_FIELD(engine::Color, color) = engine::Color::clear();

    void onStart() override;
};

} // namespace paint

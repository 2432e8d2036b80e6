/*
 * Gives a car's renderers and its neon projector materials of their own at start, then fills them
 * with random values. A controller draws the values into its fields and followers read them from
 * there, so the fields are the only link between the components. The material is installed first
 * and coloured afterwards through a shared pointer.
 */
#include "paint/random_color.h"

#include "engine/core/random.h"

namespace paint {

void RandomColor::onStart() {
    CarRender = getComponent<engine::MeshRenderer>();
    engine::MeshRenderer* renderer = CarRender.get();
    auto fresh = std::make_shared<engine::Material>(shader);
    if (!renderer || MatIndex < 0 || static_cast<size_t>(MatIndex) >= renderer->sharedMaterials.size()) {
        // Painting a slot that is not there would write past the renderer's list.
        engine::log("PAINT: RandomColor on " + object().name() + " has no material slot " + std::to_string(MatIndex) +
                    "; the car keeps its paint");
        // Leaves CarMaterial null, which skips the painting at the end; a controller still draws
        // its values, so its followers can copy them.
        fresh.reset();
    } else {
        renderer->sharedMaterials[static_cast<size_t>(MatIndex)] = fresh;
    }
    CarMaterial = fresh;

    if (Controller) {
        script = getComponent<RandomColor>();
        color = {engine::Random::value(), engine::Random::value(), engine::Random::value(), 1};
        metal = engine::Random::value();
        gloss = engine::Random::range(0.4f, 1.0f);
        const engine::Color glow{engine::Random::value(), engine::Random::value(), engine::Random::value(), 1};
        EmitColor = glow * 1.5f;
        if (LiveryTexture.empty()) {
            engine::log("PAINT: RandomColor on " + object().name() + " has no liveries to choose from");
            LiveryIndex = 0;
        } else {
            LiveryIndex = engine::Random::range(0, static_cast<int>(LiveryTexture.size()));
        }
    } else if (RandomColor* from = script.get()) {
        // Only the index of the livery is copied: each follower looks it up in its own
        // LiveryTexture, so the lists need the same order.
        color = from->color;
        metal = from->metal;
        gloss = from->gloss;
        EmitColor = from->EmitColor;
        LiveryIndex = from->LiveryIndex;
    } else {
        engine::log("PAINT: RandomColor follower on " + object().name() + " has no controller to copy");
    }

    if (!CarMaterial) return;
    CarMaterial->setColor("_Color", color);
    CarMaterial->setColor("_EmissionColor", EmitColor);
    CarMaterial->setFloat("_Glossiness", gloss);
    CarMaterial->setFloat("_Metallic", metal);
    // With an empty list the index is 0 and 0 < 0 fails, so no main texture is set.
    if (LiveryIndex >= 0 && static_cast<size_t>(LiveryIndex) < LiveryTexture.size())
        CarMaterial->setMainTexture(LiveryTexture[static_cast<size_t>(LiveryIndex)]);
}

void RandomNeonColor::onStart() {
    projector = getComponent<engine::Projector>();
    if (!projector) {
        engine::log("PAINT: RandomNeonColor on " + object().name() + " has no projector");
        return;
    }
    projector->material = std::make_shared<engine::Material>(shader);
    // Both pointers share one material, so the settings below reach the projector.
    NeonMat = projector->material;
    color = {engine::Random::value(), engine::Random::value(), engine::Random::value(), 1};
    NeonMat->setColor("_Color", color);
    NeonMat->setTexture("_ShadowTex", texture);
    NeonMat->setTexture("_FalloffTex", texture);
}

} // namespace paint

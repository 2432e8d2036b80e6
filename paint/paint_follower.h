// paint/paint_follower.h — parts painted like the body follow the body's paint: colour, gloss and
// metalness, not its livery (a bumper's texture coordinates are its own, and the livery would land
// on it in pieces).
//
// The paint shop edits one body material per car; the body-kit parts of that car carry this
// component's Targets, so a new colour reaches them in the same frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/material.h"

namespace paint {

class PaintFollower final : public engine::Component {
    ENGINE_COMPONENT(PaintFollower)

    ENGINE_FIELD(std::shared_ptr<engine::Material>, Source);               // the body
    ENGINE_FIELD(std::vector<std::shared_ptr<engine::Material>>, Targets); // the parts' paint

    void onStart() override { follow(); }
    void onLateFrame() override { follow(); }

    void follow() {
        if (!Source) return;
        const engine::Color color = Source->getColor("_Color");
        const float gloss = Source->getFloat("_Glossiness"), metal = Source->getFloat("_Metallic");
        for (const auto& target : Targets) {
            if (!target) continue;
            target->setColor("_Color", color);
            target->setFloat("_Glossiness", gloss);
            target->setFloat("_Metallic", metal);
        }
    }
};

} // namespace paint

// suspension/set_position.h — a piece pinned to a point of another transform (a ball joint on a hub).
//
// Enabled: without a TargetTransform logs the error "targetTransform is null" and disables itself.
// Late frame: world position = TargetTransform's point OffsetPosition (its local coordinates).
#pragma once

#include "engine/core/scene.h"
#include "suspension/missing_reference.h"

namespace suspension {

class SetPosition final : public engine::Component {
    ENGINE_COMPONENT(SetPosition)

    ENGINE_FIELD(engine::Ref<engine::Transform>, TargetTransform);
    ENGINE_FIELD(engine::Vector3, OffsetPosition); // in TargetTransform's local coordinates

    void onEnable() override;
    void onLateFrame() override;

private:
    MissingReference m_missingTarget;
};

} // namespace suspension

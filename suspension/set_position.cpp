/*
 * Pins a piece to a target's local point each late frame. Enabling rejects an empty target; the
 * late check covers one lost afterwards.
 */
#include "suspension/set_position.h"

namespace suspension {

void SetPosition::onEnable() {
    if (TargetTransform) return;
    engine::logError("targetTransform is null");
    setEnabled(false);
}

void SetPosition::onLateFrame() {
    const engine::Transform* target = TargetTransform.get();
    if (!m_missingTarget.check(target, *this, "its TargetTransform is gone; the piece stays where it is")) return;
    transform().setPosition(target->pointToWorld(OffsetPosition));
}

} // namespace suspension

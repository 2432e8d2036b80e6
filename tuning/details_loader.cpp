/*
 * Turns the saved front height into extra wheel travel, once, when the car starts.
 */
#include "tuning/details_loader.h"

#include <algorithm>

#include "engine/save/save_store.h"
#include "progress/save_keys.h"
#include "tuning/stance_limits.h"

namespace tuning {

namespace keys = progress::keys;

float travelForLift(const engine::WheelCollider& wheel, float height) {
    // A rest point near full compression would need an absurd travel for any lift; 0.1 keeps the
    // travel within ten times the lift.
    const float target = std::max(0.1f, wheel.suspensionSpring.targetPosition);
    // With a rest point of 0.5, a lift of 0.05 needs 0.1 of travel; a rest point of 0.05 counts as
    // 0.1 and gives 0.5.
    return height / target;
}

void DetailsLoader::onStart() {
    const std::string key = keys::stance(CarName, keys::Stance::FrontHeight);
    const float height = engine::saveStore().readFloat(key, 0);
    // Zero is both the default and the stock height, so it leaves quietly before the range check.
    if (height == 0) return;
    const StanceRange range = kStanceLimits.height;
    if (!range.contains(height)) {
        engine::logWarning("TUNING: stored " + key + " " + engine::formatFloat(height) + " is outside " +
                           engine::formatFloat(range.min) + ".." + engine::formatFloat(range.max) + "; " +
                           object().path() + " keeps its stock ride height");
        return;
    }
    // Adds to the current travel, so a second run would stack. Travel 0.1 with a lift of -0.05 at
    // rest point 0.5 comes to 0 and is held at 0.02.
    for (engine::Ref<engine::WheelCollider>& ref : colliers)
        if (engine::WheelCollider* wheel = ref.get())
            wheel->suspensionDistance =
                std::max(kMinSuspensionDistance, wheel->suspensionDistance + travelForLift(*wheel, height));
}

} // namespace tuning

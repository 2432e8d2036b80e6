#include "driving/ui_dashboard.h"

namespace driving {

std::string speedText(float kilometresPerHour) {
    // formatFloat is the general format (up to 7 significant digits, no trailing zeros, -0 as 0)
    // and does not follow the process locale, so the read-out never grows a thousands separator.
    return engine::formatFloat(kilometresPerHour) + " Km/h";
}

void UIdashboard::onLateFrame() {
    if (!controller)
        if (engine::SceneObject* player = engine::findWithTag("Player"))
            controller = player->getComponent<SmartCarController>();
    const SmartCarController* car = controller.get();
    engine::Text* label = speed.get();
    if (!car || !label) return;
    label->text = speedText(car->Speed);
}

} // namespace driving

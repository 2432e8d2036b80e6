/*
 * Keeps the stored fill fraction between 0 and 1.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void Image::setFillAmount(float amount) {
    if (std::isnan(amount)) {
        logWarning("UI: " + object().path() + " Image.fillAmount NaN refused; keeping " + formatFloat(m_fillAmount));
        return;
    }
    // 1.5 is stored as 1 and -0.2 as 0.
    m_fillAmount = clamp01(amount);
}

} // namespace engine

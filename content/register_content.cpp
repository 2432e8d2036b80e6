/*
 * Passes the start-up registration call on to the tuning scene.
 */
#include "content/register_content.h"

#include "content/tuning_scene.h"

namespace content {

void registerContent() {
    registerTuningScene();
}

} // namespace content

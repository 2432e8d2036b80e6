// content/register_content.h — every scene and template of the game, registered once at start.
#pragma once

namespace content {

void registerContent();

} // namespace content

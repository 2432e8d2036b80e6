#include "content/register_content.h"

namespace content {

void registerContent() {}

} // namespace content

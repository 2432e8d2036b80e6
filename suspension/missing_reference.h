// suspension/missing_reference.h — one log line for a piece whose reference is missing, not one a frame.
#pragma once

#include <string_view>

namespace engine {
class Component;
}

namespace suspension {

class MissingReference {
public:
    // True when `present`. Otherwise logs "SUSPENSION: <object path> <Component>: <what>" once, and
    // again only after the reference was back in between.
    bool check(bool present, const engine::Component& piece, std::string_view what);

private:
    bool m_reported = false;
};

} // namespace suspension

/*
 * Limits a per-frame check to one warning per loss: the flag is set when the warning is logged and
 * cleared by the next successful check, which rearms it.
 */
#include "suspension/missing_reference.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace suspension {

bool MissingReference::check(bool present, const engine::Component& piece, std::string_view what) {
    if (present) {
        m_reported = false;
        return true;
    }
    if (!m_reported) {
        engine::logWarning("SUSPENSION: " + piece.object().path() + " " + std::string(piece.typeName()) + ": " +
                           std::string(what));
        m_reported = true;
    }
    return false;
}

} // namespace suspension

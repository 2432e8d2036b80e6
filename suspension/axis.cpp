/*
 * Converts a stored axis number to its unit vector, or to nothing when no case matches.
 */
#include "suspension/axis.h"

namespace suspension {

std::optional<engine::Vector3> axisVector(Axis axis) {
    switch (axis) {
    case Axis::X: return engine::Vector3{-1, 0, 0};
    case Axis::Y: return engine::Vector3{0, 1, 0};
    case Axis::Z: return engine::Vector3{0, 0, 1};
    }
    return std::nullopt;
}

} // namespace suspension

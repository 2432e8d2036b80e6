/*
 * Maps a named direction to a fixed local rotation through one shared switch; the two public
 * functions differ only in the angle they pass for Right.
 */
#include "suspension/direction.h"

namespace suspension {

using engine::Quaternion;
using engine::Vector3;
using Named = Direction::EnumDirection;

namespace {

std::optional<Quaternion> localRotation(Named direction, float rightDegrees) {
    switch (direction) {
    case Named::Back: return Quaternion::angleAxis(180, Vector3::up());
    case Named::Left: return Quaternion::angleAxis(-90, Vector3::up());
    case Named::Right: return Quaternion::angleAxis(rightDegrees, Vector3::up());
    case Named::Up: return Quaternion::angleAxis(-90, Vector3{-1, 0, 0});
    case Named::Down: return Quaternion::angleAxis(90, Vector3{-1, 0, 0});
    case Named::None:
    // Forward yields nothing rather than identity, so a caller that has just reparented its piece
    // leaves the rotation alone.
    case Named::Forward: break;
    }
    return std::nullopt;
}

} // namespace

std::optional<Quaternion> pivotLocalRotation(Named direction) { return localRotation(direction, 90); }

std::optional<Quaternion> oneAxisLocalRotation(Named direction) { return localRotation(direction, -90); }

} // namespace suspension

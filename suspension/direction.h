// suspension/direction.h — a named local direction of a suspension piece, and the fixed local
// rotations the aiming pieces give their object under the pivot they turn.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace suspension {

struct Direction {
    ENGINE_RECORD(Direction)

    enum class EnumDirection : int32_t { None = 0, Forward = 1, Back = 2, Left = 3, Right = 4, Up = 5, Down = 6 };

    ENGINE_FIELD(EnumDirection, direction) = EnumDirection::None;
    // The same direction as a vector. Scene data: never derived from `direction` here, so whoever
    // edits one keeps the other in step.
    ENGINE_FIELD(engine::Vector3, vector3);
};

// The piece's local rotation under the pivot of LookAt and SetRotationByRPM: Back 180 deg about up,
// Left -90 and Right +90 about up, Up -90 and Down +90 about (-1, 0, 0). Nothing (keep the rotation
// the piece has) for None, Forward and any value outside the enumeration.
std::optional<engine::Quaternion> pivotLocalRotation(Direction::EnumDirection direction);

// The same for LookAtOneAxis, whose Right turns -90 deg like its Left.
std::optional<engine::Quaternion> oneAxisLocalRotation(Direction::EnumDirection direction);

} // namespace suspension

// suspension/pivot.h — the empty object a piece turns about ("AxleTransformHelper").
//
// Made when the piece is created (with the car it belongs to), under the piece's parent and at the
// piece's world position, with unit world scale; it lives as long as the car.
#pragma once

#include <string_view>

namespace engine {
class Transform;
}

namespace suspension {

inline constexpr std::string_view kPivotName = "AxleTransformHelper";

enum class PivotRotation {
    // Unrotated in the frame of the car (the top of the piece's hierarchy): the world's identity
    // for a car standing as it was built. Taking the world's identity instead would bake the pose
    // the car happened to spawn in into every pivot: a car spawned on a banked slope would keep its
    // axles and arms rolled by the bank for the rest of the drive.
    Upright,
    // The piece's own world rotation.
    Piece,
};

// The new pivot's transform. The piece itself is not moved; callers that turn it about the pivot
// move it under the pivot themselves.
engine::Transform& createPivot(const engine::Transform& piece, PivotRotation rotation);

} // namespace suspension

// suspension/axis.h — the axes the spinning and steering pieces turn about.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace suspension {

// Stored as its number in scene data, so a value outside 0..2 can arrive and is refused below.
enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

// X -> (-1, 0, 0), Y -> (0, 1, 0), Z -> (0, 0, 1). The x axis points left, not right: a positive
// angle about X turns a piece the opposite way from the same angle about +x. Nothing outside 0..2.
std::optional<engine::Vector3> axisVector(Axis axis);

} // namespace suspension

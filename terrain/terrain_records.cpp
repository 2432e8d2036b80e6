/*
 * Packs a float colour into four bytes; a channel of 0.5 gives 127.5, rounded to 128.
 */
#include "terrain/terrain_records.h"

#include <cmath>

namespace terrain {

Color32 toColor32(Color c) {
    auto channel = [](float v) {
        return static_cast<uint8_t>(std::lround(engine::clamp01(v) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

} // namespace terrain

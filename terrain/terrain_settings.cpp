/*
 * Keeps the derived parts of the settings consistent and holds the state shared across the
 * process. Resolution and layout setters update the enum and its counts together, so callers
 * should go through them rather than write the fields. Randomising moves the noise offsets in
 * place, and the stopwatch adds up time over several runs.
 */
#include "terrain/terrain_settings.h"

#include "engine/core/random.h"

namespace terrain {

// ---- Resolution and layout ----

namespace {
constexpr int kResolutionInts[] = {33, 65, 129, 257, 513, 1025};
constexpr int kLayoutTotals[] = {1, 9, 25, 49, 81, 121};
} // namespace

void Resolution::setResolution(ResolutionEnum value) {
    const int index = static_cast<int>(value);
    if (index >= 0 && index <= 5) {
        _resolutionEnum = value;
        _resolutionInt = kResolutionInts[index];
    } else {
        _resolutionEnum = ResolutionEnum::_33;
        _resolutionInt = 33;
    }
}

void Resolution::setResolutionInt(int value) {
    // Starts at 1 because 33 needs no match: it falls through to the default below, which is the
    // same pair.
    for (int index = 1; index <= 5; index++) {
        if (kResolutionInts[index] == value) {
            _resolutionEnum = static_cast<ResolutionEnum>(index);
            _resolutionInt = value;
            return;
        }
    }
    _resolutionEnum = ResolutionEnum::_33;
    _resolutionInt = 33;
}

// Despite the name this lowers the value: 513 with a limit of 257 becomes 257, while 129 stays as
// it is.
void Resolution::Max(Resolution limit) {
    if (limit.resolutionInt() < resolutionInt()) setResolutionInt(limit.resolutionInt());
}

void Resolution::Min(Resolution limit) {
    if (resolutionInt() < limit.resolutionInt()) setResolutionInt(limit.resolutionInt());
}

void TilesLayout::setLayout(LayoutEnum value) {
    _layout = value;
    const int index = static_cast<int>(value);
    if (index >= 0 && index <= 5) {
        // Index 3 gives 7 tiles per side and 49 in total.
        _horizontal = _vertical = 2 * index + 1;
        _total = kLayoutTotals[index];
    } else {
        _horizontal = _vertical = _total = 1;
    }
}

// ---- Randomisation ----

namespace {
float randomOffset() { return static_cast<float>(engine::Random::range(-5000, 5000)); }

// Steps by 5000, so 7000 becomes 2000 and -5200 becomes -200; exactly 5000 or -5000 stays.
float wrapOffset(float offset) {
    while (offset > 5000) offset -= 5000;
    while (offset < -5000) offset += 5000;
    return offset;
}
} // namespace

void RandomizeSettings(LandweaveSettings& settings) {
    if (!settings.heightmapNoiseSettings) settings.heightmapNoiseSettings = std::make_shared<NoiseSampleSettings>();
    NoiseSampleSettings& height = *settings.heightmapNoiseSettings;
    height.offsetX = randomOffset();
    height.offsetY = randomOffset();
    height.offsetZ = randomOffset();

    // One draw serves all tree layers, so their offsets keep their spacing except where one wraps.
    // It is drawn even with no trees, which keeps the object shift at the same place in the random
    // sequence.
    const float treeShift = randomOffset();
    for (PropertiesTree& tree : settings.treesProperties)
        tree.noiseSettings.offsetY = wrapOffset(tree.noiseSettings.offsetY + treeShift);
    const float objectShift = randomOffset();
    for (PropertiesSceneObject& object : settings.sceneObjectsProperties)
        object.noiseSettings.offsetY = wrapOffset(object.noiseSettings.offsetY + objectShift);
}

// ---- Shared state ----

void Stopwatch::start() {
    // Starting a running stopwatch must not move m_started, or the time since the first start
    // would be lost.
    if (m_running) return;
    m_started = std::chrono::steady_clock::now();
    m_running = true;
}

void Stopwatch::stop() {
    if (!m_running) return;
    m_elapsed += std::chrono::steady_clock::now() - m_started;
    m_running = false;
}

std::chrono::steady_clock::duration Stopwatch::elapsed() const {
    return m_running ? m_elapsed + (std::chrono::steady_clock::now() - m_started) : m_elapsed;
}

LandweaveShared& landweaveShared() {
    // Built on the first call, which the language makes safe when threads race to it.
    static LandweaveShared shared;
    return shared;
}

} // namespace terrain

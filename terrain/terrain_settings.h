// terrain/terrain_settings.h — what the designer sets on the streaming terrain, the per-layer property
// records, and the state shared by every instance and worker thread.
//
// The tile workers read these settings without locks; nothing may change them while a pass runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/key_curve.h"
#include "terrain/noise_generator.h"
#include "terrain/terrain_records.h"

namespace engine {
class Material;
}

namespace terrain {

// ---- Resolution and layout ----

enum class ResolutionEnum : int32_t { _33 = 0, _65 = 1, _129 = 2, _257 = 3, _513 = 4, _1025 = 5 };

// Samples per tile edge: always 2^k + 1, from 33 to 1025.
struct Resolution {
    ResolutionEnum _resolutionEnum = ResolutionEnum::_33;
    int _resolutionInt = 33;

    ResolutionEnum resolution() const { return _resolutionEnum; }
    // 0..5 set the matching count; anything else gives _33 and 33.
    void setResolution(ResolutionEnum value);
    int resolutionInt() const { return _resolutionInt; }
    // 65, 129, 257, 513 or 1025 set the matching value; anything else gives 33 and _33.
    void setResolutionInt(int value);

    // Caps this one at `limit` (takes limit's count when that is smaller).
    void Max(Resolution limit);
    // Raises this one to `limit` (takes limit's count when this one is smaller).
    void Min(Resolution limit);
};

enum class LayoutEnum : int32_t { _1x1 = 0, _3x3 = 1, _5x5 = 2, _7x7 = 3, _9x9 = 4, _11x11 = 5 };

struct TilesLayout {
    LayoutEnum _layout = LayoutEnum::_1x1;
    int _horizontal = 1;
    int _vertical = 1;
    int _total = 1;

    LayoutEnum layout() const { return _layout; }
    // 0..5 give a (2v + 1) square grid; any other value is kept but gives a 1 x 1 grid.
    void setLayout(LayoutEnum value);
    int horizontal() const { return _horizontal; }
    int vertical() const { return _vertical; }
    int total() const { return _total; }
};

// ---- Layer properties ----

using SplatFlags = std::array<bool, 8>; // by layer index: height layers, then steepness layers

struct PropertiesSplatTexture {
    Ref<engine::Texture> diffuseTexture;
    Ref<engine::Texture> normalTexture;
    float tileSize = 1;    // metres per texture repeat
    float blendStart = 0;  // band start: normalised height 0..1, or degrees for the first steepness layer
    float blendEnd = 1;
    engine::KeyCurve blendCurve = engine::KeyCurve::linear(0, 0, 1, 1);
};

struct PropertiesGrass {
    float strength = 1; // multiplier of the detail density
    Ref<engine::SceneObject> prototype;
    Ref<engine::Texture> prototypeTexture;
    bool billboard = true;
    Color color1{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1}; // dry
    Color color2{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1};  // healthy
    float minScale = 0.8f;
    float maxScale = 1.2f;
    float bendFactor = 1;
    SplatFlags applyToSplatTexture{};
    Grid<int> detailLayer; // counts of the tile being generated, detailResolution squared
};

struct PropertiesTree {
    float density = 500; // candidates per 1,000,000 square metres of tile
    Ref<engine::SceneObject> prototype; // empty: the previous kind's template
    Color color1 = Color::white();
    Color color2 = Color::white();
    float minScale = 0.8f;
    float maxScale = 1.2f;
    float bendFactor = 1;
    SplatFlags applyToSplatTexture{};
    bool useNoiseLayer = false;
    NoiseSampleSettings noiseSettings;
    float minDistance = 1; // radius at scale 1, recomputed at generation
    bool preventMeshOverlap = true;
    Ref<engine::SceneObject> colliderBlueprint;
    std::vector<Ref<engine::SceneObject>> colliders;
};

struct PropertiesSceneObject {
    float density = 500;
    Ref<engine::SceneObject> prototype; // kinds without one are skipped
    float minScale = 0.8f;
    float maxScale = 1.2f;
    float maxSteepness = 10; // degrees
    bool forceHorizontalPlacement = true;
    bool useNoiseLayer = false;
    NoiseSampleSettings noiseSettings;
    float minDistance = 1; // radius at scale 1, recomputed at generation
    bool preventMeshOverlap = true;
    SplatFlags applyToSplatTexture{};
};

// ---- The streaming terrain's settings, in their inspector order ----
// Settings the scene provides start as zero, false or none (resolutions as _33, the layout as 1 x 1).
struct LandweaveSettings {
    Ref<engine::Transform> parentTransform;
    TilesLayout tileLayout;
    float heightmapSize = 1000;     // metres per tile edge
    float heightmapMaxHeight = 500; // metres; heightmap values are heights divided by it
    Resolution heightmapResolution;
    Resolution heightmapBaseMapResolution;
    float heightmapBasemapDistance = 750;
    int heightmapPixelError = 0;
    // Shared, not copied: the sampler's shared copy is this same object, so a change of offsets (as the
    // start-spot search makes) reaches the sampler at once.
    std::shared_ptr<NoiseSampleSettings> heightmapNoiseSettings = std::make_shared<NoiseSampleSettings>();
    bool isIsland = false;
    float islandRadiusMin = 0.6f; // fractions of half the width of the whole grid
    float islandRadiusMax = 0.8f;
    float waterHeight = 1;
    Ref<engine::Transform> waterTransform;
    Resolution alphamapResolution;
    Ref<engine::Material> materialTemplate;
    bool castShadows = false;
    std::vector<PropertiesSplatTexture> splatTexturesHeightness; // lowest band first
    std::vector<PropertiesSplatTexture> splatTexturesSteepness;
    std::vector<SplatPrototype> splatPrototypes;
    bool drawTreesAndFoliage = true;
    Resolution detailResolution;
    int detailResolutionIntPerPatch = 8;
    float detailObjectDensity = 1;
    float detailObjectDistance = 500;
    std::vector<PropertiesGrass> detailsProperties;
    std::vector<DetailPrototype> detailPrototypes;
    Ref<engine::Transform> treeCollidersRoot;
    float treeDistance = 2000;
    bool autoTreeDistance = false;
    float treeBillboardDistance = 100;
    float treeCrossFadeLength = 20;
    std::vector<PropertiesTree> treesProperties;
    std::vector<TreePrototype> treePrototypes;
    int treeColliderLayer = 0;
    std::vector<PropertiesSceneObject> sceneObjectsProperties;
    Ref<engine::Transform> player;
    float playerStartupFreeRadius = 10;
    float playerStartupGroundDistance = 1;
    bool generateAtStart = false;
    bool randomizeAtStart = false;
    SplatFlags allowedPlayerStartSplatTextures{};
    float allowedPlayerStartMaxSteepness = 10; // degrees
    bool autoAdjustPlayerCameraMaxDistance = false;
    std::vector<Tile> tileList;
    std::vector<ColliderAgent> colliderAgents; // index 0 is the player
};

// Draws new offsets for the height noise and shifts every tree layer by one common amount and every object
// layer by another, wrapped into -5000..5000. Uses the shared engine::Random. Main thread only.
void RandomizeSettings(LandweaveSettings& settings);

// ---- State shared by every instance and worker thread ----

class Stopwatch {
public:
    void reset() { m_elapsed = {}; m_running = false; }
    void start();
    void stop();
    void restart() { reset(); start(); }
    bool running() const { return m_running; }
    std::chrono::steady_clock::duration elapsed() const;

private:
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::duration m_elapsed{};
    bool m_running = false;
};

struct LandweaveShared {
    std::vector<ColliderAgent> newColliderAgentsQueue;
    std::vector<Ref<engine::Transform>> removeColliderAgentsQueue;
    // Copies for the sampler (see TerrainSampler): written on the main thread between passes only.
    float _heightmapMaxHeight = 1;
    float _heightmapSize = 1;
    std::shared_ptr<const NoiseSampleSettings> _heightmapNoiseSettings; // none until initialised
    bool _isIsland = false;
    float _islandRadiusMin = 0;
    float _islandRadiusMax = 0;
    float _nTilesHorizontal = 0;
    float _updateStatus = 1;      // generation progress 0..1
    float _updateStatusDelta = 0; // progress step
    Stopwatch _stopwatch;
    std::vector<DetachTreesRequest> detachTreesRequestQueue;
    // The worker of each stage; a jthread asks its worker to stop and joins it when replaced or destroyed.
    // (The end-of-frame wait of the step routines is the engine's endOfFrame(), nothing to keep here.)
    std::jthread _terrainSamplesThread;
    std::jthread _heightmapThread;
    std::jthread _alphamapThread;
    std::jthread _detailmapThread;
    std::jthread _treesPlacementThread;
    std::jthread _sceneObjectsPlacementThread;
};

// The one copy per process. Main thread, except that workers read the sampler copies through a
// TerrainSampler snapshot.
LandweaveShared& landweaveShared();

} // namespace terrain

// terrain/terrain_records.h — the records the tile workers produce and the grid logic shares, and the plain
// buffers a tile's terrain data is built from (heights, splat weights, detail counts, tree instances).
//
// The buffers are what the engine's terrain data block takes in on the main thread; a worker fills one and
// hands it back whole, so none of them is shared while a worker writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
class Texture;
} // namespace engine

namespace terrain {

using engine::Color;
using engine::Quaternion;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// Whether a reference was set (a template, a texture). Reads only the handle, never the target, so workers
// may ask it; whether the target still exists is a main-thread question (Ref::get).
template <class T>
bool isSet(const Ref<T>& ref) {
    return !ref.id().isNull();
}

// ---- Buffers ----

// A rows x cols array, row-major: [row along z, column along x].
template <class T>
class Grid {
public:
    Grid() = default;
    Grid(int rows, int cols) { resize(rows, cols); }

    // Keeps the storage when the size is unchanged, so a pass can reuse one buffer for every tile.
    void resize(int rows, int cols) {
        m_rows = rows > 0 ? rows : 0;
        m_cols = cols > 0 ? cols : 0;
        m_cells.resize(static_cast<size_t>(m_rows) * static_cast<size_t>(m_cols));
    }
    void fill(const T& value) { m_cells.assign(m_cells.size(), value); }

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    T& at(int row, int col) { return m_cells[static_cast<size_t>(row) * m_cols + col]; }
    const T& at(int row, int col) const { return m_cells[static_cast<size_t>(row) * m_cols + col]; }
    T* row(int r) { return m_cells.data() + static_cast<size_t>(r) * m_cols; }
    const T* row(int r) const { return m_cells.data() + static_cast<size_t>(r) * m_cols; }
    const std::vector<T>& cells() const { return m_cells; }

private:
    int m_rows = 0;
    int m_cols = 0;
    std::vector<T> m_cells;
};

// Splat weights: size x size samples, `layers` weights each, indexed [z, x, layer]. Layer order is the height
// layers, then the steepness layers.
class SplatMap {
public:
    void resize(int size, int layers) {
        m_size = size > 0 ? size : 0;
        m_layers = layers > 0 ? layers : 0;
        m_weights.resize(static_cast<size_t>(m_size) * m_size * m_layers);
    }
    int size() const { return m_size; }
    int layers() const { return m_layers; }
    float& at(int row, int col, int layer) { return m_weights[(static_cast<size_t>(row) * m_size + col) * m_layers + layer]; }
    float at(int row, int col, int layer) const {
        return m_weights[(static_cast<size_t>(row) * m_size + col) * m_layers + layer];
    }
    const std::vector<float>& weights() const { return m_weights; }

private:
    int m_size = 0;
    int m_layers = 0;
    std::vector<float> m_weights;
};

// 8 bits per channel, as the engine stores tree tints.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(Color32, Color32) = default;
};
// Each channel clamped to 0..1 first, then rounded to the nearest of 0..255.
Color32 toColor32(Color c);

// One tree as the engine's terrain draws it.
struct TreeInstance {
    Vector3 position;        // normalised to the tile: x, z in 0..1, y = height / heightmapMaxHeight
    float widthScale = 1;
    float heightScale = 1;
    float rotation = 0;      // radians about the up axis
    Color32 color;
    Color32 lightmapColor;
    int prototypeIndex = 0;  // index into treesProperties
};

// ---- Prototypes handed to the engine's terrain data ----

struct SplatPrototype {
    Ref<engine::Texture> texture;
    Ref<engine::Texture> normalMap;
    float metallic = 0;
    float smoothness = 0;
    Color specular = Color::white();
    Vector2 tileOffset;
    Vector2 tileSize{1, 1}; // metres per texture repeat
};

enum class DetailRenderMode : int32_t { GrassBillboard, GrassMesh };

// The one-pixel texture a grass layer without mesh or texture is drawn with; the engine creates it
// (32-bit ARGB, no mipmaps) on the main thread.
struct SolidTexture {
    Color pixel;
};

struct DetailPrototype {
    float bendFactor = 1;
    Color dryColor;
    Color healthyColor;
    float minHeight = 1, minWidth = 1;
    float maxHeight = 1, maxWidth = 1;
    float noiseSpread = 1;
    DetailRenderMode renderMode = DetailRenderMode::GrassBillboard;
    Ref<engine::SceneObject> prototype;
    Ref<engine::Texture> prototypeTexture;
    std::optional<SolidTexture> solidTexture; // set when neither prototype nor texture is given
    bool usePrototypeMesh = false;
};

struct TreePrototype {
    Ref<engine::SceneObject> prefab;
    float bendFactor = 1;
};

// ---- Records ----

enum class TileUpdateStatus : int32_t { Idle = 0, UpdateNeeded = 1, UpdateInProgress = 2, FlushNeeded = 3 };

// The ground at one point of the plane.
struct TerrainSample {
    float height = 0;     // metres
    Vector3 derivative;   // of the height along world x, y, z
    Vector3 normal{0, 1, 0};
    float steepness = 0;  // degrees between world up and normal
};

struct TreeInfo {
    Vector3 worldPosition;  // foot of the tree
    Vector3 localPosition;  // as TreeInstance::position
    Vector3 scale{1, 1, 1}; // the same factor on every axis
    int prototypeIndex = 0; // index into treesProperties
    Ref<engine::SceneObject> colliderInstance; // pooled collider standing at this tree, if any
    bool hasActiveCollider = false;
};

// One grid cell. The tile covers x from (gridX - 0.5) * heightmapSize to (gridX + 0.5) * heightmapSize, and
// likewise z. The engine's terrain component, data block and neighbour links join this record with the
// engine terrain; until then a tile is its grid cell, its status and its trees.
struct Tile {
    Ref<engine::SceneObject> sceneObject;
    int uniqueID = 0;
    int gridX = 0;
    int gridZ = 0;
    TileUpdateStatus updateStatus = TileUpdateStatus::UpdateNeeded;
    float distanceToPlayer = 0;
    std::vector<TreeInfo> treeInfoList; // same order as the tile's tree instances
};

// A body that must collide with trees and placed objects.
struct ColliderAgent {
    Ref<engine::Transform> agentTransform;
    Vector3 positionCache{0, -100000, 0};
    float treeColliderDistance = 50;
    float sceneObjectColliderDistance = 200;
};

struct DetachTreesRequest {
    Vector3 point;
    float radius = 0;
    std::optional<std::string> message;
    Ref<engine::Object> objectMessageValue;
    Ref<engine::Transform> parentTransform;
};

struct SceneObjectToBePlaced {
    int sceneObjectsPropertiesID = 0; // index into sceneObjectsProperties
    Vector3 position;
    Quaternion rotation;
    float scale = 1;
    float minDistance = 1;            // the object's radius before scaling
};

} // namespace terrain

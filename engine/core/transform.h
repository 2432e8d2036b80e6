// engine/core/transform.h — position, rotation and scale in a hierarchy.
//
// Every scene object has exactly one Transform, its first component. Local values are stored;
// world values are derived through the parents once and kept until a local value of the transform
// or of an ancestor changes (or the parent does), so reading a pose every frame costs a flag test.
// The kept values live in the transform and are filled by const reads: main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
    ENGINE_COMPONENT(Transform)

    Transform() = default;
    // A copied transform keeps its local pose; the hierarchy is rebuilt by whoever copies it.
    Transform(const Transform& other)
        : Component(other), m_localPosition(other.m_localPosition), m_localRotation(other.m_localRotation),
          m_localScale(other.m_localScale) {}

    void computedFields(FieldVisitor& v);

    // ---- Hierarchy ----
    Transform* parent() const { return m_parent; }
    // keepWorldPose: the object stays where it is in the world; otherwise its local pose is kept.
    void setParent(Transform* parent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(m_children.size() - m_firstChild); }
    Transform* child(int index) const; // nullptr outside 0..childCount-1
    // In sibling order; valid until the hierarchy changes.
    std::span<Transform* const> children() const {
        return std::span<Transform* const>(m_children).subspan(m_firstChild);
    }
    // Child by name, or by a path of names ("Body/Hood").
    Transform* find(std::string_view path) const;
    Transform& root();
    bool isChildOf(const Transform& ancestor) const; // true for itself too
    int siblingIndex() const;
    void setSiblingIndex(int index);

    // ---- Local pose ----
    Vector3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vector3 p) {
        m_localPosition = p;
        markWorldStale();
    }
    Quaternion localRotation() const { return m_localRotation; }
    void setLocalRotation(Quaternion q) {
        m_localRotation = q;
        markWorldStale();
    }
    Vector3 localScale() const { return m_localScale; }
    void setLocalScale(Vector3 s) {
        m_localScale = s;
        markWorldStale();
    }
    Vector3 localEulerAngles() const { return m_localRotation.toEuler(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::fromEuler(e)); }

    // ---- World pose ----
    Vector3 position() const { return world().position; }
    void setPosition(Vector3 p);
    Quaternion rotation() const { return world().rotation; }
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().toEuler(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::fromEuler(e)); }
    Vector3 worldScale() const { return world().scale; } // product of the scales up the chain (rotation ignored)
    // A stamp taken from one engine-wide counter each time the world pose is derived anew, never 0:
    // equal stamps mean the same pose of the same transform. Whatever is computed from the pose
    // (a renderer's world box) keeps the stamp and recomputes only when it moved on.
    uint64_t worldPoseVersion() const { return world().version; }
    void setPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 pointToWorld(Vector3 localPoint) const;     // scale, rotation, position
    Vector3 pointToLocal(Vector3 worldPoint) const;
    Vector3 directionToWorld(Vector3 localDirection) const; // rotation only
    Vector3 directionToLocal(Vector3 worldDirection) const;
    Vector3 vectorToWorld(Vector3 localVector) const;   // scale and rotation
    Vector3 vectorToLocal(Vector3 worldVector) const;

    // Euler angles in degrees; Self turns about the object's own axes.
    void rotate(Vector3 euler, Space space = Space::Self);
    void rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float degrees);
    void translate(Vector3 delta, Space space = Space::Self);
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

private:
    friend class SceneObject;
    friend struct ComponentAccess;
    void removeChild(Transform& child);


    // The world values derived from the chain of local poses.
    struct WorldPose {
        uint64_t version = 0;
        Vector3 position;
        Quaternion rotation;    // the local rotations down the chain
        Vector3 scale;          // the local scales down the chain, multiplied axis by axis
        Vector3 axes[3];        // images of the local x, y, z unit vectors: with `position`, the exact
                                // affine map pointToWorld applies, skew from non-uniform scale included
    };

    const WorldPose& world() const {
        if (m_worldStale) refreshWorld();
        return m_world;
    }
    void refreshWorld() const;
    // Every write to a local value or to the parent calls this. A stale transform's descendants are
    // all stale too (the walk below marks whole subtrees), so the walk stops at the first stale one
    // and moving a car every step costs its subtree once per read, not once per write.
    void markWorldStale() {
        if (!m_worldStale) markSubtreeStale();
    }
    void markSubtreeStale();

    // First, on a cache line of their own: the draw list reads them for twenty thousand renderers
    // a frame, and a pose straddling two lines cost two misses instead of one.
    alignas(64) mutable bool m_worldStale = true;
    mutable WorldPose m_world;
    Transform* m_parent = nullptr;
    // The children are m_children from m_firstChild on: the ones before it have left (removeChild).
    std::vector<Transform*> m_children;
    size_t m_firstChild = 0;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::one();
};

} // namespace engine

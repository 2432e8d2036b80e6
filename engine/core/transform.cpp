/*
 * Stores a local pose per transform and derives the world pose from it through the chain of
 * parents. World setters convert their argument into the parent's space and go through the local
 * setters, which mark the kept world pose stale; the next world read then calls refreshWorld.
 * Conversions to world space use the kept axes in one step, while those to local space climb to
 * the root and undo one level at a time. Hierarchy edits change the links first and run activation
 * callbacks last.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/detail/world.h"
#include "engine/core/scene_object.h"

namespace engine {

// Fields pass through the getters and setters, so writing one converts and marks stale like any
// other call. worldScale and childCount are given no setter.
void Transform::computedFields(FieldVisitor& v) {
    v.visit("position", property<&Transform::position, &Transform::setPosition>(*this));
    v.visit("localPosition", property<&Transform::localPosition, &Transform::setLocalPosition>(*this));
    v.visit("rotation", property<&Transform::rotation, &Transform::setRotation>(*this));
    v.visit("localRotation", property<&Transform::localRotation, &Transform::setLocalRotation>(*this));
    v.visit("euler", property<&Transform::eulerAngles, &Transform::setEulerAngles>(*this));
    v.visit("localEuler", property<&Transform::localEulerAngles, &Transform::setLocalEulerAngles>(*this));
    v.visit("localScale", property<&Transform::localScale, &Transform::setLocalScale>(*this));
    v.visit("worldScale", property<&Transform::worldScale>(*this));
    v.visit("childCount", property<&Transform::childCount>(*this));
}

// ---- Hierarchy ----

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == m_parent) return;
    // The walk starts at the new parent itself, so parenting an object to itself is refused as
    // well.
    for (Transform* p = parent; p; p = p->m_parent)
        if (p == this) {
            ENGINE_ASSERT(false && "setParent would make an object its own ancestor");
            return;
        }
    // Read before the links change: these values are derived through the old parent, and after
    // markWorldStale they could no longer be recovered.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 scaleNow = worldScale();
    const bool wasActive = object().activeInHierarchy();
    if (m_parent) m_parent->removeChild(*this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    // The kept world values belong to the old chain, whichever pose is kept.
    markWorldStale();
    if (keepWorldPose) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        const Vector3 ps = parent ? parent->worldScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's
        // scale is 0 no local value can restore the product, so the old world scale is stored as
        // it is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({safeDiv(scaleNow.x, ps.x), safeDiv(scaleNow.y, ps.y), safeDiv(scaleNow.z, ps.z)});
    }
    // Comes last because refreshing can run onEnable and onDisable callbacks, which should find
    // the new links and pose in place.
    if (object().activeInHierarchy() != wasActive) detail::refreshHierarchy(object());
}

void Transform::removeChild(Transform& child) {
    // Destroying a parent takes its children first to last, so the one leaving is most often the
    // first: stepping past it spares moving every later sibling down a place, which made tearing
    // down a root with thousands of children quadratic. The gap is closed once it is the larger part.
    if (m_firstChild < m_children.size() && m_children[m_firstChild] == &child) {
        ++m_firstChild;
        // With ten children leaving from the front, the first four only advance m_firstChild; the
        // fifth makes 5 * 2 >= 10 and erases five entries at once. A lone child is erased
        // immediately.
        if (m_firstChild * 2 >= m_children.size()) {
            m_children.erase(m_children.begin(), m_children.begin() + static_cast<std::ptrdiff_t>(m_firstChild));
            m_firstChild = 0;
        }
        return;
    }
    std::erase(m_children, &child);
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children()[static_cast<size_t>(index)];
}

// An empty path gives this transform, and "Body/" gives the same as "Body". Among children of
// equal name the first in sibling order is taken without backtracking: if only a second "Body" has
// a "Hood", "Body/Hood" gives nullptr.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children())
            if (c->object().name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!m_parent) return 0;
    const std::span<Transform* const> s = m_parent->children();
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts places after this transform has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. Values out of range go to the nearest end. The world pose does not depend on sibling
// order, so nothing is marked stale.
void Transform::setSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    // Closes the gap of departed children first, so that index 0 below is the first current child.
    s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(m_parent->m_firstChild));
    m_parent->m_firstChild = 0;
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// ---- World pose ----

void Transform::markSubtreeStale() {
    m_worldStale = true;
    for (Transform* c : m_children) c->markWorldStale();
}

namespace {
// One counter for every transform, so that a stamp never repeats, even on a transform made at the
// address of a destroyed one.
uint64_t g_lastWorldPoseVersion = 0;
} // namespace

void Transform::refreshWorld() const {
    const Vector3 s = m_localScale;
    const Vector3 localAxes[3] = {m_localRotation * Vector3{s.x, 0, 0}, m_localRotation * Vector3{0, s.y, 0},
                                  m_localRotation * Vector3{0, 0, s.z}};
    if (!m_parent) {
        m_world = {0, m_localPosition, m_localRotation, s, {localAxes[0], localAxes[1], localAxes[2]}};
    } else {
        // Going through world() refreshes stale ancestors first, so no transform is left fresh
        // under a stale parent. markWorldStale relies on that when it stops at a stale one.
        const WorldPose& p = m_parent->world();
        auto apply = [&p](Vector3 v) { return p.axes[0] * v.x + p.axes[1] * v.y + p.axes[2] * v.z; };
        m_world.position = apply(m_localPosition) + p.position;
        m_world.rotation = p.rotation * m_localRotation;
        m_world.scale = scale(s, p.scale);
        for (int i = 0; i < 3; ++i) m_world.axes[i] = apply(localAxes[i]);
    }
    m_world.version = ++g_lastWorldPoseVersion;
    m_worldStale = false;
}

void Transform::setPosition(Vector3 p) { setLocalPosition(m_parent ? m_parent->pointToLocal(p) : p); }

void Transform::setRotation(Quaternion q) {
    // World rotation is parent * local, hence local is inverse(parent) * q. Normalizing keeps
    // rounding errors from building up over repeated turns.
    setLocalRotation(m_parent ? normalized(inverse(m_parent->rotation()) * q) : normalized(q));
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

Vector3 Transform::pointToWorld(Vector3 p) const {
    const WorldPose& w = world();
    return w.axes[0] * p.x + w.axes[1] * p.y + w.axes[2] * p.z + w.position;
}

// Undoes position, rotation and scale in that order, after the parent has done the same. At
// position (10, 0, 0) with scale 2 and no rotation, the point (14, 0, 0) becomes (2, 0, 0). An
// axis of scale 0 has no inverse and yields 0.
Vector3 Transform::pointToLocal(Vector3 p) const {
    const Vector3 inParent = m_parent ? m_parent->pointToLocal(p) : p;
    const Vector3 unrotated = inverse(m_localRotation) * (inParent - m_localPosition);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, m_localScale.x), safeDiv(unrotated.y, m_localScale.y),
            safeDiv(unrotated.z, m_localScale.z)};
}

Vector3 Transform::directionToWorld(Vector3 d) const { return rotation() * d; }
Vector3 Transform::directionToLocal(Vector3 d) const { return inverse(rotation()) * d; }

Vector3 Transform::vectorToWorld(Vector3 v) const {
    const WorldPose& w = world();
    return w.axes[0] * v.x + w.axes[1] * v.y + w.axes[2] * v.z;
}

// Same climb as pointToLocal without subtracting positions, since a vector has no place.
Vector3 Transform::vectorToLocal(Vector3 v) const {
    const Vector3 inParent = m_parent ? m_parent->vectorToLocal(v) : v;
    const Vector3 unrotated = inverse(m_localRotation) * inParent;
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, m_localScale.x), safeDiv(unrotated.y, m_localScale.y),
            safeDiv(unrotated.z, m_localScale.z)};
}

void Transform::rotate(Vector3 euler, Space space) {
    const Quaternion q = Quaternion::fromEuler(euler);
    // Multiplying on the right turns about the object's own axes; the World case multiplies on the
    // left, which turns about the world's.
    if (space == Space::Self) setLocalRotation(normalized(m_localRotation * q));
    else setRotation(q * rotation());
}

void Transform::rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self) setLocalRotation(normalized(m_localRotation * Quaternion::angleAxis(degrees, axis)));
    else setRotation(Quaternion::angleAxis(degrees, axis) * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::angleAxis(degrees, axis);
    // The offset from the point and the orientation turn by the same q: half a turn about y around
    // the origin takes (2, 0, 0) to (-2, 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(Vector3 delta, Space space) {
    // Only rotation is applied to the delta, so the distance is in world units: a delta of length
    // 1 moves an object of scale 5 by 1, not 5.
    if (space == Space::Self) setPosition(position() + directionToWorld(delta));
    else setPosition(position() + delta);
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 forward = worldPoint - position();
    // A target at the object's own position gives no direction to face, so the rotation stays as
    // it was.
    if (sqrLength(forward) < kEpsilon * kEpsilon) return;
    setRotation(Quaternion::lookRotation(forward, worldUp));
}

} // namespace engine

// The physics world on Bullet: records for bodies and colliders, the step, contacts, ray casts.
//
// World::step(h)
//   | build()           new bodies/colliders get Bullet objects; colliders find their body;
//                       bodies whose collider set changed rebuild their compound shape
//   | readComponents()  Transforms moved by game code (teleport, kinematic target), changed
//                       fields, assigned velocities, collected forces, sleep requests
//   | stepWheels()      per body, wheel_collider.cpp, through the WheelWorld interface below
//   | stepSimulation    one Bullet step of h
//   | sweepContinuous() Continuous bodies that jumped through something go back to where they hit it
//   | writeBack()       simulated poses into Transforms, velocities into RigidBody fields
//   | followBodies()    triggers carried by a body go where the body went
//   | collectContacts() touching collider pairs against the last step's; events queued
//   | deliver()         callbacks, after the world is consistent again (they may destroy anything)
//
// World::afterPhysics(alpha), once a frame after its steps: bodies that interpolate show the pose
// blended between before and after the last step (see "Drawn poses" below).
//
// Every Bullet body's shape is a compound of the body's solid colliders, so a contact or ray
// hit names the collider by the compound child index. Triggers and static colliders are
// collision objects of their own.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/backend/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics {
namespace detail {

struct BodyRecord;

// Handed to the tyre model; the backend sees the Bullet body behind it.
struct BodyProxy {
    btRigidBody* rb = nullptr;
};

} // namespace detail

namespace {

using detail::BodyAccess;
using detail::BodyProxy;
using detail::BodyRecord;

enum ObjectKind : int { KindNone = 0, KindBody = 1, KindCollider = 2 };

// Broadphase groups: what may touch what before layers are asked.
enum Group : int {
    GroupStatic = 1 << 0,      // static solid collider
    GroupBody = 1 << 1,        // rigid body (dynamic or kinematic)
    GroupTrigger = 1 << 2,     // static trigger
    GroupBodyTrigger = 1 << 3, // trigger carried by a body
};
// Per collision object (user index 3), for the pair filter.
enum PairFlags : int { FlagDynamic = 1 << 0, FlagHasBody = 1 << 1, FlagTrigger = 1 << 2 };

constexpr int kMaskStatic = GroupBody | GroupBodyTrigger;
constexpr int kMaskBody = GroupStatic | GroupBody | GroupTrigger | GroupBodyTrigger;
constexpr int kMaskTrigger = GroupBody | GroupBodyTrigger;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// Everything a collider's Bullet shape depends on; a change rebuilds it.
struct ShapeKey {
    ShapeKind kind = ShapeKind::Box;
    Vector3 a, b; // box: center, size; sphere/capsule: center, (radius, height, direction)
    Vector3 scale;
    const void* mesh = nullptr;
    uint32_t meshVersion = 0;
    bool convex = false;
    bool trigger = false;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    ObjectId id;
    ShapeKind kind = ShapeKind::Box;
    ShapeKey key;
    BodyRecord* owner = nullptr; // the body carrying it (compound child or carried trigger)
    int childIndex = -1;         // in the owner's compound; -1 for objects of its own
    bool built = false;
    bool followsTransform = true; // false for objects marked static once placed
    bool warnedConcave = false;
    int layer = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> vertices; // scaled mesh copy that Bullet's mesh interface points into
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionObject> object; // static or trigger object of its own
    Vector3 centerOffset;                      // scaled center, object axes
    Vector3 lastPosition;
    Quaternion lastRotation;
    PhysicMaterial material;
};

} // namespace

namespace detail {

struct BodyRecord {
    RigidBody* body = nullptr;
    ObjectId id;
    BodyProxy proxy;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btDefaultMotionState> motion; // kinematic bodies move through it
    std::vector<ColliderRecord*> children;        // compound order
    std::vector<ColliderRecord*> carriedTriggers;
    std::vector<WheelCollider*> wheels;
    bool inWorld = false;
    bool shapeDirty = true;
    Vector3 lastPosition; // what the Transform held when the world last wrote or read it
    Quaternion lastRotation;
    // Interpolation: the pose the last step started from; `drawn` while the Transform shows a
    // blended pose instead of the simulated one.
    Vector3 prevPosition;
    Quaternion prevRotation;
    bool stepped = false; // prev and the simulated pose describe one step
    bool drawn = false;
    Vector3 preStepVelocity;
    btVector3 inertia{0, 0, 0};
    // What Bullet was last told, to set only what changed.
    float mass = -1;
    Vector3 centerOfMass;
    bool kinematic = false;
    bool useGravity = true;
    float drag = -1, angularDrag = -1;
    int constraints = -1;
    CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
    int layer = 0;
    bool warnedNonFinite = false;
    float ccdThreshold = 0; // metres a step must move before it is swept; 0 = discrete
    float ccdRadius = 0;
    btVector3 preStepCenter{0, 0, 0};
};

} // namespace detail

namespace {

float dampingFor(float drag, float h) {
    // Bullet scales velocity by (1 - d)^h; we want 1 / (1 + drag h) per step.
    if (drag <= 0 || h <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * h, -1.0f / h), 0.0f, 1.0f);
}

bool sameVector(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Records in the order their components were enabled: Bullet's solver visits objects in the
// order they were added, so keeping that order keeps a headless run the same from run to run.
template <class Key, class Record> class Records {
public:
    using Item = std::pair<const Key*, std::unique_ptr<Record>>;
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    Record* find(const Key* key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : it->second;
    }
    void add(const Key* key, std::unique_ptr<Record> record) {
        m_index[key] = record.get();
        m_items.emplace_back(key, std::move(record));
    }
    void erase(const Key* key) {
        m_index.erase(key);
        std::erase_if(m_items, [&](const Item& i) { return i.first == key; });
    }

private:
    std::vector<Item> m_items;
    std::unordered_map<const Key*, Record*> m_index;
};

struct PairKey {
    ObjectId a, b; // a < b
    bool trigger = false;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool sameColliders(const PairKey& o) const { return a == o.a && b == o.b; }
};

struct Event {
    enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    ObjectId a, b;        // colliders
    Collision forA, forB; // collision events only
};

class World;
World* g_world = nullptr;

// Material combination for every new contact point; the child index names a compound's collider.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1);

class World final : public detail::WheelWorld {
public:
    World() : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
        m_world.setGravity(toBt(m_gravity));
        m_world.getPairCache()->setOverlapFilterCallback(&m_filter);
        m_filter.world = this;
        gContactAddedCallback = &contactAdded;
        for (int i = 0; i < kLayerCount; ++i) m_layerMask[i] = kAllLayers;
    }

    ~World() {
        for (auto& [c, r] : m_colliders) detachCollider(*r);
        for (auto& [b, r] : m_bodies) removeBodyFromWorld(*r);
    }

    // ---- Registration ----

    void addBody(RigidBody& b) {
        auto r = std::make_unique<BodyRecord>();
        r->body = &b;
        r->id = b.id();
        m_bodies.add(&b, std::move(r));
        m_ownershipDirty = true;
    }

    void removeBody(RigidBody& b) {
        BodyRecord* found = m_bodies.find(&b);
        if (!found) return;
        BodyRecord& r = *found;
        for (ColliderRecord* c : r.children) {
            c->owner = nullptr;
            c->childIndex = -1;
            c->built = false;
        }
        for (ColliderRecord* c : r.carriedTriggers) {
            detachCollider(*c);
            c->owner = nullptr;
            c->built = false;
        }
        removeBodyFromWorld(r);
        m_bodies.erase(&b);
        m_ownershipDirty = true;
        m_wheelsDirty = true;
    }

    void addCollider(Collider& c) {
        auto r = std::make_unique<ColliderRecord>();
        r->collider = &c;
        r->id = c.id();
        if (dynamic_cast<BoxCollider*>(&c))
            r->kind = ShapeKind::Box;
        else if (dynamic_cast<SphereCollider*>(&c))
            r->kind = ShapeKind::Sphere;
        else if (dynamic_cast<CapsuleCollider*>(&c))
            r->kind = ShapeKind::Capsule;
        else
            r->kind = ShapeKind::Mesh;
        m_colliders.add(&c, std::move(r));
        m_ownershipDirty = true;
    }

    void removeCollider(Collider& c) {
        ColliderRecord* r = m_colliders.find(&c);
        if (!r) return;
        detachCollider(*r);
        const ObjectId id = r->id;
        std::erase_if(m_pairs, [&](const PairKey& p) { return p.a == id || p.b == id; });
        m_colliders.erase(&c);
    }

    void addWheel(WheelCollider& w) {
        m_wheels.push_back(&w);
        m_wheelsDirty = true;
    }

    void removeWheel(WheelCollider& w) {
        WheelCollider* const one[] = {&w};
        detail::setWheelPoseBlend(one, 1.0f); // no body blends it any more
        std::erase(m_wheels, &w);
        for (auto& [b, r] : m_bodies) std::erase(r->wheels, &w);
    }

    void sceneChanged() {
        m_pairs.clear();
        m_events.clear();
        m_warnedWheels.clear();
    }

    // ---- Settings ----

    Vector3 gravity() const { return m_gravity; }
    void setGravity(Vector3 g) {
        m_gravity = g;
        m_world.setGravity(toBt(g));
        for (auto& [b, r] : m_bodies)
            if (r->rb && r->useGravity) r->rb->setGravity(toBt(g));
    }

    void setLayerCollision(int a, int b, bool collide) {
        if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
            logWarning("PHYSICS: layer out of range 0..31 in ignoreLayerCollision; ignored");
            return;
        }
        auto set = [&](int x, int y) {
            if (collide)
                m_layerMask[x] |= 1u << y;
            else
                m_layerMask[x] &= ~(1u << y);
        };
        set(a, b);
        set(b, a);
        refilterAll();
    }
    uint32_t layerMask(int layer) const { return layer >= 0 && layer < kLayerCount ? m_layerMask[layer] : 0; }

    int objectCount() const { return m_world.getNumCollisionObjects(); }

    // ---- The step ----

    void step(float h) {
        restoreSimulatedPoses();
        build();
        readComponents(h);
        for (auto& [b, r] : m_bodies)
            if (!r->wheels.empty() && r->rb && !r->kinematic) detail::stepWheels(r->wheels, &r->proxy, *this, h);
        m_world.stepSimulation(h, 0, h);
        sweepContinuous();
        writeBack();
        followCarried();
        collectContacts();
        deliver();
    }

    // ---- Ray casts ----

    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                                      bool hitTriggers) {
        const Vector3 dir = normalized(direction);
        if (dir == Vector3{} || !(maxDistance > 0)) return std::nullopt;
        build();
        const float length = std::min(maxDistance, 1e7f);
        RayCallback cb(toBt(origin), toBt(origin + dir * length));
        cb.layerMask = mask;
        cb.hitTriggers = hitTriggers;
        rayTest(cb);
        if (!cb.hasHit()) return std::nullopt;
        RaycastHit hit;
        hit.point = fromBt(cb.m_hitPointWorld);
        hit.normal = normalized(fromBt(cb.m_hitNormalWorld));
        hit.distance = cb.m_closestHitFraction * length;
        ColliderRecord* c = colliderOf(cb.m_collisionObject, cb.part);
        if (!c) return hit;
        hit.collider = c->collider;
        if (c->owner) hit.rigidbody = c->owner->body;
        if (c->kind == ShapeKind::Mesh) meshDetails(*c, cb.triangle, origin, dir, hit);
        return hit;
    }

    // ---- WheelWorld ----

    bool castSuspension(const BodyProxy* own, Vector3 origin, Vector3 direction, float length,
                        detail::SuspensionHit& out) override {
        RayCallback cb(toBt(origin), toBt(origin + direction * length));
        cb.ignore = own ? own->rb : nullptr;
        cb.layerMask = own ? layerMask(static_cast<BodyRecord*>(own->rb->getUserPointer())->layer) : kAllLayers;
        rayTest(cb);
        if (!cb.hasHit()) return false;
        out.point = fromBt(cb.m_hitPointWorld);
        out.normal = normalized(fromBt(cb.m_hitNormalWorld));
        out.distance = cb.m_closestHitFraction * length;
        ColliderRecord* c = colliderOf(cb.m_collisionObject, cb.part);
        out.collider = c ? c->collider : nullptr;
        out.body = nullptr;
        out.moving = nullptr;
        if (const btRigidBody* rb = btRigidBody::upcast(cb.m_collisionObject)) {
            BodyProxy* ground = &static_cast<BodyRecord*>(rb->getUserPointer())->proxy;
            out.moving = ground;
            if (rb->getInvMass() > 0) out.body = ground;
        }
        return true;
    }

    Vector3 velocityAt(const BodyProxy* body, Vector3 p) const override {
        return fromBt(body->rb->getVelocityInLocalPoint(toBt(p) - body->rb->getCenterOfMassPosition()));
    }

    float inverseMassAt(const BodyProxy* body, Vector3 p, Vector3 dir) const override {
        return body->rb->computeImpulseDenominator(toBt(p), toBt(dir));
    }

    Vector3 gravityOf(const BodyProxy* body) const override { return fromBt(body->rb->getGravity()); }

    void applyImpulse(BodyProxy* body, Vector3 impulse, Vector3 p) override {
        body->rb->applyImpulse(toBt(impulse), toBt(p) - body->rb->getCenterOfMassPosition());
    }

    // ---- Lookups for callbacks ----

    ColliderRecord* colliderOf(const btCollisionObject* o, int childIndex) const {
        if (!o) return nullptr;
        if (o->getUserIndex() == KindCollider) return static_cast<ColliderRecord*>(o->getUserPointer());
        if (o->getUserIndex() == KindBody) {
            auto* b = static_cast<BodyRecord*>(o->getUserPointer());
            if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
            return b->children.size() == 1 ? b->children[0] : nullptr;
        }
        return nullptr;
    }

private:
    struct Filter final : btOverlapFilterCallback {
        World* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            const int l0 = o0->getUserIndex2(), l1 = o1->getUserIndex2();
            if (!(world->layerMask(l0) & (1u << l1))) return false;
            // One side must belong to a body; two solids need one of them dynamic, so kinematic
            // bodies and static scenery never report to each other.
            const int f0 = o0->getUserIndex3(), f1 = o1->getUserIndex3();
            return ((f0 | f1) & FlagHasBody) && ((f0 | f1) & (FlagTrigger | FlagDynamic));
        }
    };

    struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
            // Of Bullet's two convex casts the GJK one keeps its distance on larger shapes.
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        uint32_t layerMask = kAllLayers;
        bool hitTriggers = false;
        const btCollisionObject* ignore = nullptr;
        int part = -1;
        int triangle = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o == ignore) return false;
            if (!(layerMask & (1u << o->getUserIndex2()))) return false;
            if (!hitTriggers && (proxy->m_collisionFilterGroup & (GroupTrigger | GroupBodyTrigger))) return false;
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            if (r.m_hitFraction <= m_closestHitFraction) {
                const bool compound = r.m_collisionObject->getUserIndex() == KindBody;
                part = -1;
                triangle = -1;
                if (r.m_localShapeInfo) {
                    // A compound reports its child in m_triangleIndex with m_shapePart -1.
                    if (compound)
                        part = r.m_localShapeInfo->m_triangleIndex;
                    else
                        triangle = r.m_localShapeInfo->m_triangleIndex;
                }
            }
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    };

    // ---- Ray casts through the broadphase ----
    //
    // Bullet's convex ray casts iterate to a tolerance that grows with the shape: against a ground
    // box a few hundred metres long they miss by centimetres or not at all, which a suspension
    // feels as bumps and lost wheels. Boxes, the track's building block, are cut analytically
    // here; every other shape goes to Bullet's own cast.

    // The slab test in the box's frame; t is the fraction along from..to.
    static bool rayBox(const btTransform& box, const btVector3& halfExtents, const btVector3& from, const btVector3& to,
                       btScalar& tHit, btVector3& normal) {
        const btVector3 o = box.invXform(from);
        const btVector3 d = box.getBasis().transpose() * (to - from);
        btScalar tmin = 0, tmax = 1;
        int axis = -1;
        float side = 1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < btScalar(1e-12)) {
                if (o[i] < -halfExtents[i] || o[i] > halfExtents[i]) return false;
                continue;
            }
            btScalar t0 = (-halfExtents[i] - o[i]) / d[i];
            btScalar t1 = (halfExtents[i] - o[i]) / d[i];
            float s = -1; // entering through the negative face
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
            if (t0 > tmin) {
                tmin = t0;
                axis = i;
                side = s;
            }
            tmax = std::min(tmax, t1);
            if (tmin > tmax) return false;
        }
        if (axis < 0) return false; // starts inside: a ray leaving a shape does not hit it
        btVector3 n(0, 0, 0);
        n[axis] = side;
        normal = box.getBasis() * n;
        tHit = tmin;
        return true;
    }

    // Gives a compound's child index to results that come without shape information.
    struct ChildResult final : btCollisionWorld::RayResultCallback {
        btCollisionWorld::RayResultCallback* outer = nullptr;
        int child = -1;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = -1;
            info.m_triangleIndex = child;
            if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
            const btScalar f = outer->addSingleResult(r, normalInWorld);
            m_closestHitFraction = outer->m_closestHitFraction;
            return f;
        }
    };

    struct BroadphaseRay final : btBroadphaseRayCallback {
        RayCallback* cb = nullptr;
        btTransform from, to;

        bool process(const btBroadphaseProxy* proxy) override {
            if (cb->m_closestHitFraction == btScalar(0)) return false;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!cb->needsCollision(o->getBroadphaseHandle())) return true;
            const btCollisionShape* shape = o->getCollisionShape();
            const btTransform& world = o->getWorldTransform();
            if (shape->isCompound()) {
                auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    castShape(o, compound->getChildShape(i), world * compound->getChildTransform(i), i);
            } else {
                castShape(o, shape, world, -1);
            }
            return true;
        }

        void castShape(btCollisionObject* o, const btCollisionShape* shape, const btTransform& world, int child) {
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                btScalar t;
                btVector3 n;
                const btVector3 he = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                if (!rayBox(world, he, from.getOrigin(), to.getOrigin(), t, n) || t > cb->m_closestHitFraction) return;
                btCollisionWorld::LocalShapeInfo info;
                info.m_shapePart = -1;
                info.m_triangleIndex = child;
                btCollisionWorld::LocalRayResult r(o, child >= 0 ? &info : nullptr, n, t);
                cb->addSingleResult(r, true);
                return;
            }
            if (child < 0) {
                btCollisionWorld::rayTestSingle(from, to, o, shape, world, *cb);
                return;
            }
            ChildResult adapter;
            adapter.outer = cb;
            adapter.child = child;
            adapter.m_flags = cb->m_flags;
            adapter.m_closestHitFraction = cb->m_closestHitFraction;
            btCollisionWorld::rayTestSingle(from, to, o, shape, world, adapter);
        }
    };

    void rayTest(RayCallback& cb) const {
        BroadphaseRay ray;
        ray.cb = &cb;
        ray.from.setIdentity();
        ray.from.setOrigin(cb.m_rayFromWorld);
        ray.to.setIdentity();
        ray.to.setOrigin(cb.m_rayToWorld);
        const btVector3 dir = (cb.m_rayToWorld - cb.m_rayFromWorld).normalized();
        for (int i = 0; i < 3; ++i) {
            ray.m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0;
        }
        ray.m_lambda_max = dir.dot(cb.m_rayToWorld - cb.m_rayFromWorld);
        const_cast<btDiscreteDynamicsWorld&>(m_world).getBroadphase()->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, ray);
    }

    // ---- Building ----

    BodyRecord* bodyRecordFor(const Collider& c) const {
        for (const SceneObject* o = &c.object(); o; o = o->parent())
            if (BodyRecord* r = m_bodies.find(o->getComponent<RigidBody>())) return r;
        return nullptr;
    }

    void build() {
        if (m_ownershipDirty) {
            m_ownershipDirty = false;
            for (auto& [c, r] : m_colliders) {
                BodyRecord* want = bodyRecordFor(*c);
                if (r->built && want == r->owner) continue;
                detachCollider(*r);
                r->owner = want;
                r->built = false;
            }
            m_wheelsDirty = true;
        }
        for (auto& [c, r] : m_colliders)
            if (!r->built) buildCollider(*r);
        for (auto& [b, r] : m_bodies)
            if (r->shapeDirty) buildBody(*r);
        if (m_wheelsDirty) {
            m_wheelsDirty = false;
            for (auto& [b, r] : m_bodies) r->wheels.clear();
            for (WheelCollider* w : m_wheels) {
                BodyRecord* owner = nullptr;
                for (const SceneObject* o = &w->object(); o && !owner; o = o->parent())
                    owner = m_bodies.find(o->getComponent<RigidBody>());
                if (owner)
                    owner->wheels.push_back(w);
                else if (std::find(m_warnedWheels.begin(), m_warnedWheels.end(), w->id()) == m_warnedWheels.end()) {
                    m_warnedWheels.push_back(w->id());
                    logWarning("PHYSICS: WheelCollider on " + w->object().name() +
                               " has no RigidBody above it; it does nothing");
                }
            }
            for (auto& [b, r] : m_bodies)
                if (r->rb && !r->wheels.empty()) r->rb->setActivationState(DISABLE_DEACTIVATION);
        }
    }

    ShapeKey keyOf(const ColliderRecord& r) const {
        ShapeKey k;
        k.kind = r.kind;
        k.trigger = r.collider->isTrigger;
        k.scale = r.collider->transform().worldScale();
        switch (r.kind) {
        case ShapeKind::Box: {
            auto& c = static_cast<BoxCollider&>(*r.collider);
            k.a = c.center;
            k.b = c.size;
            break;
        }
        case ShapeKind::Sphere: {
            auto& c = static_cast<SphereCollider&>(*r.collider);
            k.a = c.center;
            k.b = {c.radius, 0, 0};
            break;
        }
        case ShapeKind::Capsule: {
            auto& c = static_cast<CapsuleCollider&>(*r.collider);
            k.a = c.center;
            k.b = {c.radius, c.height, static_cast<float>(c.direction)};
            break;
        }
        case ShapeKind::Mesh: {
            auto& c = static_cast<MeshCollider&>(*r.collider);
            k.mesh = c.sharedMesh.get();
            k.meshVersion = c.meshVersion();
            k.convex = c.convex;
            break;
        }
        }
        return k;
    }

    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& r) {
        const ShapeKey& k = r.key;
        const Vector3 s{std::fabs(k.scale.x), std::fabs(k.scale.y), std::fabs(k.scale.z)};
        const float smax = std::max({s.x, s.y, s.z});
        r.centerOffset = scale(k.a, k.scale);
        switch (k.kind) {
        case ShapeKind::Box: {
            Vector3 half = scale(Vector3{std::fabs(k.b.x), std::fabs(k.b.y), std::fabs(k.b.z)}, s) * 0.5f;
            half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
            auto box = std::make_unique<btBoxShape>(toBt(half));
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(k.b.x) * smax));
        case ShapeKind::Capsule: {
            const int axis = std::clamp(static_cast<int>(k.b.z), 0, 2);
            const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
            const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            const float radius = std::max(1e-3f, std::fabs(k.b.x) * across);
            const float cylinder = std::max(0.0f, std::fabs(k.b.y) * along - 2 * radius);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
        case ShapeKind::Mesh: {
            auto& c = static_cast<MeshCollider&>(*r.collider);
            const PhysicsMesh* mesh = c.sharedMesh.get();
            if (!mesh || mesh->triangles.empty() || !mesh->isValid()) {
                logWarning("PHYSICS: MeshCollider on " + c.object().name() +
                           (mesh ? " has an invalid mesh" : " has no mesh") + "; it collides with nothing");
                return nullptr;
            }
            r.vertices.resize(mesh->vertices.size() * 3);
            for (size_t i = 0; i < mesh->vertices.size(); ++i) {
                const Vector3 v = engine::scale(mesh->vertices[i], k.scale);
                r.vertices[i * 3] = v.x, r.vertices[i * 3 + 1] = v.y, r.vertices[i * 3 + 2] = v.z;
            }
            bool convex = k.convex;
            if (!convex && r.owner && !r.collider->isTrigger) {
                if (!r.warnedConcave)
                    logWarning("PHYSICS: concave MeshCollider on " + c.object().name() +
                               " moves with a RigidBody; simulated as its convex hull");
                r.warnedConcave = true;
                convex = true;
            }
            if (convex) {
                auto hull = std::make_unique<btConvexHullShape>(
                    r.vertices.data(), static_cast<int>(mesh->vertices.size()), static_cast<int>(3 * sizeof(float)));
                hull->setMargin(0.01f);
                return hull;
            }
            r.indices.assign(mesh->triangles.begin(), mesh->triangles.end());
            r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                mesh->triangleCount(), r.indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), r.vertices.data(), static_cast<int>(3 * sizeof(float)));
            return std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
        }
        }
        return nullptr;
    }

    void applyMaterial(btCollisionObject& o, const PhysicMaterial& m) {
        o.setFriction(std::max(0.0f, m.dynamicFriction));
        o.setRestitution(clamp01(m.bounciness));
    }

    void buildCollider(ColliderRecord& r) {
        detachCollider(r);
        r.key = keyOf(r);
        r.material = r.collider->material;
        r.layer = std::clamp(r.collider->object().layer(), 0, kLayerCount - 1);
        r.followsTransform = !r.collider->object().isStatic();
        r.shape = makeShape(r);
        r.built = true;
        if (!r.shape) return;
        r.shape->setUserPointer(&r);
        if (r.owner && !r.collider->isTrigger) {
            r.owner->children.push_back(&r);
            r.owner->shapeDirty = true;
            return;
        }
        // An object of its own: static scenery, or a trigger (carried by a body when it has one).
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(r.shape.get());
        o->setUserPointer(&r);
        o->setUserIndex(KindCollider);
        o->setUserIndex2(r.layer);
        o->setUserIndex3((r.owner ? FlagHasBody : 0) | (r.collider->isTrigger ? FlagTrigger : 0));
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (r.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= r.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        if (r.collider->isTrigger) o->setActivationState(DISABLE_DEACTIVATION);
        applyMaterial(*o, r.material);
        const Transform& t = r.collider->transform();
        r.lastPosition = t.position();
        r.lastRotation = t.rotation();
        o->setWorldTransform(colliderWorld(r));
        int group = GroupStatic, mask = kMaskStatic;
        if (r.collider->isTrigger) {
            group = r.owner ? GroupBodyTrigger : GroupTrigger;
            mask = r.owner ? kMaskBody : kMaskTrigger;
        }
        r.object = std::move(o);
        m_world.addCollisionObject(r.object.get(), group, mask);
        if (r.owner) {
            r.owner->carriedTriggers.push_back(&r);
            if (r.owner->rb) r.object->setIgnoreCollisionCheck(r.owner->rb.get(), true);
        }
    }

    btTransform colliderWorld(const ColliderRecord& r) const {
        return btTransform(toBt(r.lastRotation), toBt(r.lastPosition + r.lastRotation * r.centerOffset));
    }

    void detachCollider(ColliderRecord& r) {
        if (r.object) {
            m_world.removeCollisionObject(r.object.get());
            r.object.reset();
        }
        if (r.owner) {
            std::erase(r.owner->carriedTriggers, &r);
            auto& kids = r.owner->children;
            if (std::find(kids.begin(), kids.end(), &r) != kids.end()) {
                // The compound points at this shape: it is rebuilt before Bullet looks again.
                std::erase(kids, &r);
                r.owner->shapeDirty = true;
                if (r.owner->compound)
                    while (r.owner->compound->getNumChildShapes() > 0) r.owner->compound->removeChildShapeByIndex(0);
            }
        }
        r.childIndex = -1;
        r.shape.reset();
        r.meshArray.reset();
        r.built = false;
    }

    void removeBodyFromWorld(BodyRecord& r) {
        if (r.rb && r.inWorld) m_world.removeRigidBody(r.rb.get());
        r.inWorld = false;
        r.rb.reset();
        r.compound.reset();
        r.motion.reset();
    }

    void buildBody(BodyRecord& r) {
        r.shapeDirty = false;
        RigidBody& b = *r.body;
        const Transform& t = b.transform();
        if (!r.rb) {
            r.lastPosition = t.position();
            r.lastRotation = t.rotation();
        }
        const Quaternion bodyRot = r.lastRotation;
        const Vector3 bodyPos = r.lastPosition;
        // The Transform (and the colliders under it) may show a drawn pose; the body itself stays
        // where it was simulated.
        Vector3 simPos = bodyPos;
        Quaternion simRot = bodyRot;
        if (r.rb && r.drawn) simulatedPose(r, simPos, simRot);
        r.centerOfMass = b.centerOfMass;
        if (!r.compound) r.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.children.size()));
        while (r.compound->getNumChildShapes() > 0) r.compound->removeChildShapeByIndex(0);
        const Quaternion inv = inverse(bodyRot);
        for (size_t i = 0; i < r.children.size(); ++i) {
            ColliderRecord& c = *r.children[i];
            c.childIndex = static_cast<int>(i);
            const Transform& ct = c.collider->transform();
            const Quaternion rot = inv * ct.rotation();
            const Vector3 pos = inv * (ct.position() - bodyPos) + rot * c.centerOffset - r.centerOfMass;
            r.compound->addChildShape(toBt(pos, rot), c.shape.get());
        }
        const float mass = std::max(1e-4f, b.mass);
        btVector3 inertia(0, 0, 0);
        if (r.children.empty())
            inertia = btVector3(1, 1, 1) * mass * 0.1f; // a body with no shape still turns
        else
            r.compound->calculateLocalInertia(mass, inertia);
        if (!r.rb) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.compound.get(), inertia);
            r.rb = std::make_unique<btRigidBody>(info);
            r.rb->setUserPointer(&r);
            r.rb->setUserIndex(KindBody);
            r.proxy.rb = r.rb.get();
            r.rb->setWorldTransform(toBt(bodyPos + bodyRot * r.centerOfMass, bodyRot));
            r.rb->setInterpolationWorldTransform(r.rb->getWorldTransform());
            r.rb->setLinearVelocity(toBt(b.velocity));
            r.rb->setAngularVelocity(toBt(b.angularVelocity * kDeg2Rad));
            BodyAccess::syncedVelocity(b) = b.velocity;
            BodyAccess::syncedAngularVelocity(b) = b.angularVelocity;
            r.mass = -1; // everything below is set on the first read
            r.constraints = -1;
            r.drag = r.angularDrag = -1;
        } else {
            if (r.inWorld) m_world.removeRigidBody(r.rb.get());
            r.inWorld = false;
            r.rb->setCollisionShape(r.compound.get());
            r.rb->setWorldTransform(toBt(simPos + simRot * r.centerOfMass, simRot));
            r.rb->setInterpolationWorldTransform(r.rb->getWorldTransform());
            r.rb->setMassProps(r.kinematic ? 0 : mass, r.kinematic ? btVector3(0, 0, 0) : inertia);
            r.rb->updateInertiaTensor();
        }
        r.inertia = inertia;
        r.rb->setCollisionFlags(r.rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        if (!r.children.empty()) applyMaterial(*r.rb, r.children[0]->material);
        r.layer = std::clamp(b.object().layer(), 0, kLayerCount - 1);
        r.rb->setUserIndex2(r.layer);
        r.rb->setUserIndex3(FlagHasBody | (r.kinematic ? 0 : FlagDynamic));
        m_world.addRigidBody(r.rb.get(), GroupBody, kMaskBody);
        r.inWorld = true;
        if (!r.useGravity) r.rb->setGravity(btVector3(0, 0, 0));
        for (ColliderRecord* c : r.carriedTriggers)
            if (c->object) c->object->setIgnoreCollisionCheck(r.rb.get(), true);
        if (!r.wheels.empty()) r.rb->setActivationState(DISABLE_DEACTIVATION);
        r.mass = -1; // mass properties are applied on the next read
    }

    // ---- Reading what game code changed ----

    void readComponents(float h) {
        for (auto& [b, rp] : m_bodies) {
            BodyRecord& r = *rp;
            if (!r.rb) continue;
            RigidBody& body = *r.body;
            btRigidBody& rb = *r.rb;
            bool wake = false;
            rejectNonFinite(r);
            // Kinematic, mass and centre of mass.
            if (body.isKinematic != r.kinematic || body.mass != r.mass ||
                !sameVector(body.centerOfMass, r.centerOfMass)) {
                if (!sameVector(body.centerOfMass, r.centerOfMass)) buildBody(r);
                if (!(body.mass > 0))
                    logWarning("PHYSICS: RigidBody on " + body.object().name() + " has mass <= 0; using 0.0001");
                r.mass = body.mass;
                r.kinematic = body.isKinematic;
                const float mass = std::max(1e-4f, body.mass);
                btVector3 inertia = btVector3(1, 1, 1) * mass * 0.1f;
                if (!r.children.empty()) r.compound->calculateLocalInertia(mass, inertia);
                r.inertia = inertia;
                m_world.removeRigidBody(&rb);
                int flags = rb.getCollisionFlags() &
                            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
                if (r.kinematic) {
                    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
                    rb.setMassProps(0, btVector3(0, 0, 0));
                    if (!r.motion) r.motion = std::make_unique<btDefaultMotionState>(rb.getWorldTransform());
                    r.motion->setWorldTransform(rb.getWorldTransform());
                    rb.setMotionState(r.motion.get());
                    rb.setActivationState(DISABLE_DEACTIVATION);
                } else {
                    rb.setMotionState(nullptr);
                    rb.setMassProps(mass, inertia);
                    rb.forceActivationState(r.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
                }
                rb.setCollisionFlags(flags);
                rb.setUserIndex3(FlagHasBody | (r.kinematic ? 0 : FlagDynamic));
                rb.updateInertiaTensor();
                m_world.addRigidBody(&rb, GroupBody, kMaskBody);
                if (!r.useGravity) rb.setGravity(btVector3(0, 0, 0));
                wake = true;
            }
            if (body.useGravity != r.useGravity) {
                r.useGravity = body.useGravity;
                rb.setFlags(r.useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                         : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                rb.setGravity(r.useGravity ? toBt(m_gravity) : btVector3(0, 0, 0));
                wake = true;
            }
            if (body.drag != r.drag || body.angularDrag != r.angularDrag || h != m_lastStep) {
                r.drag = body.drag;
                r.angularDrag = body.angularDrag;
                rb.setDamping(dampingFor(body.drag, h), dampingFor(body.angularDrag, h));
            }
            if (body.constraints != r.constraints) {
                r.constraints = body.constraints;
                const int c = body.constraints;
                rb.setLinearFactor(
                    btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
                rb.setAngularFactor(
                    btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
            }
            if (body.collisionDetectionMode != r.ccd) {
                r.ccd = body.collisionDetectionMode;
                btVector3 lo, hi;
                rb.getAabb(lo, hi);
                const btVector3 ext = hi - lo;
                const float smallest = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
                // Bullet sweeps only convex bodies, and ours are compounds: the sweep is ours
                // (sweepContinuous), with Bullet's threshold and sphere size.
                const bool on = r.ccd == CollisionDetectionMode::Continuous;
                r.ccdThreshold = on ? smallest * 0.5f : 0.0f;
                r.ccdRadius = on ? smallest * 0.4f : 0.0f;
            }
            const int layer = std::clamp(body.object().layer(), 0, kLayerCount - 1);
            if (layer != r.layer) {
                r.layer = layer;
                rb.setUserIndex2(layer);
                refilter(rb);
            }
            // The Transform, moved by game code since we last wrote it.
            const Transform& t = body.transform();
            const Vector3 p = t.position();
            const Quaternion q = t.rotation();
            if (!sameVector(p, r.lastPosition) || !(q == r.lastRotation)) {
                r.lastPosition = p;
                r.lastRotation = q;
                const btTransform target = toBt(p + q * r.centerOfMass, q);
                if (r.kinematic) {
                    r.motion->setWorldTransform(target);
                } else {
                    rb.setWorldTransform(target);
                    rb.setInterpolationWorldTransform(target);
                    m_world.updateSingleAabb(&rb);
                    wake = true;
                }
            }
            // Where this step starts: a teleport above is not blended from the old place.
            r.prevPosition = r.lastPosition;
            r.prevRotation = r.lastRotation;
            // Velocities and forces.
            if (!r.kinematic) {
                if (!sameVector(body.velocity, BodyAccess::syncedVelocity(body))) {
                    rb.setLinearVelocity(toBt(body.velocity));
                    wake = true;
                }
                if (!sameVector(body.angularVelocity, BodyAccess::syncedAngularVelocity(body))) {
                    rb.setAngularVelocity(toBt(body.angularVelocity * kDeg2Rad));
                    wake = true;
                }
                BodyAccess::PendingForces& f = BodyAccess::pendingForces(body);
                if (f.any) {
                    const float mass = 1.0f / std::max(1e-9f, rb.getInvMass());
                    rb.applyCentralImpulse(
                        toBt((f.force + f.acceleration * mass) * h + f.impulse + f.velocityChange * mass));
                    const btVector3 angularImpulse = toBt(f.torque * h + f.angularImpulse);
                    rb.applyTorqueImpulse(angularImpulse);
                    // Mass-independent angular changes go straight to the velocity.
                    rb.setAngularVelocity(rb.getAngularVelocity() +
                                          toBt(f.angularAcceleration * h + f.angularVelocityChange) *
                                              rb.getAngularFactor());
                    wake = true;
                }
            }
            BodyAccess::pendingForces(body) = {};
            switch (BodyAccess::sleepRequest(body)) {
            case BodyAccess::SleepRequest::Sleep:
                if (r.wheels.empty() && !r.kinematic) {
                    rb.setLinearVelocity(btVector3(0, 0, 0));
                    rb.setAngularVelocity(btVector3(0, 0, 0));
                    rb.setActivationState(ISLAND_SLEEPING);
                    wake = false;
                }
                break;
            case BodyAccess::SleepRequest::Wake:
                wake = true;
                break;
            case BodyAccess::SleepRequest::None:
                break;
            }
            BodyAccess::sleepRequest(body) = BodyAccess::SleepRequest::None;
            if (wake) rb.activate(true);
            r.preStepVelocity = fromBt(rb.getLinearVelocity());
            r.preStepCenter = rb.getWorldTransform().getOrigin();
        }
        m_lastStep = h;

        // Colliders: shape fields, materials and, for objects of their own, moved Transforms.
        for (auto& [c, rp] : m_colliders) {
            ColliderRecord& r = *rp;
            if (!r.built || !r.followsTransform) continue;
            if (!(keyOf(r) == r.key)) {
                BodyRecord* owner = r.owner;
                detachCollider(r);
                r.owner = owner;
                buildCollider(r);
                if (owner) buildBody(*owner);
                continue;
            }
            const PhysicMaterial& m = r.collider->material;
            if (m.dynamicFriction != r.material.dynamicFriction || m.bounciness != r.material.bounciness ||
                m.frictionCombine != r.material.frictionCombine || m.bounceCombine != r.material.bounceCombine ||
                m.staticFriction != r.material.staticFriction) {
                r.material = m;
                if (r.object) applyMaterial(*r.object, m);
            }
            if (!r.object || r.owner) continue; // carried triggers follow their body after the step
            const int layer = std::clamp(r.collider->object().layer(), 0, kLayerCount - 1);
            if (layer != r.layer) {
                r.layer = layer;
                r.object->setUserIndex2(layer);
                refilter(*r.object);
            }
            const Transform& t = r.collider->transform();
            const Vector3 p = t.position();
            const Quaternion q = t.rotation();
            if (!sameVector(p, r.lastPosition) || !(q == r.lastRotation)) {
                r.lastPosition = p;
                r.lastRotation = q;
                r.object->setWorldTransform(colliderWorld(r));
                m_world.updateSingleAabb(r.object.get());
            }
        }
    }

    // One NaN in a body reaches every body it touches within a step: bad values from game code
    // are put back to the world's own, with one log line per body.
    void rejectNonFinite(BodyRecord& r) {
        RigidBody& b = *r.body;
        bool bad = false;
        auto fix = [&](Vector3& v, Vector3 fallback) {
            if (!finite(v)) {
                v = fallback;
                bad = true;
            }
        };
        fix(b.velocity, BodyAccess::syncedVelocity(b));
        fix(b.angularVelocity, BodyAccess::syncedAngularVelocity(b));
        fix(b.centerOfMass, r.centerOfMass);
        BodyAccess::PendingForces& f = BodyAccess::pendingForces(b);
        for (Vector3* v : {&f.force, &f.acceleration, &f.impulse, &f.velocityChange, &f.torque, &f.angularAcceleration,
                           &f.angularImpulse, &f.angularVelocityChange})
            fix(*v, Vector3{});
        Transform& t = b.transform();
        if (!finite(t.position()) || !finite(t.rotation())) {
            t.setPositionAndRotation(r.lastPosition, r.lastRotation);
            bad = true;
        }
        if (!std::isfinite(b.mass) || !std::isfinite(b.drag) || !std::isfinite(b.angularDrag)) {
            if (!std::isfinite(b.mass)) b.mass = r.mass > 0 ? r.mass : 1.0f;
            if (!std::isfinite(b.drag)) b.drag = 0;
            if (!std::isfinite(b.angularDrag)) b.angularDrag = 0.05f;
            bad = true;
        }
        if (bad && !r.warnedNonFinite) {
            r.warnedNonFinite = true;
            logError("PHYSICS: RigidBody on " + b.object().name() +
                     " was given a non-finite value; kept the last good one");
        }
    }

    void refilter(btCollisionObject& o) {
        if (btBroadphaseProxy* proxy = o.getBroadphaseHandle())
            m_world.getPairCache()->cleanProxyFromPairs(proxy, &m_dispatcher);
        o.activate(true);
    }

    void refilterAll() {
        auto& objects = m_world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) refilter(*objects[i]);
    }

    // ---- Writing the results ----

    // A fast body that jumped through something this step goes back to where the sweep of its
    // centre first touched; the next step's contacts then stop it, as Bullet does for convex bodies.
    struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
        SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* me, uint32_t mask)
            : ClosestConvexResultCallback(from, to), me(me), layerMask(mask) {}
        const btCollisionObject* me;
        uint32_t layerMask;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == me || !o->hasContactResponse()) return false;
            return (layerMask & (1u << o->getUserIndex2())) != 0;
        }
    };

    void sweepContinuous() {
        for (auto& [b, rp] : m_bodies) {
            BodyRecord& r = *rp;
            if (!r.rb || r.kinematic || r.ccdThreshold <= 0) continue;
            btRigidBody& rb = *r.rb;
            const btVector3 to = rb.getWorldTransform().getOrigin();
            if ((to - r.preStepCenter).length() <= r.ccdThreshold) continue;
            btSphereShape sphere(r.ccdRadius);
            SweepCallback cb(r.preStepCenter, to, &rb, layerMask(r.layer));
            btTransform fromT(rb.getWorldTransform().getBasis(), r.preStepCenter);
            btTransform toT(rb.getWorldTransform().getBasis(), to);
            m_world.convexSweepTest(&sphere, fromT, toT, cb);
            if (!cb.hasHit()) continue;
            btTransform back = rb.getWorldTransform();
            back.setOrigin(r.preStepCenter.lerp(to, cb.m_closestHitFraction));
            rb.setWorldTransform(back);
            rb.setInterpolationWorldTransform(back);
            m_world.updateSingleAabb(&rb);
        }
    }

    void writeBack() {
        for (auto& [b, rp] : m_bodies) {
            BodyRecord& r = *rp;
            if (!r.rb) continue;
            RigidBody& body = *r.body;
            const btRigidBody& rb = *r.rb;
            BodyAccess::sleeping(body) = !rb.isActive();
            if (!r.kinematic && rb.isActive()) writeSimulatedPose(r);
            r.stepped = !r.kinematic;
            body.velocity = fromBt(rb.getLinearVelocity());
            body.angularVelocity = fromBt(rb.getAngularVelocity()) * kRad2Deg;
            BodyAccess::syncedVelocity(body) = body.velocity;
            BodyAccess::syncedAngularVelocity(body) = body.angularVelocity;
        }
    }

    // ---- Drawn poses ----
    //
    // A step lands every 0.02 s while frames come at their own rate, so a Transform written only by
    // the steps stands still in some frames and jumps in others. A body with `interpolation` shows
    // instead, after the frame's steps, the pose blended between where the last step started and
    // where it ended (Extrapolate: carried on past the end by the last step's motion); the next step
    // first puts the simulated pose back, so the simulation never sees a drawn pose. Game code that
    // moves the Transform in between is told from the world by comparing with the pose the world
    // wrote last, drawn or simulated: such a move stays, is not blended over, and the next step
    // teleports the body there.

    static bool transformUnmoved(const BodyRecord& r) {
        const Transform& t = r.body->transform();
        return sameVector(t.position(), r.lastPosition) && t.rotation() == r.lastRotation;
    }

    void simulatedPose(const BodyRecord& r, Vector3& p, Quaternion& q) const {
        const btTransform& w = r.rb->getWorldTransform();
        q = normalized(fromBt(w.getRotation()));
        p = fromBt(w.getOrigin()) - q * r.centerOfMass;
    }

    void writeSimulatedPose(BodyRecord& r) {
        Vector3 p;
        Quaternion q;
        simulatedPose(r, p, q);
        Transform& t = r.body->transform();
        t.setPositionAndRotation(p, q);
        // Read back: under a parent the round trip through local values may move the last bit.
        r.lastPosition = t.position();
        r.lastRotation = t.rotation();
        r.drawn = false;
    }

    void restoreSimulatedPoses() {
        for (auto& [b, rp] : m_bodies) {
            BodyRecord& r = *rp;
            if (!r.drawn) continue;
            r.drawn = false;
            detail::setWheelPoseBlend(r.wheels, 1.0f);
            // Moved by game code: readComponents teleports the body there.
            if (r.rb && transformUnmoved(r)) writeSimulatedPose(r);
        }
    }

public:
    void afterPhysics(float alpha) {
        alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
        for (auto& [b, rp] : m_bodies) {
            BodyRecord& r = *rp;
            const RigidBodyInterpolation mode = r.body->interpolation;
            if (mode == RigidBodyInterpolation::None || !r.rb || !r.stepped || r.kinematic) continue;
            if (!transformUnmoved(r)) {
                // Game code's pose stays until the next step teleports the body there.
                detail::setWheelPoseBlend(r.wheels, 1.0f);
                continue;
            }
            Vector3 cur;
            Quaternion curRot;
            simulatedPose(r, cur, curRot);
            if (sameVector(cur, r.prevPosition) && curRot == r.prevRotation) continue; // at rest
            Vector3 p;
            Quaternion q;
            float wheelBlend = alpha;
            if (mode == RigidBodyInterpolation::Interpolate) {
                p = lerpUnclamped(r.prevPosition, cur, alpha);
                q = slerp(r.prevRotation, curRot, alpha);
            } else {
                p = cur + (cur - r.prevPosition) * alpha;
                q = normalized(slerp(Quaternion::identity(), curRot * inverse(r.prevRotation), alpha) * curRot);
                wheelBlend = 1.0f + alpha;
            }
            Transform& t = r.body->transform();
            t.setPositionAndRotation(p, q);
            r.lastPosition = t.position();
            r.lastRotation = t.rotation();
            r.drawn = true;
            detail::setWheelPoseBlend(r.wheels, wheelBlend);
        }
    }

private:
    void followCarried() {
        for (auto& [b, rp] : m_bodies)
            for (ColliderRecord* c : rp->carriedTriggers) {
                if (!c->object) continue;
                const Transform& t = c->collider->transform();
                c->lastPosition = t.position();
                c->lastRotation = t.rotation();
                c->object->setWorldTransform(colliderWorld(*c));
                m_world.updateSingleAabb(c->object.get());
            }
    }

    // ---- Contacts ----

    Vector3 preStepVelocity(const ColliderRecord& c) const { return c.owner ? c.owner->preStepVelocity : Vector3{}; }

    void collectContacts() {
        m_current.clear();
        btDispatcher& d = m_dispatcher;
        const int n = d.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = d.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                ColliderRecord* c0 = colliderOf(o0, pt.m_index0);
                ColliderRecord* c1 = colliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                const float offset = std::max(c0->collider->contactOffset, c1->collider->contactOffset);
                if (pt.getDistance() > offset) continue;
                const bool swap = c1->id < c0->id;
                ColliderRecord* a = swap ? c1 : c0;
                ColliderRecord* b = swap ? c0 : c1;
                const bool trigger = a->collider->isTrigger || b->collider->isTrigger;
                m_current.push_back({a->id, b->id, trigger});
                if (trigger) continue;
                // Contact details for a possible enter event; normals point from B into A.
                Vector3 normalIntoA = fromBt(pt.m_normalWorldOnB);
                if (swap) normalIntoA = -normalIntoA;
                ContactScratch s;
                s.a = a->id;
                s.b = b->id;
                s.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                s.normalIntoA = normalIntoA;
                s.separation = pt.getDistance();
                s.impulse = pt.getAppliedImpulse();
                s.ca = a;
                s.cb = b;
                m_contactScratch.push_back(s);
            }
        }
        std::sort(m_current.begin(), m_current.end());
        m_current.erase(std::unique(m_current.begin(), m_current.end(),
                                    [](const PairKey& x, const PairKey& y) { return x.sameColliders(y); }),
                        m_current.end());
        // Enter: in this step's set only. Exit: in the last step's only.
        auto has = [](const std::vector<PairKey>& set, const PairKey& key) {
            auto it = std::lower_bound(set.begin(), set.end(), key);
            return it != set.end() && it->sameColliders(key);
        };
        for (const PairKey& p : m_current) {
            if (has(m_pairs, p)) continue;
            if (p.trigger) {
                m_events.push_back({Event::TriggerEnter, p.a, p.b, {}, {}});
                continue;
            }
            Event e{Event::CollisionEnter, p.a, p.b, {}, {}};
            ColliderRecord* ca = nullptr;
            ColliderRecord* cb = nullptr;
            Vector3 impulse;
            for (const ContactScratch& s : m_contactScratch) {
                if (s.a != p.a || s.b != p.b) continue;
                ca = s.ca;
                cb = s.cb;
                e.forA.contacts.push_back({s.point, s.normalIntoA, s.separation, s.ca->collider, s.cb->collider});
                e.forB.contacts.push_back({s.point, -s.normalIntoA, s.separation, s.cb->collider, s.ca->collider});
                impulse += s.normalIntoA * s.impulse;
            }
            if (!ca || !cb) continue;
            const Vector3 va = preStepVelocity(*ca), vb = preStepVelocity(*cb);
            e.forA.collider = cb->collider;
            e.forA.rigidbody = cb->owner ? cb->owner->body : nullptr;
            e.forA.object = &cb->collider->object();
            e.forA.relativeVelocity = vb - va;
            e.forA.impulse = impulse;
            e.forB.collider = ca->collider;
            e.forB.rigidbody = ca->owner ? ca->owner->body : nullptr;
            e.forB.object = &ca->collider->object();
            e.forB.relativeVelocity = va - vb;
            e.forB.impulse = -impulse;
            m_events.push_back(std::move(e));
        }
        for (const PairKey& p : m_pairs)
            if (p.trigger && !has(m_current, p)) m_events.push_back({Event::TriggerExit, p.a, p.b, {}, {}});
        m_pairs.swap(m_current);
        m_contactScratch.clear();
    }

    // The collider's object and, when the body sits higher up, the body's object.
    static void forEachReceiver(ObjectId colliderId, auto&& call) {
        auto* c = dynamic_cast<Collider*>(resolveObject(colliderId));
        if (!c) return;
        std::vector<ObjectId> ids;
        auto gather = [&](SceneObject& o) {
            for (auto& comp : o.components()) ids.push_back(comp->id());
        };
        gather(c->object());
        if (RigidBody* b = c->attachedRigidbody(); b && &b->object() != &c->object()) gather(b->object());
        // Ids, not pointers: a callback may destroy anything, its own object included.
        for (ObjectId id : ids)
            if (auto* comp = dynamic_cast<Component*>(resolveObject(id)); comp && comp->isActiveAndEnabled())
                call(*comp);
    }

    void deliver() {
        if (m_events.empty()) return;
        std::vector<Event> events;
        events.swap(m_events);
        auto live = [](ObjectId id) { return dynamic_cast<Collider*>(resolveObject(id)); };
        for (Event& e : events) {
            if (!live(e.a) || !live(e.b)) continue;
            switch (e.kind) {
            case Event::TriggerEnter:
                forEachReceiver(e.a, [&](Component& c) {
                    if (Collider* o = live(e.b)) c.onTriggerEnter(*o);
                });
                forEachReceiver(e.b, [&](Component& c) {
                    if (Collider* o = live(e.a)) c.onTriggerEnter(*o);
                });
                break;
            case Event::TriggerExit:
                forEachReceiver(e.a, [&](Component& c) {
                    if (Collider* o = live(e.b)) c.onTriggerExit(*o);
                });
                forEachReceiver(e.b, [&](Component& c) {
                    if (Collider* o = live(e.a)) c.onTriggerExit(*o);
                });
                break;
            case Event::CollisionEnter:
                forEachReceiver(e.a, [&](Component& c) {
                    if (live(e.b)) c.onCollisionEnter(e.forA);
                });
                forEachReceiver(e.b, [&](Component& c) {
                    if (live(e.a)) c.onCollisionEnter(e.forB);
                });
                break;
            }
        }
    }

    // ---- Mesh hits ----

    void meshDetails(const ColliderRecord& c, int triangle, Vector3 origin, Vector3 dir, RaycastHit& hit) const {
        auto& mc = static_cast<const MeshCollider&>(*c.collider);
        const PhysicsMesh* mesh = mc.sharedMesh.get();
        if (!mesh || !mesh->isValid()) return;
        const Transform& t = c.collider->transform();
        if (triangle >= 0 && triangle < mesh->triangleCount()) {
            auto world = [&](int corner) {
                return t.pointToWorld(mesh->vertices[mesh->triangles[triangle * 3 + corner]]);
            };
            hit.triangleIndex = triangle;
            hit.barycentric = barycentricOf(hit.point, world(0), world(1), world(2));
        } else {
            // Convex hulls report no triangle: find it on the mesh itself, in its own space.
            const Vector3 lo = t.pointToLocal(origin);
            const Vector3 ld = t.pointToLocal(origin + dir) - lo;
            auto local = raycastMesh(*mesh, lo, normalized(ld), 1e30f);
            if (!local) return;
            hit.triangleIndex = local->triangle;
            hit.barycentric = local->barycentric;
        }
        hit.textureCoord = interpolateUv(*mesh, hit.triangleIndex, hit.barycentric);
    }

    struct ContactScratch {
        ObjectId a, b;
        Vector3 point, normalIntoA;
        float separation = 0, impulse = 0;
        ColliderRecord* ca = nullptr;
        ColliderRecord* cb = nullptr;
    };

    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    Filter m_filter;
    Vector3 m_gravity{0, -9.81f, 0};
    uint32_t m_layerMask[kLayerCount];
    float m_lastStep = 0;

    Records<RigidBody, BodyRecord> m_bodies;
    Records<Collider, ColliderRecord> m_colliders;
    std::vector<WheelCollider*> m_wheels;
    std::vector<ObjectId> m_warnedWheels;
    bool m_ownershipDirty = false;
    bool m_wheelsDirty = false;
    std::vector<PairKey> m_pairs;   // touching last step, sorted
    std::vector<PairKey> m_current; // scratch
    std::vector<ContactScratch> m_contactScratch;
    std::vector<Event> m_events;
};

float combinedFor(const btCollisionObject* o, int index, bool friction) {
    ColliderRecord* c = g_world ? g_world->colliderOf(o, index) : nullptr;
    if (!c) return friction ? o->getFriction() : o->getRestitution();
    return friction ? c->material.dynamicFriction : c->material.bounciness;
}

MaterialCombine modeFor(const btCollisionObject* o, int index, bool friction) {
    ColliderRecord* c = g_world ? g_world->colliderOf(o, index) : nullptr;
    if (!c) return MaterialCombine::Multiply;
    return friction ? c->material.frictionCombine : c->material.bounceCombine;
}

bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    cp.m_combinedFriction = std::max(0.0f, combineMaterial(combinedFor(o0, index0, true), modeFor(o0, index0, true),
                                                           combinedFor(o1, index1, true), modeFor(o1, index1, true)));
    cp.m_combinedRestitution = clamp01(combineMaterial(combinedFor(o0, index0, false), modeFor(o0, index0, false),
                                                       combinedFor(o1, index1, false), modeFor(o1, index1, false)));
    return true;
}

World& world() {
    if (!g_world) {
        static std::unique_ptr<World> owner;
        owner = std::make_unique<World>();
        g_world = owner.get();
        installFrameHooks();
    }
    return *g_world;
}

} // namespace

// ---- Hooks and the component interface ----

void installFrameHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto& hooks = engine::detail::frameHooks();
    hooks.stepPhysics = [](float h) {
        if (g_world) g_world->step(h);
    };
    auto before = hooks.afterPhysics;
    hooks.afterPhysics = [before](float alpha) {
        if (before) before(alpha);
        if (g_world) g_world->afterPhysics(alpha);
    };
    auto previous = hooks.sceneChanged;
    hooks.sceneChanged = [previous] {
        if (previous) previous();
        if (g_world) g_world->sceneChanged();
    };
}

namespace detail {
void addBody(RigidBody& b) {
    world().addBody(b);
}
void removeBody(RigidBody& b) {
    if (g_world) g_world->removeBody(b);
}
void addCollider(Collider& c) {
    world().addCollider(c);
}
void removeCollider(Collider& c) {
    if (g_world) g_world->removeCollider(c);
}
void addWheel(WheelCollider& w) {
    world().addWheel(w);
}
void removeWheel(WheelCollider& w) {
    if (g_world) g_world->removeWheel(w);
}
} // namespace detail

} // namespace engine::physics

// ---- Physics ----

namespace engine {

std::optional<RaycastHit> Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                           bool hitTriggers) {
    return physics::world().raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}
Vector3 Physics::gravity() {
    return physics::world().gravity();
}
void Physics::setGravity(Vector3 g) {
    physics::world().setGravity(g);
}
void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    physics::world().setLayerCollision(a, b, !ignore);
}
bool Physics::getIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !(physics::world().layerMask(a) & (1u << b));
}
uint32_t Physics::collisionMask(int layer) {
    return physics::world().layerMask(layer);
}
int Physics::objectCount() {
    return physics::world().objectCount();
}

} // namespace engine

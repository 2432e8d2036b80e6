// engine/physics/backend/bullet_world.h — the physics world on Bullet, shared by the backend's .cpp
// files only: it names Bullet types, which nothing outside backend/ may see.
//
//   bullet_world.cpp        the World's Bullet objects, gravity and the layer collision matrix
//   bullet_records.cpp      registration, body and collider records, the shapes built from them
//   bullet_step.cpp         World::step, with the call flow through it
//   bullet_drawn_poses.cpp  interpolated poses shown between steps
//   bullet_contacts.cpp     the pair filter, trigger and collision events, material combine
//   bullet_queries.cpp      ray casts, and what the tyre model asks of the world
//   bullet_hooks.cpp        the frame hooks, the components' entry points and Physics::
//
// Every Bullet body's shape is a compound of the body's solid colliders, so a contact or ray
// hit names the collider by the compound child index. Triggers and static colliders are
// collision objects of their own.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics {
namespace detail {

// Handed to the tyre model; the backend sees the Bullet body behind it.
struct BodyProxy {
    btRigidBody* rb = nullptr;
};

} // namespace detail

namespace bullet {

using detail::BodyAccess;
using detail::BodyProxy;

// ---- Tags on Bullet objects ----

// Per collision object (user index), what its user pointer points at.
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

// ---- Records ----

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

struct BodyRecord;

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
    bool warnedNegativeAirDrag = false;
    float ccdThreshold = 0; // metres a step must move before it is swept; 0 = discrete
    float ccdRadius = 0;
    btVector3 preStepCenter{0, 0, 0};
};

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

inline bool sameVector(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// ---- Contacts between steps ----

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

// One touching point of a solid pair, kept until the step's enter events are built.
struct ContactScratch {
    ObjectId a, b;
    Vector3 point, normalIntoA;
    float separation = 0, impulse = 0;
    ColliderRecord* ca = nullptr;
    ColliderRecord* cb = nullptr;
};

// The closest-hit ray callback of our own broadphase walk (bullet_queries.cpp).
struct RayCallback;

// Material combination for every new contact point; the child index names a compound's collider.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1);

// ---- The world ----

class World final : public detail::WheelWorld {
public:
    World();
    ~World();

    // Registration (bullet_records.cpp). Removal takes effect at once; building waits for the next
    // step or query.
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void sceneChanged();

    // Settings (bullet_world.cpp).
    Vector3 gravity() const { return m_gravity; }
    void setGravity(Vector3 g);
    void setLayerCollision(int a, int b, bool collide);
    uint32_t layerMask(int layer) const { return layer >= 0 && layer < kLayerCount ? m_layerMask[layer] : 0; }
    int objectCount() const { return m_world.getNumCollisionObjects(); }

    // One physics step of h seconds (bullet_step.cpp).
    void step(float h);
    // Once a frame after its steps: interpolating bodies show a blended pose (bullet_drawn_poses.cpp).
    void afterPhysics(float alpha);

    // Queries (bullet_queries.cpp).
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                                      bool hitTriggers);

    // WheelWorld (bullet_queries.cpp).
    bool castSuspension(const BodyProxy* own, Vector3 origin, Vector3 direction, float length,
                        detail::SuspensionHit& out) override;
    Vector3 velocityAt(const BodyProxy* body, Vector3 p) const override;
    float inverseMassAt(const BodyProxy* body, Vector3 p, Vector3 dir) const override;
    Vector3 gravityOf(const BodyProxy* body) const override;
    void applyImpulse(BodyProxy* body, Vector3 impulse, Vector3 p) override;

    // The collider behind a Bullet object and, for a body's compound, its child index; nullptr for
    // objects that are not ours (bullet_records.cpp).
    ColliderRecord* colliderOf(const btCollisionObject* o, int childIndex) const;

private:
    // Broadphase pairs: groups, then the layer matrix, then who may report to whom (bullet_contacts.cpp).
    struct Filter final : btOverlapFilterCallback {
        World* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    // ---- Building (bullet_records.cpp) ----
    BodyRecord* bodyRecordFor(const Collider& c) const;
    void build();
    ShapeKey keyOf(const ColliderRecord& r) const;
    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& r);
    void applyMaterial(btCollisionObject& o, const PhysicMaterial& m);
    void buildCollider(ColliderRecord& r);
    btTransform colliderWorld(const ColliderRecord& r) const;
    void detachCollider(ColliderRecord& r);
    void removeBodyFromWorld(BodyRecord& r);
    void buildBody(BodyRecord& r);

    // ---- Reading what game code changed (bullet_step.cpp) ----
    void readComponents(float h);
    void readBody(BodyRecord& r, float h);
    void rejectNonFinite(BodyRecord& r);
    bool readMassAndKinematic(BodyRecord& r);
    bool readUseGravity(BodyRecord& r);
    void readDrag(BodyRecord& r, float h);
    void readConstraints(BodyRecord& r);
    void readDetectionMode(BodyRecord& r);
    void readBodyLayer(BodyRecord& r);
    bool readBodyTransform(BodyRecord& r);
    bool readVelocitiesAndForces(BodyRecord& r, float h);
    void applyAirDrag(BodyRecord& r, float h);
    bool readSleepRequest(BodyRecord& r, bool wake);
    void readCollider(ColliderRecord& r);
    void rebuildChangedShape(ColliderRecord& r);
    void readColliderMaterial(ColliderRecord& r);
    void readColliderLayer(ColliderRecord& r);
    void readColliderTransform(ColliderRecord& r);

    // After a layer change: wakes the object and drops the contact state of its cached pairs. The
    // pair filter is asked only when Bullet first finds a pair, so two objects that already
    // overlap keep touching until they part (bullet_world.cpp).
    void refilter(btCollisionObject& o);
    void refilterAll();

    // ---- The rest of the step (bullet_step.cpp) ----
    void stepWheels(float h);
    void sweepContinuous();
    void writeBack();
    void followCarried();

    // ---- Drawn poses (bullet_drawn_poses.cpp) ----
    void simulatedPose(const BodyRecord& r, Vector3& p, Quaternion& q) const;
    void writeSimulatedPose(BodyRecord& r);
    void restoreSimulatedPoses();

    // ---- Contacts (bullet_contacts.cpp) ----
    Vector3 preStepVelocity(const ColliderRecord& c) const;
    void collectContacts();
    void deliver();

    // ---- Queries (bullet_queries.cpp) ----
    void rayTest(RayCallback& cb) const;
    void meshDetails(const ColliderRecord& c, int triangle, Vector3 origin, Vector3 dir, RaycastHit& hit) const;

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

// The one world, created with the first physics component or query (bullet_hooks.cpp); nullptr
// before. Bullet's contact-added callback is a global function, so it finds the world here.
extern World* g_world;

} // namespace bullet
} // namespace engine::physics

// Queries: ray casts for game code, and what the tyre model asks of the world (WheelWorld).
//
// Both casts walk the broadphase themselves instead of calling Bullet's rayTest: Bullet's convex
// ray casts iterate to a tolerance that grows with the shape, so against a ground box a few
// hundred metres long they miss by centimetres or not at all, which a suspension feels as bumps
// and lost wheels. Boxes, the track's building block, are cut analytically here; every other
// shape goes to Bullet's own cast.
#include "engine/physics/backend/bullet_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/backend/bullet_math.h"

namespace engine::physics::bullet {

// Casts rays through the physics world for game code and wheel suspensions, and reads or pushes
// bodies at a point for the tyre model. Both casts fill a RayCallback and hand it to
// World::rayTest, where the broadphase passes candidate objects to BroadphaseRay for the exact
// test. Hits come back to the RayCallback, which keeps the nearest one together with the compound
// child or triangle it struck. The callers then turn its fraction into a distance and its child
// index into a collider record.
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
    // The base version is not called, so the callback's own filter group and mask play no part
    // here. castSuspension leaves hitTriggers false, so wheels pass through triggers.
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
            // Cleared first, so that a nearer hit without shape information does not keep the
            // indices of the hit it replaces.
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

namespace {

// The slab test in the box's frame; t is the fraction along from..to.
bool rayBox(const btTransform& box, const btVector3& halfExtents, const btVector3& from, const btVector3& to,
            btScalar& tHit, btVector3& normal) {
    // The direction is only rotated, not moved, and keeps its length, so t stays a fraction of the
    // whole segment.
    const btVector3 o = box.invXform(from);
    const btVector3 d = box.getBasis().transpose() * (to - from);
    btScalar tmin = 0, tmax = 1;
    int axis = -1;
    float side = 1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray either misses the
        // box or gets no limit from this axis.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -halfExtents[i] || o[i] > halfExtents[i]) return false;
            continue;
        }
        // With a half extent of 1, o = -5 and d = 10, the ray enters this slab at 0.4 and leaves
        // it at 0.6.
        btScalar t0 = (-halfExtents[i] - o[i]) / d[i];
        btScalar t1 = (halfExtents[i] - o[i]) / d[i];
        float s = -1; // entering through the negative face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // tmin starts at 0, so a face crossed at or before the start of the ray never sets axis.
        if (t0 > tmin) {
            tmin = t0;
            axis = i;
            side = s;
        }
        tmax = std::min(tmax, t1);
        // The ray left one slab before entering another, or the box begins past the end of the
        // segment, as tmax starts at 1.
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
        // info lives only for this call, which is enough because the outer callback copies the
        // index out before it returns.
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar f = outer->addSingleResult(r, normalInWorld);
        // Bullet prunes against the adapter's own fraction, so it has to follow the outer one
        // after each hit.
        m_closestHitFraction = outer->m_closestHitFraction;
        return f;
    }
};

// Tests the objects the broadphase finds along the ray, taking a compound child by child so that a
// hit can name its child. The endpoints are kept as transforms without rotation, the form
// rayTestSingle takes.
struct BroadphaseRay final : btBroadphaseRayCallback {
    RayCallback* cb = nullptr;
    btTransform from, to;

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start, so further objects need no test.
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
            // t is written only when rayBox succeeds, so the order of the two conditions matters.
            // Farther hits must stop here, because addSingleResult expects a fraction no greater
            // than the closest so far.
            if (!rayBox(world, he, from.getOrigin(), to.getOrigin(), t, n) || t > cb->m_closestHitFraction) return;
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = -1;
            info.m_triangleIndex = child;
            btCollisionWorld::LocalRayResult r(o, child >= 0 ? &info : nullptr, n, t);
            cb->addSingleResult(r, true);
            return;
        }
        // A lone shape reports straight to the callback, so a mesh's triangle index arrives
        // untouched. A compound's child needs the adapter, because Bullet is given just the child
        // shape and cannot know its index.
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

} // namespace

// Prepares the inverse direction, signs and length that the broadphase uses for its bounds tests.
// The endpoints must differ, since the direction between them is normalized.
void World::rayTest(RayCallback& cb) const {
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

// ---- Ray casts ----

std::optional<RaycastHit> World::raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                                         bool hitTriggers) {
    const Vector3 dir = normalized(direction);
    // The negated comparison also turns away a NaN distance, which `maxDistance <= 0` would let
    // through.
    if (dir == Vector3{} || !(maxDistance > 0)) return std::nullopt;
    build();
    // Keeps the end point finite when the distance is infinite. The same length converts the
    // fraction back: 0.25 on a ray of length 40 is a distance of 10.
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

// ---- Mesh hits ----

void World::meshDetails(const ColliderRecord& c, int triangle, Vector3 origin, Vector3 dir, RaycastHit& hit) const {
    auto& mc = static_cast<const MeshCollider&>(*c.collider);
    const PhysicsMesh* mesh = mc.sharedMesh.get();
    if (!mesh || !mesh->isValid()) return;
    const Transform& t = c.collider->transform();
    if (triangle >= 0 && triangle < mesh->triangleCount()) {
        // Corners are stored in threes: triangle 4 uses entries 12, 13 and 14. They are taken to
        // world space because hit.point is there.
        auto world = [&](int corner) { return t.pointToWorld(mesh->vertices[mesh->triangles[triangle * 3 + corner]]); };
        hit.triangleIndex = triangle;
        hit.barycentric = barycentricOf(hit.point, world(0), world(1), world(2));
    } else {
        // Convex hulls report no triangle: find it on the mesh itself, in its own space.
        const Vector3 lo = t.pointToLocal(origin);
        // Subtracting two transformed points cancels the translation. Scale can change the length,
        // so the local hit's distance is not used, while its triangle and barycentric weights hold
        // in either space.
        const Vector3 ld = t.pointToLocal(origin + dir) - lo;
        auto local = raycastMesh(*mesh, lo, normalized(ld), 1e30f);
        if (!local) return;
        hit.triangleIndex = local->triangle;
        hit.barycentric = local->barycentric;
    }
    hit.textureCoord = interpolateUv(*mesh, hit.triangleIndex, hit.barycentric);
}

// ---- WheelWorld ----

bool World::castSuspension(const BodyProxy* own, Vector3 origin, Vector3 direction, float length,
                           detail::SuspensionHit& out) {
    // direction must have unit length and length must not be zero: the distance below is simply
    // the fraction times length.
    RayCallback cb(toBt(origin), toBt(origin + direction * length));
    cb.ignore = own ? own->rb : nullptr;
    // The wheel has no layer of its own here; it rolls on whatever the layer of its body collides
    // with.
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
    // Whatever rigid body is hit becomes `moving`, so its velocity can be asked for. Only one with
    // a non-zero inverse mass also becomes `body`, since an impulse cannot move the others.
    if (const btRigidBody* rb = btRigidBody::upcast(cb.m_collisionObject)) {
        BodyProxy* ground = &static_cast<BodyRecord*>(rb->getUserPointer())->proxy;
        out.moving = ground;
        if (rb->getInvMass() > 0) out.body = ground;
    }
    return true;
}

// Bullet wants the point relative to the centre of mass; the result includes the part that comes
// from spin.
Vector3 World::velocityAt(const BodyProxy* body, Vector3 p) const {
    return fromBt(body->rb->getVelocityInLocalPoint(toBt(p) - body->rb->getCenterOfMassPosition()));
}

// Unlike its neighbours it passes the world point unchanged, because Bullet subtracts the centre
// of mass itself. For a unit dir through the centre of a 1000 kg body the result is 0.001; off
// centre, rotation can add to it.
float World::inverseMassAt(const BodyProxy* body, Vector3 p, Vector3 dir) const {
    return body->rb->computeImpulseDenominator(toBt(p), toBt(dir));
}

Vector3 World::gravityOf(const BodyProxy* body) const {
    return fromBt(body->rb->getGravity());
}

// Changes linear and angular velocity at once, so the next velocityAt on this body already sees
// the effect.
void World::applyImpulse(BodyProxy* body, Vector3 impulse, Vector3 p) {
    body->rb->applyImpulse(toBt(impulse), toBt(p) - body->rb->getCenterOfMassPosition());
}

} // namespace engine::physics::bullet

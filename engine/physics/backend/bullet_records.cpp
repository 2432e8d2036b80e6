// Body and collider records: registration from the components, and the Bullet shapes, objects
// and bodies built from them before a step or a query.
//
// A collider belongs to the nearest RigidBody at or above its object. A solid collider of a body
// is a child of the body's compound shape; a trigger or a static collider is a collision object
// of its own (a trigger carried by a body follows it after each step). Records are built lazily:
// registration only marks what changed, build() brings Bullet up to date.
#include "engine/physics/backend/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/backend/bullet_math.h"

namespace engine::physics::bullet {

// ---- Registration ----

void World::addBody(RigidBody& b) {
    // The record starts without any Bullet object, and build() creates one later. The map owns the
    // record, while r->body is a plain pointer, so removeBody must run before the component is
    // destroyed.
    auto r = std::make_unique<BodyRecord>();
    r->body = &b;
    r->id = b.id();
    m_bodies.add(&b, std::move(r));
    // A new body can sit between a collider and the body that holds it now, so the owner of each
    // collider is looked up again.
    m_ownershipDirty = true;
}

void World::removeBody(RigidBody& b) {
    BodyRecord* found = m_bodies.find(&b);
    if (!found) return;
    BodyRecord& r = *found;
    // Solid colliders lose their owner here but keep their shapes. The compound that points at
    // those shapes is destroyed below, and buildCollider() drops the shapes afterwards.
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
    // Colliders and wheels left behind may have another body further up. With none, a collider
    // becomes static scenery on the next build().
    m_ownershipDirty = true;
    m_wheelsDirty = true;
}

void World::addCollider(Collider& c) {
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->id = c.id();
    // The kind is fixed here, and keyOf() and makeShape() static_cast on it. Whatever is not a
    // box, sphere or capsule is treated as a MeshCollider, so a new collider type needs its own
    // branch before the last else.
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

void World::removeCollider(Collider& c) {
    ColliderRecord* r = m_colliders.find(&c);
    if (!r) return;
    // This comes before the erase because the owner's lists and the Bullet world hold raw pointers
    // into the record. It also marks the owner's compound for rebuilding, so no ownership pass is
    // needed.
    detachCollider(*r);
    const ObjectId id = r->id;
    // Pairs name their colliders by id, so those of this collider go with it and none outlives its
    // record.
    std::erase_if(m_pairs, [&](const PairKey& p) { return p.a == id || p.b == id; });
    m_colliders.erase(&c);
}

void World::addWheel(WheelCollider& w) {
    m_wheels.push_back(&w);
    m_wheelsDirty = true;
}

void World::removeWheel(WheelCollider& w) {
    WheelCollider* const one[] = {&w};
    detail::setWheelPoseBlend(one, 1.0f); // no body blends it any more
    std::erase(m_wheels, &w);
    // A wheel does not know which body lists it, so every body's list is searched.
    for (auto& [b, r] : m_bodies) std::erase(r->wheels, &w);
}

void World::sceneChanged() {
    m_pairs.clear();
    m_events.clear();
    m_warnedWheels.clear();
    // The broadphase keeps its pair pool and tree history across scenes, which changes the order it
    // reports pairs in, and so the results of the next scene. An empty world starts from scratch, so a
    // scene plays the same whatever was played before it.
    if (m_world.getNumCollisionObjects() == 0) m_broadphase.resetPool(&m_dispatcher);
}

// ---- Lookups ----

ColliderRecord* World::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    // The user index says which record type the user pointer holds, so it must be checked before
    // the cast.
    if (o->getUserIndex() == KindCollider) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() == KindBody) {
        auto* b = static_cast<BodyRecord*>(o->getUserPointer());
        // The child index of a compound is an index into children, because buildBody() adds the
        // shapes in that order. Without a usable index the answer is clear only for a body with
        // one collider; with two or more it is null.
        if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
        return b->children.size() == 1 ? b->children[0] : nullptr;
    }
    return nullptr;
}

// ---- Building ----

BodyRecord* World::bodyRecordFor(const Collider& c) const {
    // The walk starts at the collider's own object and stops at the first registered body, so in
    // nested bodies the innermost one wins.
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        if (BodyRecord* r = m_bodies.find(o->getComponent<RigidBody>())) return r;
    return nullptr;
}

// The order matters: owners first, since they decide whether a collider becomes a child or an
// object of its own; then colliders, which mark their body's shape dirty; then bodies, which
// gather those children; wheels last, since they need the finished btRigidBody. With nothing
// marked, the call only scans the records.
void World::build() {
    if (m_ownershipDirty) {
        m_ownershipDirty = false;
        for (auto& [c, r] : m_colliders) {
            BodyRecord* want = bodyRecordFor(*c);
            if (r->built && want == r->owner) continue;
            // Detach while r->owner is still the old body, because that is whose lists and
            // compound the collider has to leave.
            detachCollider(*r);
            r->owner = want;
            r->built = false;
        }
        // Wheels find their body by the same walk up the parents, so whatever can change a
        // collider's owner can change a wheel's too.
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
            // A wheel with no body is reported once per id. The list of reported ids is emptied in
            // sceneChanged().
            if (owner)
                owner->wheels.push_back(w);
            else if (std::find(m_warnedWheels.begin(), m_warnedWheels.end(), w->id()) == m_warnedWheels.end()) {
                m_warnedWheels.push_back(w->id());
                logWarning("PHYSICS: WheelCollider on " + w->object().name() +
                           " has no RigidBody above it; it does nothing");
            }
        }
        // stepWheels() acts on the body each step, so a body with wheels is kept from falling
        // asleep.
        for (auto& [b, r] : m_bodies)
            if (r->rb && !r->wheels.empty()) r->rb->setActivationState(DISABLE_DEACTIVATION);
    }
}

// Collects everything the shape is made from. readCollider() compares a fresh key with the stored
// one and rebuilds on a difference, so a new shape field must be added here or changes to it go
// unnoticed. Material and layer stay out, as they can change without a new shape.
ShapeKey World::keyOf(const ColliderRecord& r) const {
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
        // The three numbers share one vector: radius in x, height in y, axis in z. makeShape()
        // unpacks them in the same order.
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

// Works from r.key, which buildCollider() must fill first. Returns null only when there is no
// usable mesh, and sets r.centerOffset on the way.
std::unique_ptr<btCollisionShape> World::makeShape(ColliderRecord& r) {
    const ShapeKey& k = r.key;
    const Vector3 s{std::fabs(k.scale.x), std::fabs(k.scale.y), std::fabs(k.scale.z)};
    const float smax = std::max({s.x, s.y, s.z});
    // The offset keeps the sign of the scale while sizes use its absolute value: a centre at x = 1
    // under scale -2 moves to -2, and a size of 1 becomes 2.
    r.centerOffset = scale(k.a, k.scale);
    switch (k.kind) {
    case ShapeKind::Box: {
        Vector3 half = scale(Vector3{std::fabs(k.b.x), std::fabs(k.b.y), std::fabs(k.b.z)}, s) * 0.5f;
        half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // The margin shrinks with thin boxes: a smallest half extent of 0.5 gives the cap of 0.04,
        // one of 0.1 gives 0.02.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case ShapeKind::Sphere:
        // A sphere cannot stretch, so the largest axis scale counts: radius 0.5 under scale (1, 2,
        // 3) becomes 1.5.
        return std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(k.b.x) * smax));
    case ShapeKind::Capsule: {
        const int axis = std::clamp(static_cast<int>(k.b.z), 0, 2);
        const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        const float radius = std::max(1e-3f, std::fabs(k.b.x) * across);
        // Bullet wants the length between the cap centres, not the full height. Height 2 with
        // radius 0.5 leaves 1; height 1 with radius 1 would give -1 and is held at 0, which is a
        // sphere.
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
        // The scale is baked into the copied vertices. A triangle mesh shape keeps reading this
        // buffer, so the old shape must be gone before the resize; buildCollider() detaches first.
        r.vertices.resize(mesh->vertices.size() * 3);
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            const Vector3 v = engine::scale(mesh->vertices[i], k.scale);
            r.vertices[i * 3] = v.x, r.vertices[i * 3 + 1] = v.y, r.vertices[i * 3 + 2] = v.z;
        }
        bool convex = k.convex;
        // Bullet's triangle mesh shape has no inertia and is not meant for moving solid bodies. A
        // trigger needs no mass properties, so it keeps its concave mesh even on a body.
        if (!convex && r.owner && !r.collider->isTrigger) {
            if (!r.warnedConcave)
                logWarning("PHYSICS: concave MeshCollider on " + c.object().name() +
                           " moves with a RigidBody; simulated as its convex hull");
            r.warnedConcave = true;
            convex = true;
        }
        if (convex) {
            auto hull = std::make_unique<btConvexHullShape>(r.vertices.data(), static_cast<int>(mesh->vertices.size()),
                                                            static_cast<int>(3 * sizeof(float)));
            hull->setMargin(0.01f);
            return hull;
        }
        r.indices.assign(mesh->triangles.begin(), mesh->triangles.end());
        // The array only points into r.indices and r.vertices, and the shape only points at the
        // array. All of them live in the record and must outlast the shape.
        r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            mesh->triangleCount(), r.indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(mesh->vertices.size()), r.vertices.data(), static_cast<int>(3 * sizeof(float)));
        return std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
    }
    }
    return nullptr;
}

void World::applyMaterial(btCollisionObject& o, const PhysicMaterial& m) {
    o.setFriction(std::max(0.0f, m.dynamicFriction));
    o.setRestitution(clamp01(m.bounciness));
}

// Expects r.owner to be settled already. A solid collider with an owner ends as an entry in
// children, and buildBody() does the rest; any other gets its own collision object in the world.
void World::buildCollider(ColliderRecord& r) {
    detachCollider(r);
    r.key = keyOf(r);
    r.material = r.collider->material;
    r.layer = std::clamp(r.collider->object().layer(), 0, kLayerCount - 1);
    // readCollider() is called only for colliders with this flag, so later changes to a static
    // object's pose, shape or material are not picked up each step.
    r.followsTransform = !r.collider->object().isStatic();
    r.shape = makeShape(r);
    // Set even when no shape came out, so a missing mesh is not tried and logged again on every
    // build().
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
    // Bullet skips a pair when neither object is active, so a sleeping trigger would miss a
    // sleeping body inside it.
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
        // On a first build the body has no btRigidBody yet; buildBody() then sets the same
        // exclusion. Without it a trigger would overlap its own body.
        if (r.owner->rb) r.object->setIgnoreCollisionCheck(r.owner->rb.get(), true);
    }
}

btTransform World::colliderWorld(const ColliderRecord& r) const {
    // Uses the stored pose, so callers refresh lastPosition and lastRotation first. The offset is
    // already scaled and only needs rotating.
    return btTransform(toBt(r.lastRotation), toBt(r.lastPosition + r.lastRotation * r.centerOffset));
}

void World::detachCollider(ColliderRecord& r) {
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
            // The whole compound is emptied because Bullet fills a removed slot with the last
            // child, which would break the match between child index and children.
            if (r.owner->compound)
                while (r.owner->compound->getNumChildShapes() > 0) r.owner->compound->removeChildShapeByIndex(0);
        }
    }
    r.childIndex = -1;
    // The shape goes only after the object and compound have let go of it, and before the mesh
    // array it reads from.
    r.shape.reset();
    r.meshArray.reset();
    r.built = false;
}

void World::removeBodyFromWorld(BodyRecord& r) {
    // The body leaves the world before it is destroyed, and its compound and motion state go after
    // it, since it points at both.
    if (r.rb && r.inWorld) m_world.removeRigidBody(r.rb.get());
    r.inWorld = false;
    r.rb.reset();
    r.compound.reset();
    r.motion.reset();
}

void World::buildBody(BodyRecord& r) {
    r.shapeDirty = false;
    RigidBody& b = *r.body;
    const Transform& t = b.transform();
    // Only the first build takes the pose from the Transform. Later ones keep the last known pose,
    // which readBodyTransform() compares with the Transform.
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
    // Bullet puts a body's origin at its centre of mass, so children are shifted back by this
    // offset and the body's world position forward by it.
    r.centerOfMass = b.centerOfMass;
    if (!r.compound) r.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.children.size()));
    while (r.compound->getNumChildShapes() > 0) r.compound->removeChildShapeByIndex(0);
    const Quaternion inv = inverse(bodyRot);
    for (size_t i = 0; i < r.children.size(); ++i) {
        ColliderRecord& c = *r.children[i];
        c.childIndex = static_cast<int>(i);
        const Transform& ct = c.collider->transform();
        const Quaternion rot = inv * ct.rotation();
        // With no rotation or centre offset, a body at x = 1, a collider at x = 3 and a centre of
        // mass at 0.5 put the child at 1.5.
        const Vector3 pos = inv * (ct.position() - bodyPos) + rot * c.centerOffset - r.centerOfMass;
        r.compound->addChildShape(toBt(pos, rot), c.shape.get());
    }
    // Bullet treats zero mass as immovable, so the mass has a small floor.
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
        // Marks the starting velocities as already known, so the next read does not take them for
        // a new assignment by game code.
        BodyAccess::syncedVelocity(b) = b.velocity;
        BodyAccess::syncedAngularVelocity(b) = b.angularVelocity;
        r.mass = -1; // everything below is set on the first read
        r.constraints = -1;
        r.drag = r.angularDrag = -1;
    } else {
        // An existing btRigidBody is kept and only taken out while its shape and mass change, so
        // its velocity and the pointers to it stay valid.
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
    // Bullet has one friction and restitution per object, so the first child's material stands for
    // the whole body here.
    if (!r.children.empty()) applyMaterial(*r.rb, r.children[0]->material);
    r.layer = std::clamp(b.object().layer(), 0, kLayerCount - 1);
    r.rb->setUserIndex2(r.layer);
    r.rb->setUserIndex3(FlagHasBody | (r.kinematic ? 0 : FlagDynamic));
    m_world.addRigidBody(r.rb.get(), GroupBody, kMaskBody);
    r.inWorld = true;
    // Adding a body can give it the world's gravity, so a body without gravity is set back to
    // zero.
    if (!r.useGravity) r.rb->setGravity(btVector3(0, 0, 0));
    for (ColliderRecord* c : r.carriedTriggers)
        if (c->object) c->object->setIgnoreCollisionCheck(r.rb.get(), true);
    if (!r.wheels.empty()) r.rb->setActivationState(DISABLE_DEACTIVATION);
    r.mass = -1; // mass properties are applied on the next read
}

} // namespace engine::physics::bullet

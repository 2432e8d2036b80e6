// Contacts: which pairs Bullet may consider, the trigger and collision events of a step, and the
// material of every new contact point.
//
// A pair touches when one of its contact points lies within the larger contactOffset of its two
// colliders. Each step's touching pairs are compared with the last step's: new pairs report
// enter, pairs gone report exit (triggers only). Events are queued during the step and delivered
// after it, when the world is consistent again.
#include "engine/physics/backend/bullet_world.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/backend/bullet_math.h"

namespace engine::physics::bullet {

// ---- Pair filter ----

bool World::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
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

// ---- Events ----

Vector3 World::preStepVelocity(const ColliderRecord& c) const {
    return c.owner ? c.owner->preStepVelocity : Vector3{};
}

void World::collectContacts() {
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

namespace {

// The collider's object and, when the body sits higher up, the body's object.
void forEachReceiver(ObjectId colliderId, auto&& call) {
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
        if (auto* comp = dynamic_cast<Component*>(resolveObject(id)); comp && comp->isActiveAndEnabled()) call(*comp);
}

} // namespace

void World::deliver() {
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

// ---- Material combine ----

namespace {

// The collider's own value and mode; Bullet's for objects that are not ours.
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

} // namespace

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

} // namespace engine::physics::bullet

// The World's own Bullet objects and the settings that reach every body: gravity and the layer
// collision matrix.
#include "engine/physics/backend/bullet_world.h"

#include "engine/core/log.h"
#include "engine/physics/backend/bullet_math.h"

namespace engine::physics::bullet {

World::World() : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
    m_world.setGravity(toBt(m_gravity));
    m_world.getPairCache()->setOverlapFilterCallback(&m_filter);
    m_filter.world = this;
    gContactAddedCallback = &contactAdded;
    for (int i = 0; i < kLayerCount; ++i) m_layerMask[i] = kAllLayers;
}

World::~World() {
    // Bullet's world holds plain pointers to these objects, and the records owning them are
    // destroyed before m_world, so everything is taken out of it first.
    for (auto& [c, r] : m_colliders) detachCollider(*r);
    for (auto& [b, r] : m_bodies) removeBodyFromWorld(*r);
}

// ---- Settings ----

void World::setGravity(Vector3 g) {
    m_gravity = g;
    m_world.setGravity(toBt(g));
    // Bullet's own setGravity passes over sleeping bodies; this loop reaches them too and leaves
    // out bodies with useGravity off.
    for (auto& [b, r] : m_bodies)
        if (r->rb && r->useGravity) r->rb->setGravity(toBt(g));
}

void World::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        logWarning("PHYSICS: layer out of range 0..31 in ignoreLayerCollision; ignored");
        return;
    }
    // The matrix stays symmetric, so each change is written twice: turning off layers 3 and 5
    // clears bit 5 of mask 3 and bit 3 of mask 5.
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

void World::refilter(btCollisionObject& o) {
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle())
        m_world.getPairCache()->cleanProxyFromPairs(proxy, &m_dispatcher);
    // Forced, because Bullet otherwise ignores the call for static and kinematic objects.
    o.activate(true);
}

void World::refilterAll() {
    auto& objects = m_world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) refilter(*objects[i]);
}

} // namespace engine::physics::bullet

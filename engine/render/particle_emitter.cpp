/*
 * Moves particles in world space and adds new ones at a steady rate. Each frame simulate() ages,
 * moves and removes the live ones, then hands the whole number due to emit(), which spawns up to
 * maxParticles. play() and stop() switch emission alone, leaving live particles be.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other) : Component(other) {
    ENGINE_COPY_FIELDS(other);
}

void ParticleEmitter::onEnable() {
    // Only the first enabling starts play; a later one leaves a stopped emitter stopped.
    if (playOnAwake && !m_awoken) play();
    m_awoken = true;
}

void ParticleEmitter::onFrame() { simulate(Time::deltaTime()); }

void ParticleEmitter::play() {
    m_emitting = true;
    m_emitTime = 0;
    m_emitCarry = 0;
}

void ParticleEmitter::stop() { m_emitting = false; }

void ParticleEmitter::clear() { m_particles.clear(); }

void ParticleEmitter::emit(int count) {
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) spawn();
}

void ParticleEmitter::spawn() {
    // A direction inside the cone: uniform in the cone's solid angle.
    float cosMax = std::cos(clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
    // Equal steps in z cover equal areas of a sphere, so a uniform z spreads directions evenly;
    // coneAngle 25 keeps z between about 0.906 and 1.
    float z = 1.0f - static_cast<float>(m_random.nextDouble()) * (1.0f - cosMax);
    float phi = static_cast<float>(m_random.nextDouble()) * 2 * kPi;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    Vector3 local{r * std::cos(phi), r * std::sin(phi), z};
    Particle p;
    p.position = transform().position();
    p.velocity = transform().rotation() * local * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(1e-3f, startLifetime);
    m_particles.push_back(p);
}

void ParticleEmitter::simulate(float dt) {
    if (!(dt > 0)) return;
    const Vector3 gravity{0, -9.81f * gravityModifier, 0};
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!m_emitting) return;
    float window = dt;
    if (!loop) {
        // With duration 5, m_emitTime 4.9 and dt 0.25 the window is 0.1, cutting the last frame
        // short.
        window = std::min(dt, std::max(0.0f, duration - m_emitTime));
        if (window <= 0) {
            m_emitting = false;
            return;
        }
    }
    m_emitTime += dt;
    // At 10 per second and dt 0.04 the third frame reaches 1.2: one particle is due, 0.2 stays.
    m_emitCarry += std::max(0.0f, emissionRate) * window;
    int due = static_cast<int>(m_emitCarry);
    m_emitCarry -= static_cast<float>(due);
    emit(due);
    if (!loop && m_emitTime >= duration) m_emitting = false;
}

} // namespace engine

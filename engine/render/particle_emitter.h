// engine/render/particle_emitter.h — sprays of small billboards (paint spray, rain), simulated on
// the main thread in onFrame, headless too, so scripts and tests see the same particle counts.
//
// Particles live in world space: moving the emitter does not drag the ones already emitted. Each
// leaves the emitter's position in a cone of `coneAngle` around its +z at startSpeed, falls with
// gravityModifier x 9.81 m/s², and dies after startLifetime seconds. The emitter's own generator
// decides directions, so emitting never disturbs the game's shared Random sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/material.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size = 0.1f;
    float age = 0;
    float lifetime = 1;
};

class ParticleEmitter final : public Component {
    ENGINE_COMPONENT(ParticleEmitter)

    ParticleEmitter() = default;
    // A copy starts without particles and not playing, unless playOnAwake.
    ParticleEmitter(const ParticleEmitter& other);

    ENGINE_FIELD(Color, startColor) = Color::white();
    ENGINE_FIELD(float, startSize) = 0.1f;     // metres
    ENGINE_FIELD(float, startSpeed) = 5.0f;    // metres per second
    ENGINE_FIELD(float, startLifetime) = 2.0f; // seconds
    ENGINE_FIELD(float, emissionRate) = 10.0f; // particles per second while emitting
    ENGINE_FIELD(bool, loop) = true;           // false: emits for `duration` seconds once
    ENGINE_FIELD(float, duration) = 5.0f;
    ENGINE_FIELD(int, maxParticles) = 1000;
    ENGINE_FIELD(float, gravityModifier) = 0.0f;
    ENGINE_FIELD(float, coneAngle) = 25.0f; // half angle, degrees
    ENGINE_FIELD(bool, playOnAwake) = true;
    ENGINE_FIELD(std::shared_ptr<Material>, material); // additive white dots when empty

    void play();          // starts (or restarts) emitting; running particles carry on
    void stop();          // stops emitting; particles alive carry on until they die
    void clear();         // removes every particle
    void emit(int count); // this many at once, whether playing or not (capped by maxParticles)
    bool isEmitting() const { return m_emitting; }
    bool isPlaying() const { return m_emitting || !m_particles.empty(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }

    // Advances by `dt` seconds: emission, motion, death. onFrame calls it with Time::deltaTime().
    void simulate(float dt);

    void onEnable() override;
    void onFrame() override;

    void operations(OperationVisitor& o) override {
        o("Play", &ParticleEmitter::play);
        o("Stop", &ParticleEmitter::stop);
        o("Clear", &ParticleEmitter::clear);
        o("Emit", &ParticleEmitter::emit);
    }

private:
    void spawn();

    std::vector<Particle> m_particles;
    bool m_emitting = false;
    bool m_awoken = false;
    float m_emitTime = 0;   // seconds since play()
    float m_emitCarry = 0;  // fractional particles owed to the next frame
    SeededRandom m_random{0x9e3779b97f4a7c15ull};
};

} // namespace engine

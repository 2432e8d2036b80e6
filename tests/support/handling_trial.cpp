// A trial: fresh engine, the catalogue's templates, a slab of ground, one car spawned and settled,
// then the axes held while the figures are taken step by step.
#include "tests/support/handling_trial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "content/car_catalogue.h"
#include "content/driving/car_templates.h"
#include "driving/smart_car_controller.h"
#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/input/backend/scripted_input.h"
#include "engine/input/detail/input_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/save/save_store.h"
#include "progress/save_keys.h"

namespace handling {

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kGroundLength = 4000; // metres; long runs are carried back before they reach the end
constexpr float kCarryBackAt = 1500;
constexpr float kStartZ = -1900;    // forward runs: the whole slab ahead
constexpr float kReverseStartZ = 0; // reverse runs: room behind
constexpr float kSettleSeconds = 1.0f;

int stepsFor(float seconds) {
    return static_cast<int>(std::lround(seconds / kStep));
}

// Notes when the car first touches the object it sits on.
class TouchProbe final : public engine::Component {
    ENGINE_COMPONENT(TouchProbe)
public:
    bool touched = false;
    void onCollisionEnter(const engine::Collision&) override { touched = true; }
};

class Trial {
public:
    explicit Trial(const Setup& setup, float startZ = kStartZ) {
        engine::detail::resetEngine();
        engine::detail::resetInput();
        engine::detail::frameHooks().sampleInput = [](float dt) { engine::detail::beginInputFrame(dt); };
        engine::physics::installFrameHooks();
        engine::installSaveStore(engine::SaveStore::openInMemory());
        namespace keys = progress::keys;
        engine::SaveStore& store = engine::saveStore();
        store.writeInt(keys::stageSelected(setup.car, keys::Performance::Engine), setup.engineStage);
        store.writeInt(keys::stageSelected(setup.car, keys::Performance::Turbo), setup.turboStage);
        store.writeInt(keys::stageSelected(setup.car, keys::Performance::Brake), setup.brakeStage);
        if (setup.tractionControl) store.writeInt(keys::kTractionControl, *setup.tractionControl ? 1 : 0);
        content::registerCarTemplates(content::carCatalogue());

        SceneObject& ground = SceneObject::create("Ground");
        ground.setStatic(true);
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().size = {400, 1, kGroundLength};

        const SceneObject* carTemplate = engine::findTemplate(content::carTemplateName(setup.car));
        // Wheels hanging free just touch the ground, as at the test track's spawner.
        m_car = &engine::instantiate(*carTemplate, {0, 1.0f, startZ}, Quaternion::identity());
        m_body = m_car->getComponent<engine::RigidBody>();
        auto* controller = m_car->getComponent<driving::SmartCarController>();
        for (const driving::AxleInfo& axle : controller->axleInfos)
            if (axle.motor)
                for (engine::WheelCollider* w : {axle.leftWheel.get(), axle.rightWheel.get()})
                    if (w) m_driven.push_back(w);
        hold(0, 0);
        run(kSettleSeconds);
    }
    ~Trial() {
        engine::detail::resetEngine();
        engine::detail::resetInput();
        engine::detail::frameHooks().sampleInput = nullptr;
        engine::installSaveStore(nullptr);
    }
    Trial(const Trial&) = delete;
    Trial& operator=(const Trial&) = delete;

    static void hold(float vertical, float horizontal) {
        engine::ScriptedInput::axis("Vertical", vertical);
        engine::ScriptedInput::axis("Horizontal", horizontal);
    }
    void step() {
        engine::detail::runFrame(kStep);
        // Far from the origin float positions lose the millimetres the suspension works in.
        const Vector3 p = m_car->transform().position();
        if (m_carryBack && p.z > kCarryBackAt) {
            m_car->transform().setPosition(p - Vector3{0, 0, 2 * kCarryBackAt});
            m_travelledBack += 2 * kCarryBackAt;
        }
    }
    void run(float seconds) {
        for (int i = 0; i < stepsFor(seconds); ++i) step();
    }
    float kmh() const { return engine::length(m_body->velocity) * 3.6f; }
    float forwardSpeed() const { return engine::dot(m_body->velocity, m_car->transform().forward()); }
    // Along +z since the start, carried-back stretches included.
    float distanceZ() const { return m_car->transform().position().z + m_travelledBack; }
    float fastestDrivenRpm() const {
        float rpm = 0;
        for (const engine::WheelCollider* w : m_driven) rpm = std::max(rpm, std::fabs(w->rpm()));
        return rpm;
    }
    // Steps under full throttle until the car passes `target` km/h; the time it took, interpolated
    // within the step, or infinity.
    float accelerateTo(float target, float giveUpAfter) {
        hold(1, 0);
        float before = kmh();
        for (int i = 1; i <= stepsFor(giveUpAfter); ++i) {
            step();
            const float now = kmh();
            if (now >= target) return kStep * (static_cast<float>(i - 1) + (target - before) / (now - before));
            before = now;
        }
        return kInfinity;
    }
    SceneObject& car() { return *m_car; }
    void stayNearStart() { m_carryBack = false; }

private:
    SceneObject* m_car = nullptr;
    engine::RigidBody* m_body = nullptr;
    std::vector<engine::WheelCollider*> m_driven;
    float m_travelledBack = 0;
    bool m_carryBack = true;
};

} // namespace

float zeroTo100(const Setup& setup, float giveUpAfter) {
    Trial trial(setup);
    return trial.accelerateTo(100, giveUpAfter);
}

float topSpeed(const Setup& setup, float maxSeconds) {
    Trial trial(setup);
    Trial::hold(1, 0);
    float best = 0;
    float secondAgo = 0;
    for (int second = 0; second < static_cast<int>(maxSeconds); ++second) {
        trial.run(1.0f);
        best = std::max(best, trial.kmh());
        if (second > 2 && trial.kmh() - secondAgo < 0.05f) break;
        secondAgo = trial.kmh();
    }
    return best;
}

float reverseStopDistance(const Setup& setup) {
    Trial trial(setup);
    if (trial.accelerateTo(100, 60) == kInfinity) return kInfinity;
    const float from = trial.distanceZ();
    Trial::hold(-1, 0);
    for (int i = 0; i < stepsFor(20); ++i) {
        trial.step();
        if (trial.forwardSpeed() <= 0) return trial.distanceZ() - from;
    }
    return kInfinity;
}

float reverseTopSpeed(const Setup& setup, float seconds) {
    Trial trial(setup, kReverseStartZ);
    Trial::hold(-1, 0);
    float best = 0;
    for (int i = 0; i < stepsFor(seconds); ++i) {
        trial.step();
        best = std::max(best, -trial.forwardSpeed() * 3.6f);
    }
    return best;
}

float coastLoss(const Setup& setup) {
    Trial trial(setup);
    if (trial.accelerateTo(100, 60) == kInfinity) return kInfinity;
    const float from = trial.kmh();
    Trial::hold(0, 0);
    trial.run(5);
    return from - trial.kmh();
}

WallRun wallRun(const Setup& setup, float angleDegrees, float kmh) {
    Trial trial(setup);
    trial.stayNearStart();
    WallRun result;
    if (trial.accelerateTo(kmh, 60) == kInfinity) return result;

    // The wall's length runs `angleDegrees` to the right of the car's heading, through a point far
    // enough ahead that the car's left front corner is the first thing to meet it.
    const engine::Transform& t = trial.car().transform();
    const float angle = std::clamp(angleDegrees, 5.0f, 90.0f);
    const Vector3 heading = t.forward();
    const Quaternion wallRotation = t.rotation() * Quaternion::fromEuler(0, angle, 0);
    const Vector3 along = wallRotation * Vector3::forward();
    const float halfWidth = 1.0f, margin = 3.0f, halfLength = 2.5f;
    const float ahead = halfLength + margin + (angle < 89.9f ? halfWidth / std::tan(angle * engine::kDeg2Rad) : 0);
    SceneObject& wall = SceneObject::create("Wall");
    wall.transform().setPosition(t.position() + heading * ahead + Vector3{0, 0.5f, 0} +
                                 (wallRotation * Vector3::right()) * -0.5f); // near face through that point
    wall.transform().setRotation(wallRotation);
    wall.addComponent<engine::BoxCollider>().size = {1, 3, 400};
    auto& probe = wall.addComponent<TouchProbe>();

    // The touch is reported after the step that resolved it: the speed it met the wall at is the
    // one before that step.
    float before = trial.kmh();
    for (int i = 0; i < stepsFor(10) && !probe.touched; ++i) {
        before = trial.kmh();
        trial.step();
    }
    if (!probe.touched) return result;
    result.touched = true;
    result.impactKmh = before;
    trial.run(1);
    result.speedAfterKmh = trial.kmh();
    const auto* body = trial.car().getComponent<engine::RigidBody>();
    result.alongWallKmh = engine::dot(body->velocity, along) * 3.6f;
    trial.run(1);
    result.drivenWheelRpm = trial.fastestDrivenRpm();
    return result;
}

} // namespace handling

// The tyre and suspension model: one physics step of the wheels under one body.
//
// stepWheels(wheels, chassis, h) = WheelSolver::run
//   | castWheels         suspension ray of every wheel: travel, the hub, the ground's forward and
//                        sideways axes
//   | applySuspension    spring and damper push the body along the ground's normal; the push is
//                        the wheel's load
//   | spinFromDriveLine  motor torque (through the drive's power and top speeds), brake torque and
//                        rolling resistance change the wheel's spin; the load sets the friction ellipse
//   | solveTyres x N     sequential impulses: each wheel in turn solves its forward and sideways force
//                        backwards over the step (solveFriction) against the chassis velocity left by
//                        the wheels before it; N passes let the four wheels agree. Traction control
//                        first takes back the motor's spin that would slip the tyre past its peak. A
//                        wheel held still by its brake grips statically while its grip suffices
//   | record             slips and ground hit for getGroundHit(), spin angle for getWorldPose()
//
// Solving against the velocity that the step will end with, rather than the one it starts with,
// keeps the stiff tyre stable at 0.02 s: an explicit tyre force of this stiffness would need a
// step ten times shorter.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

namespace {
constexpr int kTyrePasses = 4;
// Below this rolling speed (m/s) a tyre grips sideways statically instead of by slip.
constexpr float kStickSpeed = 0.1f;

using physics::detail::BodyProxy;
using physics::detail::SuspensionHit;
using physics::detail::WheelWorld;
} // namespace

struct WheelSolver {
    static void setPoseBlend(std::span<WheelCollider* const> wheels, float blend) {
        for (WheelCollider* c : wheels) c->m_poseBlend = blend;
    }

    struct Wheel {
        WheelCollider* c;
        SuspensionHit hit;
        bool grounded;
        Vector3 up;      // suspension axis, world
        Vector3 forward; // along the ground
        Vector3 side;    // along the ground, right
        float radius;
        float inertia;  // kg m^2
        float load;     // N
        Vector3 hub;    // where the tyre's forces reach the chassis
        float kForward; // 1/kg seen by a forward impulse at the hub (chassis + ground)
        float kSide;
        float forceForward; // N on the chassis along `forward`, accumulated over the passes
        float forceSide;    // N on the chassis against `side`
        float maxForward;   // friction ellipse, N
        float maxSide;
        bool held;       // the brake (or rolling resistance) holds the wheel still this step
        float holdLeft;  // rad/s of spin change the brake can still absorb while held
        float heldSpin;  // spin change the tyre asked of a held wheel so far, rad/s
        float motorSpin; // rad/s the motor gave this step that traction control may still take back
    };

    static Vector3 relativeVelocity(WheelWorld& world, const BodyProxy* chassis, const Wheel& w, Vector3 at) {
        Vector3 v = world.velocityAt(chassis, at);
        if (w.hit.moving) v -= world.velocityAt(w.hit.moving, w.hit.point);
        return v;
    }

    static void push(WheelWorld& world, BodyProxy* chassis, const Wheel& w, Vector3 impulse, Vector3 at) {
        world.applyImpulse(chassis, impulse, at);
        if (w.hit.body) world.applyImpulse(w.hit.body, -impulse, w.hit.point);
    }

    static float inverseMass(WheelWorld& world, const BodyProxy* chassis, const Wheel& w, Vector3 dir, Vector3 at) {
        float k = world.inverseMassAt(chassis, at, dir);
        if (w.hit.body) k += world.inverseMassAt(w.hit.body, w.hit.point, dir);
        return k;
    }

    // A NaN torque or angle would spread through the body to the whole world: it becomes 0, once
    // logged. A negative drive limit or rolling resistance would push the wheel instead of holding
    // it back: it becomes 0 (no limit, no resistance), once logged.
    static void sanitize(WheelCollider& c) {
        float* values[] = {&c.motorTorque,
                           &c.brakeTorque,
                           &c.steerAngle,
                           &c.radius,
                           &c.mass,
                           &c.suspensionDistance,
                           &c.suspensionSpring.spring,
                           &c.suspensionSpring.damper,
                           &c.suspensionSpring.targetPosition,
                           &c.drive.fullTorqueSpeed,
                           &c.drive.maxForwardSpeed,
                           &c.drive.maxReverseSpeed,
                           &c.rollingResistance};
        bool bad = false;
        for (float* v : values)
            if (!std::isfinite(*v)) {
                *v = 0;
                bad = true;
            }
        if (bad && !c.m_warnedInvalid) {
            c.m_warnedInvalid = true;
            logError("PHYSICS: WheelCollider on " + c.object().name() + " was given a non-finite value; using 0");
        }
        float* nonNegative[] = {&c.drive.fullTorqueSpeed, &c.drive.maxForwardSpeed, &c.drive.maxReverseSpeed,
                                &c.rollingResistance};
        bool negative = false;
        for (float* v : nonNegative)
            if (*v < 0) {
                *v = 0;
                negative = true;
            }
        if (negative && !c.m_warnedNegative) {
            c.m_warnedNegative = true;
            logError("PHYSICS: WheelCollider on " + c.object().name() +
                     " was given a negative drive limit or rolling resistance; using 0 (none)");
        }
    }

    // Spin change, rad/s, the motor gives the wheel this step. A torque that drives the spin on is
    // cut to constant power above the drive's full-torque speed and stops at its top speed in the
    // direction it drives; a torque against the spin brakes in full, and what it leaves of the step
    // past a standstill spins the wheel the other way, again no faster than that way's top speed.
    static float motorSpinChange(const WheelCollider& c, float spin, float radius, float inertia, float h) {
        float torque = c.motorTorque;
        if (torque == 0) return 0;
        const float rimSpeed = std::fabs(spin) * radius;
        const float fullTorqueSpeed = c.drive.fullTorqueSpeed;
        if (torque * spin >= 0 && fullTorqueSpeed > 0 && rimSpeed > fullTorqueSpeed)
            torque *= fullTorqueSpeed / rimSpeed;
        float change = h * torque / inertia;
        const float topSpeed = torque > 0 ? c.drive.maxForwardSpeed : c.drive.maxReverseSpeed;
        if (topSpeed > 0) {
            const float top = topSpeed / radius;
            if (torque > 0)
                change = std::min(change, std::max(0.0f, top - spin));
            else
                change = std::max(change, std::min(0.0f, -top - spin));
        }
        return change;
    }

    static void run(std::span<WheelCollider* const> wheels, BodyProxy* chassis, WheelWorld& world, float h) {
        static thread_local std::vector<Wheel> scratch;
        scratch.clear();
        const int grounded = castWheels(wheels, chassis, world, scratch);
        applySuspension(scratch, chassis, world, h, grounded);
        spinFromDriveLine(scratch, chassis, world, h);
        solveTyres(scratch, chassis, world, h, grounded);
        record(scratch, chassis, world, h);
    }

    // Cast: where each wheel hangs and what ground it stands on. Returns the grounded count.
    static int castWheels(std::span<WheelCollider* const> wheels, BodyProxy* chassis, WheelWorld& world,
                          std::vector<Wheel>& out) {
        int grounded = 0;
        for (WheelCollider* c : wheels) {
            sanitize(*c);
            Wheel w{};
            w.c = c;
            const Transform& t = c->transform();
            const Quaternion rotation = t.rotation();
            w.up = rotation * Vector3::up();
            w.radius = std::max(0.01f, c->radius);
            w.inertia = std::max(0.01f, 0.5f * c->mass * w.radius * w.radius);
            const float travelMax = std::max(0.0f, c->suspensionDistance);
            const Vector3 top = t.pointToWorld(c->center);
            w.grounded = world.castSuspension(chassis, top, -w.up, travelMax + w.radius, w.hit);
            c->m_prevTravel = c->m_travel;
            c->m_travel = w.grounded ? std::clamp(w.hit.distance - w.radius, 0.0f, travelMax) : travelMax;
            if (!c->m_hasStepped) c->m_prevTravel = c->m_travel; // no earlier travel to blend from
            c->m_hasStepped = true;
            w.hub = top - w.up * c->m_travel;
            if (w.grounded) {
                ++grounded;
                const Vector3 steered =
                    rotation * (Quaternion::angleAxis(c->steerAngle, Vector3::up()) * Vector3::forward());
                w.forward = normalized(projectOnPlane(steered, w.hit.normal));
                if (w.forward == Vector3{}) w.forward = normalized(cross(rotation * Vector3::right(), w.hit.normal));
                w.side = cross(w.hit.normal, w.forward);
            }
            out.push_back(w);
        }
        return grounded;
    }

    // Suspension: spring and damper along the strut; the damper may not reverse the strut's
    // motion within one step, which a light body on a stiff damper would otherwise do. Each
    // grounded wheel gets its share of that limit, so together they cannot reverse it either.
    static void applySuspension(std::span<Wheel> wheels, BodyProxy* chassis, WheelWorld& world, float h, int grounded) {
        for (Wheel& w : wheels) {
            WheelCollider& c = *w.c;
            if (!w.grounded) continue;
            const float travelMax = std::max(0.0f, c.suspensionDistance);
            const float compression = travelMax - c.m_travel;
            const float rest = travelMax * (1.0f - clamp01(c.suspensionSpring.targetPosition));
            const Vector3 v = relativeVelocity(world, chassis, w, w.hit.point);
            // Towards the ground, not along the strut: a tilted body gliding over flat ground
            // compresses nothing.
            const float closing = -dot(v, w.hit.normal); // > 0 while the strut shortens
            const float kUp = std::max(1e-9f, inverseMass(world, chassis, w, w.up, w.hit.point));
            const float limit = std::fabs(closing) / (h * kUp * static_cast<float>(grounded));
            const float damping = std::clamp(c.suspensionSpring.damper * closing, -limit, limit);
            float force = std::max(0.0f, c.suspensionSpring.spring * (compression - rest) + damping);
            // Bottomed out: the wheel is at the top of its travel and the ground still comes up.
            const float below = w.hit.distance - w.radius;
            if (below < 0 && closing > 0) force += closing / (h * kUp * static_cast<float>(grounded));
            w.load = force;
            // The ground pushes along its normal: along the strut, a tilted body would be pushed
            // sideways by its own weight and roll away on free wheels.
            push(world, chassis, w, w.hit.normal * (force * h), w.hit.point);
        }
    }

    // Spin from the drive line; then, with the load known, the grip each tyre can give and the
    // masses its forces will meet.
    static void spinFromDriveLine(std::span<Wheel> wheels, BodyProxy* chassis, WheelWorld& world, float h) {
        for (Wheel& w : wheels) {
            WheelCollider& c = *w.c;
            float& spin = c.m_angularVelocity;
            w.motorSpin = motorSpinChange(c, spin, w.radius, w.inertia, h);
            spin += w.motorSpin;
            const float holding =
                std::max(0.0f, c.brakeTorque) + (w.grounded ? c.rollingResistance * w.load * w.radius : 0.0f);
            const float capacity = h * holding / w.inertia;
            // A brake that can stop the wheel within the step holds it: the tyre then works
            // against the chassis alone, and a parked car stays parked.
            w.held = w.grounded && std::fabs(spin) <= capacity && capacity > 0;
            w.holdLeft = w.held ? capacity - std::fabs(spin) : 0.0f;
            spin = moveTowards(spin, 0.0f, capacity);
            if (!w.grounded) continue;
            const float gripF = std::max(c.forwardFriction.extremumValue, c.forwardFriction.asymptoteValue);
            const float gripS = std::max(c.sidewaysFriction.extremumValue, c.sidewaysFriction.asymptoteValue);
            w.maxForward = std::max(1e-3f, w.load * std::max(0.0f, gripF * c.forwardFriction.stiffness));
            w.maxSide = std::max(1e-3f, w.load * std::max(0.0f, gripS * c.sidewaysFriction.stiffness));
            w.kForward = inverseMass(world, chassis, w, w.forward, w.hub);
            w.kSide = inverseMass(world, chassis, w, w.side, w.hub);
        }
    }

    // Tyres. They work against the velocity the step will end with: gravity included, or a
    // parked car would slide down a slope by what gravity adds in each step.
    static void solveTyres(std::span<Wheel> wheels, BodyProxy* chassis, WheelWorld& world, float h, int grounded) {
        const Vector3 fall = world.gravityOf(chassis) * h;
        for (int pass = 0; pass < kTyrePasses && grounded > 0; ++pass) {
            for (Wheel& w : wheels) {
                if (!w.grounded || w.load <= 0) continue;
                WheelCollider& c = *w.c;
                const Vector3 v = relativeVelocity(world, chassis, w, w.hub) +
                                  (w.hit.body ? Vector3{} : fall); // a dynamic ground falls too
                const float r2i = w.held ? 0.0f : w.radius * w.radius / w.inertia;
                const float cf = h * (w.kForward + r2i);
                const float cs = h * w.kSide;
                if (c.tractionControl && !w.held) limitMotorSlip(w, v, cf);
                const float slipF = c.m_angularVelocity * w.radius - dot(v, w.forward) + cf * w.forceForward;
                const float slipS = dot(v, w.side) + cs * w.forceSide;
                // Static friction: a tyre that barely moves over the ground and can hold does, so a
                // parked car on a slope does not creep at the slip the curve needs to push back.
                // Forward only while the brake (or rolling resistance) holds the wheel still.
                const bool crawling = std::fabs(c.m_angularVelocity * w.radius) < kStickSpeed &&
                                      std::fabs(dot(v, w.forward)) < kStickSpeed;
                const float stickX = cf > 0 ? slipF / cf : 0.0f, stickY = cs > 0 ? slipS / cs : 0.0f;
                float fx = w.held && std::fabs(stickX) <= w.maxForward
                               ? stickX
                               : std::copysign(solveFriction(c.forwardFriction, std::fabs(slipF), w.load, cf), slipF);
                float fy = crawling && std::fabs(stickY) <= w.maxSide
                               ? stickY
                               : std::copysign(solveFriction(c.sidewaysFriction, std::fabs(slipS), w.load, cs), slipS);
                const float ex = fx / w.maxForward, ey = fy / w.maxSide;
                const float ellipse = std::sqrt(ex * ex + ey * ey);
                if (ellipse > 1.0f) {
                    fx /= ellipse;
                    fy /= ellipse;
                }
                const float dx = fx - w.forceForward, dy = fy - w.forceSide;
                w.forceForward = fx;
                w.forceSide = fy;
                const float spinChange = -h * dx * w.radius / w.inertia;
                if (w.held) {
                    w.heldSpin += spinChange;
                    if (std::fabs(w.heldSpin) > w.holdLeft) {
                        // The tyre overpowers the brake: the wheel turns by what the brake cannot absorb.
                        c.m_angularVelocity = w.heldSpin - std::copysign(w.holdLeft, w.heldSpin);
                        w.held = false;
                    }
                } else {
                    c.m_angularVelocity += spinChange;
                }
                push(world, chassis, w, (w.forward * dx - w.side * dy) * h, w.hub);
            }
        }
    }

    // Traction control: the forward slip the tyre would end the step with may not pass the curve's
    // peak in the direction the motor works. What the motor gave this step is taken back as far as
    // needed, never more: the aid trims the motor, it is no brake. The bound is set on the slip
    // before the tyre's push (`cf` x the peak force above the peak slip), so after the push the
    // tyre sits at its peak and gives its most.
    static void limitMotorSlip(Wheel& w, Vector3 velocity, float cf) {
        if (w.motorSpin == 0) return;
        WheelCollider& c = *w.c;
        const float peakSlip = std::max(0.0f, c.forwardFriction.extremumSlip);
        const float bound = peakSlip + cf * w.load * c.forwardFriction.evaluate(peakSlip);
        const float slip = c.m_angularVelocity * w.radius - dot(velocity, w.forward) + cf * w.forceForward;
        const float excess = w.motorSpin > 0 ? slip - bound : -bound - slip;
        if (excess <= 0) return;
        const float takeBack = std::min(excess / w.radius, std::fabs(w.motorSpin));
        const float signedTakeBack = std::copysign(takeBack, w.motorSpin);
        c.m_angularVelocity -= signedTakeBack;
        w.motorSpin -= signedTakeBack;
    }

    // Record: what getGroundHit() and getWorldPose() report until the next step. A spin that went
    // non-finite is stopped here, before it can reach the pose.
    static void record(std::span<Wheel> wheels, BodyProxy* chassis, WheelWorld& world, float h) {
        for (Wheel& w : wheels) {
            WheelCollider& c = *w.c;
            if (!std::isfinite(c.m_angularVelocity)) {
                logError("PHYSICS: wheel spin became invalid on " + c.object().name() + "; stopped the wheel");
                c.m_angularVelocity = 0;
            }
            c.m_spinStepDegrees = c.m_angularVelocity * h * kRad2Deg;
            c.m_spinDegrees = repeat(c.m_spinDegrees + c.m_spinStepDegrees, 360.0f);
            c.m_grounded = w.grounded;
            if (!w.grounded) {
                c.m_hit = WheelHit{};
                continue;
            }
            const Vector3 v = relativeVelocity(world, chassis, w, w.hub);
            c.m_hit.point = w.hit.point;
            c.m_hit.normal = w.hit.normal;
            c.m_hit.forwardDir = w.forward;
            c.m_hit.sidewaysDir = w.side;
            c.m_hit.force = w.load;
            c.m_hit.forwardSlip = c.m_angularVelocity * w.radius - dot(v, w.forward);
            c.m_hit.sidewaysSlip = dot(v, w.side);
            c.m_hit.collider = w.hit.collider;
        }
    }
};

namespace physics::detail {
void stepWheels(std::span<WheelCollider* const> wheels, BodyProxy* chassis, WheelWorld& world, float step) {
    WheelSolver::run(wheels, chassis, world, step);
}
void setWheelPoseBlend(std::span<WheelCollider* const> wheels, float blend) {
    WheelSolver::setPoseBlend(wheels, blend);
}
} // namespace physics::detail

} // namespace engine

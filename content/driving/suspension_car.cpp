// buildSuspensionCar(root, def)
//   | buildCar            the plain car on a narrow, low tub
//   | wheels out          mounts moved out to the track; each Visual follows its wheel late
//   | frontCorner x 2     hub, knuckle, disc, wishbones, ball joints, coilover, brackets
//   | steering            rack and tie rods
//   | rearAxle            beam axle, drums, coilovers, trailing links, Panhard rod, propshaft
//
// Objects are created in the order their pieces must run late in the frame: what a piece aims at
// or sits on moves first (hubs before arms, the axle before its links, the rack before its rods).
// Every position below is the car's (x right, y up, z forward) unless it says otherwise.
#include "content/driving/suspension_car.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/driving/car_assets.h"
#include "content/driving/spring_mesh.h"
#include "content/primitives.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "suspension/arc_move_from_wheel_collider.h"
#include "suspension/axle.h"
#include "suspension/look_at.h"
#include "suspension/look_at_one_axis.h"
#include "suspension/move_by_steer_angle.h"
#include "suspension/set_position.h"
#include "suspension/set_rotation_by_rpm.h"
#include "suspension/set_rotation_by_steer_angle.h"
#include "suspension/spring_sheet.h"
#include "suspension/world_pos_from_wheel_collider.h"

namespace content {

using engine::Material;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using engine::WheelCollider;
using Named = suspension::Direction::EnumDirection;

namespace {

constexpr float kFinalDrive = 3.7f;       // propshaft turns per wheel turn
constexpr float kSpringSlab = 0.004f;     // metres: thin enough that the coil bends smoothly
constexpr float kUpperJointY = 0.17f;     // above the wheel centre
constexpr float kLowerJointY = -0.15f;    // below it
constexpr float kJointInboard = 0.20f;    // ball joints and upright, inboard of the wheel centre
constexpr float kUpperArm = 0.45f;        // metres, pivot to ball joint
constexpr float kLowerArm = 0.50f;
constexpr float kSteeringArm = 0.14f;     // behind the hub
constexpr float kFrontSpring = 0.46f;     // coilover length at rest
constexpr float kRearSpring = 0.42f;

// ---- Shapes ----

struct Paints {
    std::shared_ptr<Material> chassis = solidMaterial({0.13f, 0.13f, 0.14f, 1}, 0.45f, 0.3f);
    std::shared_ptr<Material> arm = solidMaterial({0.62f, 0.63f, 0.66f, 1}, 0.75f, 0.85f);
    std::shared_ptr<Material> spring = solidMaterial({0.98f, 0.78f, 0.08f, 1}, 0.85f, 0.2f);
    std::shared_ptr<Material> damper = solidMaterial({0.12f, 0.3f, 0.85f, 1}, 0.85f, 0.6f);
    std::shared_ptr<Material> chrome = solidMaterial({0.88f, 0.88f, 0.9f, 1}, 0.95f, 1.0f);
    std::shared_ptr<Material> disc = solidMaterial({0.5f, 0.5f, 0.52f, 1}, 0.65f, 0.9f);
    std::shared_ptr<Material> caliper = solidMaterial({0.85f, 0.08f, 0.06f, 1}, 0.7f, 0.2f);
};

// A box from `from` to `to` (the parent's coordinates), `thickness` square.
SceneObject& addStrut(std::string name, SceneObject& parent, Vector3 from, Vector3 to, float thickness,
                      const std::shared_ptr<Material>& material) {
    const Vector3 along = to - from;
    SceneObject& s = addBox(std::move(name), parent, (from + to) * 0.5f, {thickness, thickness, engine::length(along)}, material);
    // A vertical strut has no forward to lean up from: lean it on +z instead.
    const bool vertical = std::fabs(engine::normalized(along).y) > 0.999f;
    s.transform().setLocalRotation(Quaternion::lookRotation(along, vertical ? Vector3::forward() : Vector3::up()));
    return s;
}

// A round bar: `radius`, `length` along `axis`, centred at `at`.
SceneObject& addBar(std::string name, SceneObject& parent, Vector3 at, Vector3 axis, float radius, float length,
                    const std::shared_ptr<Material>& material) {
    SceneObject& bar = addMeshObject(std::move(name), parent, wheelMesh(radius, length, 12), material, at, Vector3::one());
    bar.transform().setLocalRotation(Quaternion::fromToRotation(Vector3::right(), axis));
    return bar;
}

SceneObject& addBall(std::string name, SceneObject& parent, Vector3 at, float radius, const std::shared_ptr<Material>& material) {
    return addMeshObject(std::move(name), parent, engine::Mesh::sphere(radius, 8, 12), material, at, Vector3::one());
}

// A brake disc or drum about x whose spin shows: the rotor with a hat and two slots across it.
void addRotor(SceneObject& rotor, float radius, float width, const Paints& paint) {
    rotor.addComponent<engine::MeshFilter>(wheelMesh(radius, width, 24));
    rotor.addComponent<engine::MeshRenderer>(paint.disc);
    addBar("Hat", rotor, {}, Vector3::right(), radius * 0.45f, width * 2.2f, paint.chassis);
    addBox("SlotA", rotor, {}, {width * 1.3f, radius * 1.7f, radius * 0.12f}, paint.chassis);
    addBox("SlotB", rotor, {}, {width * 1.3f, radius * 0.12f, radius * 1.7f}, paint.chassis);
}

// A wishbone along its piece's +z: two legs from `spread` either side of the pivot line to the ball
// joint at `length`, and the bush tube they pivot on.
void addWishbone(SceneObject& arm, float length, float spread, const Paints& paint) {
    addStrut("LegFront", arm, {-spread, 0, 0}, {0, 0, length}, 0.035f, paint.arm);
    addStrut("LegRear", arm, {spread, 0, 0}, {0, 0, length}, 0.035f, paint.arm);
    addBar("Bush", arm, {}, Vector3::right(), 0.025f, spread * 2 + 0.06f, paint.chassis);
}

// A plate hanging from the tub's floor down to `to`, `depth` long along z.
void addHanger(std::string name, SceneObject& parent, Vector3 to, float depth, const Paints& paint) {
    const float floor = -kSuspensionCarTubHeight * 0.5f;
    const float h = std::max(0.02f, floor - to.y + 0.02f);
    addBox(std::move(name), parent, {to.x, floor - h * 0.5f + 0.02f, to.z}, {0.03f, h, depth}, paint.chassis);
}

// An empty object a piece hangs from. A piece that makes a pivot makes it under its parent, and
// every pivot is called "AxleTransformHelper": one holder per such piece keeps each pivot's path
// (and so the console's address of the piece) unique.
SceneObject& addHolder(std::string name, SceneObject& parent, Vector3 at) {
    SceneObject& holder = SceneObject::create(std::move(name), &parent);
    holder.transform().setLocalPosition(at);
    return holder;
}

// ---- The car's wheels ----

struct Corner {
    std::string tag; // "FL", "FR", "RL", "RR"
    SceneObject* mount = nullptr;
    WheelCollider* wheel = nullptr;
    float side = 1;  // -1 left, +1 right
    Vector3 rest;    // wheel centre at rest
    float inboard(float x) const { return -side * x; } // an x inboard of the wheel centre by `x`
};

// Travel below full compression with the car standing still: a quarter of its weight on the spring.
float restTravel(const WheelCollider& w, float carMass) {
    const float load = carMass * 9.81f * 0.25f;
    const float k = std::max(1.0f, w.suspensionSpring.spring);
    return std::clamp(w.suspensionSpring.targetPosition * w.suspensionDistance - load / k, 0.0f,
                      std::max(0.0f, w.suspensionDistance));
}

std::array<Corner, 4> wheelsOutToTheTrack(SceneObject& root) {
    const float mass = root.getComponent<engine::RigidBody>()->mass;
    std::array<Corner, 4> corners;
    const char* tags[4] = {"FL", "FR", "RL", "RR"};
    for (size_t i = 0; i < 4; ++i) {
        Corner& c = corners[i];
        c.tag = tags[i];
        c.mount = root.find(std::string("Wheel") + tags[i]);
        c.wheel = c.mount->getComponent<WheelCollider>();
        c.side = i % 2 == 0 ? -1.0f : 1.0f;
        Vector3 at = c.mount->transform().localPosition();
        at.x = c.side * kSuspensionCarHalfTrack;
        c.mount->transform().setLocalPosition(at);
        c.rest = at + c.wheel->center + Vector3{0, -restTravel(*c.wheel, mass), 0};
        if (i >= 2) continue; // the rear wheels ride on the beam axle (rearAxle)
        // The visible wheel and the hub are drawn from one pose, read late in the frame.
        auto& follow = c.mount->transform().child(0)->object().addComponent<suspension::WorldPosFromWheelCollider>();
        follow.WheelCollider = c.wheel;
        follow.SetPosition = true;
        follow.SetRotation = true;
    }
    return corners;
}

// ---- Coilover ----

// A coil from `top` straight down to `seat` (which the spring's lower end follows), and a damper
// inside: its body aimed from the top at the seat, its rod from the seat at the top.
void addCoilover(SceneObject& group, const std::string& tag, Vector3 top, SceneObject& seat, SceneObject& tower,
                 float length, const Paints& paint) {
    SceneObject& spring = SceneObject::create("Spring" + tag, &group);
    spring.transform().setLocalPosition(top);
    spring.transform().setLocalRotation(Quaternion::lookRotation(Vector3::down(), Vector3::forward()));
    spring.addComponent<engine::MeshFilter>(springMesh({.length = length}));
    spring.addComponent<engine::MeshRenderer>(paint.spring);
    auto& sheet = spring.addComponent<suspension::SpringSheet>();
    sheet.TargetTransform = &seat.transform();
    sheet.MaxZDistBetweenVertices = kSpringSlab;
    // The seat as built is the seat at rest: the very point the sheet measures from.
    sheet.StartTargetPosition = spring.transform().pointToLocal(seat.transform().position());

    SceneObject& body = SceneObject::create("DamperBody" + tag, &addHolder("DamperTop" + tag, group, top));
    auto& aimDown = body.addComponent<suspension::LookAt>();
    aimDown.Target = &seat.transform();
    const float bodyLength = length * 0.62f;
    addBar("Tube", body, {0, 0, 0.02f + bodyLength * 0.5f}, Vector3::forward(), 0.024f, bodyLength, paint.damper);
    addBar("Eye", body, {}, Vector3::right(), 0.02f, 0.05f, paint.chassis);

    SceneObject& rod = SceneObject::create("DamperRod" + tag, &seat);
    auto& aimUp = rod.addComponent<suspension::LookAt>();
    aimUp.Target = &tower.transform();
    const float rodLength = length * 0.87f;
    addBar("Shaft", rod, {0, 0, rodLength * 0.5f}, Vector3::forward(), 0.01f, rodLength, paint.chrome);
    addBar("Eye", rod, {}, Vector3::right(), 0.02f, 0.05f, paint.chassis);
}

// The tower a coil hangs from: an empty object at the top mount, bracketed to the tub's side.
SceneObject& addShockTower(SceneObject& group, const std::string& tag, Vector3 top, float side, const Paints& paint) {
    SceneObject& tower = SceneObject::create("ShockTower" + tag, &group);
    tower.transform().setLocalPosition(top);
    const float tubSide = kSuspensionCarTubWidth * 0.5f - 0.05f;
    const float reach = std::fabs(top.x) - tubSide + 0.06f;
    addBox("Arm", tower, {-side * (reach * 0.5f - 0.06f), 0.025f, 0}, {reach, 0.03f, 0.13f}, paint.chassis);
    addBar("Cap", tower, {0, 0.015f, 0}, Vector3::up(), 0.07f, 0.012f, paint.chassis);
    return tower;
}

// ---- Front ----

struct FrontCorner {
    SceneObject* knuckle = nullptr;
    Vector3 steeringArmEnd; // knuckle coordinates
};

FrontCorner frontCorner(SceneObject& group, const Corner& c, float restTravelled, const Paints& paint) {
    const Vector3 w = c.rest;
    const Vector3 mount = c.mount->transform().localPosition();
    const std::string& tag = c.tag;

    // Hub and knuckle: the hub stays square to the car, the knuckle steers on it.
    SceneObject& hub = SceneObject::create("Hub" + tag, &group);
    hub.transform().setLocalPosition(w);
    auto& ride = hub.addComponent<suspension::WorldPosFromWheelCollider>();
    ride.WheelCollider = c.wheel;
    ride.SetPosition = true;

    SceneObject& knuckle = SceneObject::create("Knuckle" + tag, &hub);
    auto& steer = knuckle.addComponent<suspension::SetRotationBySteerAngle>();
    steer.WheelCollider = c.wheel;
    steer.AxisRotate = suspension::Axis::Y;
    const float x = c.inboard(kJointInboard);
    addStrut("Upright", knuckle, {x, kLowerJointY, 0}, {x, kUpperJointY, 0}, 0.045f, paint.arm);
    addBar("Spindle", knuckle, {c.inboard(0.13f), 0, 0}, Vector3::right(), 0.03f, 0.14f, paint.chrome);
    const Vector3 steeringArmEnd{c.inboard(0.15f), -0.08f, -kSteeringArm};
    addStrut("SteeringArm", knuckle, {x, -0.08f, -0.02f}, steeringArmEnd, 0.03f, paint.arm);
    addBox("Caliper", knuckle, {c.inboard(0.155f), 0.06f, -0.165f}, {0.055f, 0.11f, 0.05f}, paint.caliper);

    SceneObject& disc = SceneObject::create("Disc" + tag, &knuckle);
    disc.transform().setLocalPosition({c.inboard(0.155f), 0, 0});
    addRotor(disc, 0.2f, 0.02f, paint);
    auto& spin = disc.addComponent<suspension::SetRotationByRPM>();
    spin.WheelCollider = c.wheel;
    spin.AxisRotate = suspension::Axis::X;
    spin.RotationMultiplier = -6; // X points left; the disc turns with its wheel about +x

    const Vector3 seatOnHub{c.inboard(0.30f), 0, -0.12f};
    SceneObject& perch = SceneObject::create("SpringPerch" + tag, &hub);
    perch.transform().setLocalPosition(seatOnHub);
    addStrut("Bracket", perch, {}, Vector3{x, -0.02f, -0.02f} - seatOnHub, 0.03f, paint.arm);
    addBar("Seat", perch, {0, -0.006f, 0}, Vector3::up(), 0.068f, 0.012f, paint.chassis);

    // Lower wishbone: its ball joint runs on the arc about the arm's pivot, and the arm swings
    // about the car's length to meet it. In the wheel's coordinates the pivot lies the arm's length
    // inboard of the joint, level with it at rest; the ArcMove piece's frame sits where its reach
    // is measured from (the offset's x is added before the mirror).
    const Vector3 jointOffset{x, kLowerJointY, 0};
    const Vector3 pivot = jointOffset + Vector3{-c.side * kLowerArm, -restTravelled, 0};
    const float mirror = c.side < 0 ? -1.0f : 1.0f;
    SceneObject& arc = SceneObject::create("LowerArc" + tag, &group);
    const Vector3 frame = mount + pivot - Vector3{mirror * jointOffset.x, 0, 0};
    arc.transform().setLocalPosition(frame);
    SceneObject& joint = SceneObject::create("LowerJoint" + tag, &arc);
    joint.transform().setLocalPosition(w + jointOffset - frame);
    addBall("Ball", joint, {}, 0.035f, paint.chrome);
    auto& onArc = joint.addComponent<suspension::ArcMoveFromWheelCollider>();
    onArc.WheelCollider = c.wheel;
    onArc.OffsetPosition = jointOffset;
    onArc.ArmLength = kLowerArm;
    onArc.Invertion = c.side < 0;
    onArc.setCenterArcPoint(pivot);

    SceneObject& lower = SceneObject::create("LowerArm" + tag, &group);
    lower.transform().setLocalPosition(mount + pivot);
    addWishbone(lower, kLowerArm, 0.17f, paint);
    auto& swing = lower.addComponent<suspension::LookAtOneAxis>();
    swing.TargetTransform = &joint.transform();
    if (c.side < 0) {
        // Aimed at -x: turned round, with the angle mirrored.
        swing.ForwardDirection.direction = Named::Back;
        swing.InvertionLookAtDirection = true;
    }
    addHanger("LowerMount" + tag, group, mount + pivot, 0.42f, paint);

    // Upper wishbone, aimed at the hub's upper ball joint and stretched to it (the hub rises
    // straight, the arm's end would swing on an arc).
    const Vector3 upperJoint{x, kUpperJointY, 0};
    SceneObject& upper = SceneObject::create(
        "UpperArm" + tag, &addHolder("UpperArmMount" + tag, group, w + upperJoint + Vector3{-c.side * kUpperArm, 0, 0}));
    addWishbone(upper, kUpperArm, 0.14f, paint);
    auto& aim = upper.addComponent<suspension::LookAt>();
    aim.Target = &hub.transform();
    aim.Offset = upperJoint;
    aim.WithChangeScale = true;

    SceneObject& ball = SceneObject::create("UpperJoint" + tag, &group);
    ball.transform().setLocalPosition(w + upperJoint);
    addBall("Ball", ball, {}, 0.032f, paint.chrome);
    auto& pin = ball.addComponent<suspension::SetPosition>();
    pin.TargetTransform = &hub.transform();
    pin.OffsetPosition = upperJoint;

    // Coilover: a tower above the perch, the coil between.
    const Vector3 top = w + seatOnHub + Vector3{0, kFrontSpring, 0};
    SceneObject& tower = addShockTower(group, tag, top, c.side, paint);
    addCoilover(group, tag, top, perch, tower, kFrontSpring, paint);

    return {&knuckle, steeringArmEnd};
}

void steering(SceneObject& group, const Corner& left, const Corner& right, const FrontCorner& leftKnuckle,
              const FrontCorner& rightKnuckle, const Paints& paint) {
    // The rack sits level with the steering arms; a degree of steer moves an arm's end sideways
    // by its length in radians, and the rack with it.
    const Vector3 rackAt{0, left.rest.y - 0.08f, left.rest.z - kSteeringArm};
    const float rackEnd = kSuspensionCarHalfTrack - 0.55f;
    SceneObject& rack = SceneObject::create("SteeringRack", &group);
    rack.transform().setLocalPosition(rackAt);
    addBar("Bar", rack, {}, Vector3::right(), 0.022f, rackEnd * 2, paint.chrome);
    addBar("Housing", rack, {}, Vector3::right(), 0.035f, rackEnd * 1.2f, paint.chassis);
    auto& slide = rack.addComponent<suspension::MoveBySteerAngle>();
    slide.WheelCollider = left.wheel;
    slide.Direction.direction = Named::Left;
    slide.Direction.vector3 = Vector3::left();
    slide.Mulriplier = kSteeringArm * engine::kDeg2Rad;
    for (float x : {-0.2f, 0.2f}) addHanger(x < 0 ? "RackMountL" : "RackMountR", group, rackAt + Vector3{x, 0, 0}, 0.08f, paint);

    for (const auto& [corner, knuckle] : {std::pair{&left, &leftKnuckle}, std::pair{&right, &rightKnuckle}}) {
        const Vector3 end{corner->side * rackEnd, 0, 0};
        SceneObject& rod = SceneObject::create("TieRod" + corner->tag, &addHolder("RackEnd" + corner->tag, rack, end));
        const Vector3 armEnd = corner->rest + knuckle->steeringArmEnd;
        const float length = engine::distance(rackAt + end, armEnd);
        addBar("Rod", rod, {0, 0, length * 0.5f}, Vector3::forward(), 0.012f, length, paint.arm);
        addBall("InnerBall", rod, {}, 0.025f, paint.chassis);
        auto& aim = rod.addComponent<suspension::LookAt>();
        aim.Target = &knuckle->knuckle->transform();
        aim.Offset = knuckle->steeringArmEnd;
        aim.WithChangeScale = true;
    }
}

// ---- Rear ----

void rearAxle(SceneObject& group, const Corner& left, const Corner& right, const Paints& paint) {
    const float y = left.rest.y, z = left.rest.z;
    SceneObject& axle = SceneObject::create("RearAxle", &addHolder("RearSubframe", group, {}));
    axle.transform().setLocalPosition({0, y, z});
    const float half = kSuspensionCarHalfTrack - 0.2f;
    addBar("Housing", axle, {}, Vector3::right(), 0.045f, half * 2, paint.chassis);
    addBall("Differential", axle, {0, 0, 0.02f}, 0.13f, paint.chassis);
    addBar("Cover", axle, {0, 0, -0.09f}, Vector3::forward(), 0.1f, 0.04f, paint.arm);

    // The wheels of a beam axle tilt with it: their designs move from the collider's Visual onto a
    // view at each end of the axle, which the axle spins (the Visual stays as the controller's
    // child 0, empty). The drums spin with them.
    SceneObject* views[2] = {};
    SceneObject* seats[2] = {};
    SceneObject* links[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Corner& c = i == 0 ? left : right;
        const float side = c.side;
        const char* lr = i == 0 ? "L" : "R";
        views[i] = &SceneObject::create(std::string("WheelView") + lr, &axle);
        views[i]->transform().setLocalPosition(c.rest - Vector3{0, y, z});
        Transform* visual = c.mount->transform().child(0);
        // A copy: reparenting the designs changes the list being walked.
        const std::span<Transform* const> shown = visual->children();
        const std::vector<Transform*> designs(shown.begin(), shown.end());
        for (Transform* design : designs) design->setParent(&views[i]->transform(), false);
        SceneObject& drum = SceneObject::create(std::string("Drum") + lr, views[i]);
        drum.transform().setLocalPosition({-side * 0.18f, 0, 0});
        addRotor(drum, 0.17f, 0.07f, paint);
        seats[i] = &SceneObject::create(std::string("Seat") + lr, &axle);
        seats[i]->transform().setLocalPosition({side * 0.70f, 0.05f, 0});
        addBar("Pad", *seats[i], {0, -0.006f, 0}, Vector3::up(), 0.068f, 0.012f, paint.chassis);
        addBox("Bracket", *seats[i], {0, -0.03f, 0}, {0.1f, 0.05f, 0.06f}, paint.arm);
        links[i] = &SceneObject::create(std::string("LinkMount") + lr, &axle);
        links[i]->transform().setLocalPosition({side * 0.55f, -0.07f, 0});
        addBox("Bracket", *links[i], {0, 0.035f, 0}, {0.04f, 0.1f, 0.08f}, paint.arm);
    }
    SceneObject& panhardMount = SceneObject::create("PanhardMount", &axle);
    panhardMount.transform().setLocalPosition({0.62f, -0.02f, -0.1f});
    addBox("Bracket", panhardMount, {0, 0, 0.04f}, {0.04f, 0.08f, 0.1f}, paint.arm);
    SceneObject& diffInput = SceneObject::create("DiffInput", &axle);
    diffInput.transform().setLocalPosition({0, 0, 0.16f});
    addBar("Flange", diffInput, {}, Vector3::forward(), 0.045f, 0.03f, paint.arm);

    auto& beam = axle.addComponent<suspension::Axle>();
    beam.LeftWheelCollider = left.wheel;
    beam.RightWheelCollider = right.wheel;
    beam.LeftWheelView = &views[0]->transform();
    beam.RightWheelView = &views[1]->transform();
    beam.AngleMiltiplier = engine::kRad2Deg; // the true angle for small height differences

    for (int i = 0; i < 2; ++i) {
        const Corner& c = i == 0 ? left : right;
        const Vector3 seat = Vector3{0, y, z} + seats[i]->transform().localPosition();
        const Vector3 top = seat + Vector3{0, kRearSpring, 0};
        SceneObject& tower = addShockTower(group, c.tag, top, c.side, paint);
        addCoilover(group, c.tag, top, *seats[i], tower, kRearSpring, paint);

        // Trailing link from a chassis pivot ahead of the axle, stretched to its mount.
        const Vector3 mountAt = Vector3{0, y, z} + links[i]->transform().localPosition();
        const Vector3 pivot = mountAt + Vector3{0, 0, 0.6f};
        const std::string lr = i == 0 ? "L" : "R";
        SceneObject& link = SceneObject::create("TrailingLink" + lr, &addHolder("TrailingLinkMount" + lr, group, pivot));
        addBar("Tube", link, {0, 0, 0.3f}, Vector3::forward(), 0.022f, 0.6f, paint.arm);
        addBar("Bush", link, {}, Vector3::right(), 0.03f, 0.06f, paint.chassis);
        auto& aim = link.addComponent<suspension::LookAt>();
        aim.Target = &links[i]->transform();
        aim.WithChangeScale = true;
        addHanger("LinkHanger" + lr, group, pivot, 0.08f, paint);
    }

    // Panhard rod: from the tub's left side to the axle's right, swinging about the car's length.
    const Vector3 panhardMountAt = Vector3{0, y, z} + panhardMount.transform().localPosition();
    const Vector3 chassisEnd{-(kSuspensionCarTubWidth * 0.5f - 0.05f), panhardMountAt.y, panhardMountAt.z};
    SceneObject& eye = SceneObject::create("PanhardEye", &group);
    eye.transform().setLocalPosition(panhardMountAt);
    addBar("Bush", eye, {}, Vector3::forward(), 0.028f, 0.05f, paint.chassis);
    SceneObject& panhard = SceneObject::create("PanhardRod", &group);
    panhard.transform().setLocalPosition(chassisEnd);
    const float panhardLength = engine::distance(chassisEnd, panhardMountAt);
    addBar("Rod", panhard, {0, 0, panhardLength * 0.5f}, Vector3::forward(), 0.016f, panhardLength, paint.arm);
    auto& swing = panhard.addComponent<suspension::LookAtOneAxis>();
    swing.TargetTransform = &panhardMount.transform();
    swing.TransformClingingToTarget = &eye.transform();
    addHanger("PanhardHanger", group, chassisEnd, 0.08f, paint);

    // Propshaft from the gearbox to the differential, spinning at the final drive's rate.
    const Vector3 gearbox{0, -kSuspensionCarTubHeight * 0.5f - 0.05f, z + 1.35f};
    addBox("Gearbox", group, gearbox + Vector3{0, 0.03f, 0.2f}, {0.22f, 0.12f, 0.4f}, paint.chassis);
    SceneObject& shaft = SceneObject::create("Propshaft", &addHolder("GearboxTail", group, gearbox));
    const float shaftLength = engine::distance(gearbox, Vector3{0, y, z} + diffInput.transform().localPosition());
    addBar("Tube", shaft, {0, 0, shaftLength * 0.5f}, Vector3::forward(), 0.03f, shaftLength - 0.02f, paint.chrome);
    for (float at : {0.03f, shaftLength - 0.03f})
        addBox(at < 0.1f ? "YokeFront" : "YokeRear", shaft, {0, 0, at}, {0.1f, 0.025f, 0.04f}, paint.chassis);
    auto& drive = shaft.addComponent<suspension::SetRotationByRPM>();
    drive.WheelCollider = left.wheel;
    drive.AxisRotate = suspension::Axis::Z;
    drive.RotationMultiplier = 6 * kFinalDrive;
    drive.TargetTransform = &diffInput.transform();
}

} // namespace

void buildSuspensionCar(SceneObject& root, const DrivingCarDef& def) {
    DrivingCarDef tub = def;
    tub.bodySize.x = kSuspensionCarTubWidth;
    tub.bodySize.y = kSuspensionCarTubHeight;
    buildCar(root, tub);

    const std::array<Corner, 4> corners = wheelsOutToTheTrack(root);
    const float mass = root.getComponent<engine::RigidBody>()->mass;
    const Paints paint;
    SceneObject& group = SceneObject::create("Suspension", &root);
    const FrontCorner fl = frontCorner(group, corners[0], restTravel(*corners[0].wheel, mass), paint);
    const FrontCorner fr = frontCorner(group, corners[1], restTravel(*corners[1].wheel, mass), paint);
    steering(group, corners[0], corners[1], fl, fr, paint);
    rearAxle(group, corners[2], corners[3], paint);
}

void registerSuspensionCarTemplate(const DrivingCarDef& def) {
    engine::registerTemplate(carTemplateName(def.number), [def](SceneObject& root) { buildSuspensionCar(root, def); });
}

} // namespace content

// content/driving/suspension_car.h — a driving car whose suspension shows and moves.
//
// The plain driving car (car_templates.h) on a narrow, low tub with its wheels out at a wide
// track, and under "Suspension" the pieces its suspension components move late in every frame:
//
//   per front wheel (FL, FR)
//     Hub..           WorldPosFromWheelCollider: rides on the wheel centre, square to the car
//       Knuckle..     SetRotationBySteerAngle: upright, spindle, steering arm, caliper
//         Disc..      SetRotationByRPM: the brake disc spins with its wheel
//       SpringPerch.. the coilover's lower seat
//     LowerArc../LowerJoint..  ArcMoveFromWheelCollider: the lower ball joint on its arm's arc
//     LowerArm..      LookAtOneAxis at the lower joint: the wishbone swings about the car's length
//     UpperArmMount../UpperArm..  LookAt, stretching, at the hub's upper ball joint
//     UpperJoint..    SetPosition: that ball joint, pinned to the hub
//     Spring..        SpringSheet: the coil, fixed at its tower, its lower end on the perch
//     DamperTop../DamperBody.., SpringPerch../DamperRod..  LookAt at each other's mount: the damper
//                     telescopes inside the coil
//     ShockTower.., LowerMount..  chassis brackets
//   SteeringRack      MoveBySteerAngle: slides with the steer
//     RackEndFL/TieRodFL, RackEndFR/TieRodFR  LookAt, stretching, at the knuckles' steering arms
//   RearSubframe/RearAxle  Axle: a beam axle at the rear wheels' mean height, rolling with their difference
//     WheelViewL, WheelViewR  the rear wheels' designs (moved here from their Visual) and brake
//                     drums, tilting with the axle and spun by it
//     SeatL/R, LinkMountL/R, PanhardMount, DiffInput
//   SpringRL, SpringRR, DamperBody/Rod RL/RR  coilovers to the axle's seats
//   TrailingLinkMountL/TrailingLinkL (and R)  LookAt, stretching, at the axle's link mounts
//   PanhardRod        LookAtOneAxis at the axle's Panhard mount; PanhardEye clings to that mount
//   GearboxTail/Propshaft  SetRotationByRPM aimed at the differential, at the final drive's rate
//
// A piece that makes a pivot ("AxleTransformHelper", Parent_.., RotateObject_..) makes it under its
// parent, so each such piece has a holder of its own and every path stays unique:
// Car<n>/Suspension/UpperArmMountFL/AxleTransformHelper/UpperArmFL.
// Each front wheel's Visual follows its collider late in the frame too (WorldPosFromWheelCollider),
// so a wheel and the hub it sits on are drawn from the same pose. The pieces are built at the car's
// ride height at rest (from its mass and the wheels' springs), so springs and dampers are made to
// the length they have standing still.
#pragma once

#include "content/driving/car_templates.h"

namespace engine {
class SceneObject;
}

namespace content {

// The tub and track the suspension car is built with, metres.
inline constexpr float kSuspensionCarTubWidth = 1.0f;
inline constexpr float kSuspensionCarTubHeight = 0.4f;
inline constexpr float kSuspensionCarHalfTrack = 1.0f; // wheel centre from the middle

// Builds the car of `def` with its suspension into `root`, a template's root.
void buildSuspensionCar(engine::SceneObject& root, const DrivingCarDef& def);

// Registers the template carTemplateName(def.number) as the suspension car; built on first use.
void registerSuspensionCarTemplate(const DrivingCarDef& def);

} // namespace content

// paint/paint_scene_parts.h — the paint shop, the livery painter with its canvas, their panels and
// the "DecalEntity" stamp template, for the scene builder that composes the garage. Paths are the
// automation console's addresses.
//
//   Garage                 ... ChangeColor, TexturePainter (after the selector: they start after it)
//   Garage/PaintSpray      the spray particles, aimed at the car
//   LiveryCanvas           far below the garage, on kCanvasLayer only:
//     Container            brushContainer: every stamp
//     CursorSpace/Cursor   brushCursor (the zone positions are in CursorSpace)
//     Background           the quad showing baseMaterial
//     CanvasCamera         canvasCam: orthographic, size 0.5, composing on the CPU into canvasTexture
//   <canvas>/MainMenu/Paint, MainMenu/Livery   open the two panels (and hide MainMenu)
//   <canvas>/PaintPanel    Section, SectionText, Body/{Red,Green,Blue,Gloss,Metal,Livery0..3},
//                          Details/{GlassR..B, WheelR..B, NeonR..B, Pulse, PlatePrevious, PlateNext,
//                          PlateText, DecalPrevious, DecalNext}, Confirm, Back
//   <canvas>/LiveryPanel   a full-screen holder without an image (the car between its parts stays
//                          tappable); the painter paints only while it is shown:
//     Tools                Decals/<index>, Red, Green, Blue, Alpha, Size, Rotation, RotationText,
//                          FlipX, FlipY, Undo, Clear, SaveToggle, LoadToggle, SaveSlots/0..5,
//                          LoadSlots/0..5, Done
//     Zones                Hood, Left, Right, Front, Back, LeftArrow, Up, Down, RightArrow, Stamp
//     Message              "SAVED!", "LOADED!"
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text3d.h"
#include "engine/render/texture.h"
#include "garage/car_selector.h"
#include "paint/change_color.h"
#include "paint/texture_painter.h"

namespace paint {

// The layer the canvas and its stamps live on; the garage camera leaves it out.
inline constexpr int kCanvasLayer = 8;
inline constexpr int kCanvasPixels = 1024; // the saved PNG's size

// Per car, in the garage's car order.
struct CarMaterials {
    std::shared_ptr<engine::Material> body, glass, wheel, neon;
    engine::Text3D* plateText = nullptr;
};

struct PaintShopDef {
    std::vector<CarMaterials> cars;
    std::vector<std::shared_ptr<engine::Texture>> liveries;
    std::shared_ptr<engine::Material> plateMaterial;
    std::vector<std::shared_ptr<engine::Texture>> plates;
    std::vector<std::shared_ptr<engine::Texture>> windshieldDecals; // [0] is "none"
    std::shared_ptr<engine::Texture> clear;
    std::shared_ptr<engine::AudioClip> button, spray;
    engine::Vector3 sprayAt{2.8f, 1.1f, -2.6f}; // world position of the spray particles, aimed at the car
};

struct PainterDef {
    std::vector<std::shared_ptr<engine::Sprite>> decals; // at least 37; [36] is the canvas's first background
    std::shared_ptr<engine::Sprite> cursorPaint;
    // Canvas positions (u - 0.5, v - 0.5) of each zone's centre on the body's texture.
    engine::Vector2 hood, left, right, front, back;
};

// The "DecalEntity" template: one sprite on the canvas layer.
void buildDecalEntity(engine::SceneObject& root);

ChangeColor& addPaintShop(engine::SceneObject& garage, garage::CarSelector& selector, const PaintShopDef& def);
// The painter and its canvas rig; `sceneCamera` is the garage view taps are cast through.
TexturePainter& addLiveryPainter(engine::SceneObject& garage, garage::CarSelector& selector, ChangeColor& shop,
                                 engine::Camera& sceneCamera, const PainterDef& def);

// The panels, hidden, and the main-menu buttons that open them. Returns the panel.
engine::SceneObject& addPaintPanel(engine::SceneObject& canvas, engine::SceneObject& mainMenu, ChangeColor& shop,
                                   const std::vector<std::string>& liveryNames);
engine::SceneObject& addLiveryPanel(engine::SceneObject& canvas, engine::SceneObject& mainMenu, TexturePainter& painter);

} // namespace paint

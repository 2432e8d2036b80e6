// paint/texture_painter.h — the livery painter: decal stamps on the garage car's body texture, kept
// as painted liveries in six slots per car.
//
// The canvas is scene data (paint_scene_parts.h builds it): a container whose children are the
// stamps, an orthographic camera (`canvasCam`, composing on the CPU) that sees them over a background
// quad (`baseMaterial`, the car's livery when painting started) and draws into `canvasTexture`, whose
// texture the car's body shows after every re-seed. A tap on the car is cast from `sceneCamera`; the
// texture coordinate (u, v) of the hit on the car's mesh collider is the stamp's place (u - s, v - s)
// in the container, s being the canvas camera's orthographic size (0.5: the texture's unit square).
//
// Stamps stay objects (undo takes the last one back) until a merge: on SaveLivery, and by itself at
// MAX_BRUSH_COUNT stamps, the canvas is read back into a texture that becomes the new background,
// the stamps are destroyed and the image is written to the slot's PNG (paint/livery_files.h). The
// store's {car}Livery then names the slot (99 + slot); an automatic merge of a car on built-in
// livery v goes to "slot" v - 99 and leaves the value as it was.
//
// Beyond the game's rules (each listed where it is done):
//   - taps are judged where they land (a finger's first tap after touching a button used to be
//     judged at the button), and never through a widget drawn over the car;
//   - with `PaintingPanel` set, the pointer paints only while that panel is shown;
//   - a re-seed while the car already shows the canvas keeps the background instead of feeding the
//     canvas into itself; a car change gives the previous car its background back;
//   - a failed file write keeps the flattened canvas on the car instead of loading the older file;
//   - the file is written on a worker during the frame after the merge (paint/livery_writer.h);
//   - SaveLivery refuses slots outside 0..5; the cursor blink runs once however often painting opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "garage/car_selector.h"
#include "paint/change_color.h"
#include "paint/livery_writer.h"

namespace paint {

enum class Painter_BrushMode { PAINT = 0, DECAL = 1 };

// Where the cursor starts, in its parent's space (the game's rules fix it; the scene places that
// space so the point lands on the hood).
inline constexpr engine::Vector3 kStartCursor{0.71f, -5.14f, 0};
enum class ActualZone { right = 0, left = 1, top = 2, back = 3, front = 4 };

class TexturePainter final : public engine::Component {
    ENGINE_COMPONENT(TexturePainter)

    ENGINE_FIELD(engine::ObjectRef, brushCursor);           // sprite renderer: previews the next stamp
    ENGINE_FIELD(engine::ObjectRef, brushContainer);        // the canvas container, parent of every stamp
    ENGINE_FIELD(engine::Ref<engine::Camera>, sceneCamera); // taps are cast through it
    ENGINE_FIELD(engine::Ref<engine::Camera>, canvasCam);   // orthographic, draws into canvasTexture
    ENGINE_FIELD(std::shared_ptr<engine::Sprite>, cursorPaint);
    ENGINE_FIELD(std::shared_ptr<engine::Sprite>, cursorDecal);
    ENGINE_FIELD(std::shared_ptr<engine::RenderTexture>, canvasTexture);
    ENGINE_FIELD(std::shared_ptr<engine::Material>, baseMaterial);      // the canvas background
    ENGINE_FIELD(float, rotation) = 0;                                  // degrees about the view axis
    ENGINE_FIELD(std::vector<std::shared_ptr<engine::Sprite>>, decals); // at least 37
    ENGINE_FIELD(int, decalsIndex) = 0;
    ENGINE_FIELD(float, flippedX) = 1; // +1 or -1
    ENGINE_FIELD(float, flippedY) = 1;
    ENGINE_FIELD(engine::Color, DecalColor) = engine::Color::white(); // tint of new stamps and the cursor
    ENGINE_FIELD(float, redDecalColor) = 1;
    ENGINE_FIELD(float, greenDecalColor) = 1;
    ENGINE_FIELD(float, blueDecalColor) = 1;
    ENGINE_FIELD(float, alphaDecalColor) = 1;
    ENGINE_FIELD(std::vector<engine::ObjectRef>, DecalsList); // stamps by placement number
    ENGINE_FIELD(bool, UseBlink) = true;
    ENGINE_FIELD(bool, mobile) = false;                        // set at start: the cursor stays when the pointer misses
    ENGINE_FIELD(bool, moving) = false;                        // an arrow moved the cursor less than 2 s ago
    ENGINE_FIELD(bool, ISenabled) = false;                     // the last cursor update found the car under the pointer
    ENGINE_FIELD(engine::Ref<engine::Slider>, sizeSlider);     // read once at start
    ENGINE_FIELD(engine::Ref<engine::Slider>, rotationSlider); // read once at start
    ENGINE_FIELD(engine::Ref<engine::Text>, rotationText);     // "90°"
    ENGINE_FIELD(engine::Ref<engine::Text>, MessageText);      // "SAVED!" / "LOADED!"; may be empty
    ENGINE_FIELD(engine::ObjectRef, SaveSlotUIpanel);
    ENGINE_FIELD(engine::ObjectRef, LoadSlotUIpanel);
    ENGINE_FIELD(engine::Ref<engine::Toggle>, SaveSlotUItoggle);
    ENGINE_FIELD(engine::Ref<engine::Toggle>, LoadSlotUItoggle);
    ENGINE_FIELD(engine::Ref<garage::CarSelector>, carManager); // source of the car index
    ENGINE_FIELD(engine::Ref<ChangeColor>, carColorManager);    // holds the car's livery value
    ENGINE_FIELD(int, CarIndex) = 0;
    ENGINE_FIELD(int, LastCarIndex) = 0;
    ENGINE_FIELD(MaterialList, CarMaterial); // each car's body material (the paint shop's Mat)
    ENGINE_FIELD(engine::Vector3, HoodZone); // cursor positions in the cursor parent's space
    ENGINE_FIELD(engine::Vector3, LeftZone);
    ENGINE_FIELD(engine::Vector3, RightZone);
    ENGINE_FIELD(engine::Vector3, FrontZone);
    ENGINE_FIELD(engine::Vector3, BackZone);
    ENGINE_FIELD(ActualZone, _zone) = ActualZone::left; // orients the arrow buttons
    ENGINE_FIELD(int, brushCounter) = 0;                // stamps since the last merge or clear
    ENGINE_FIELD(int, MAX_BRUSH_COUNT) = 1000;
    ENGINE_FIELD(Painter_BrushMode, mode) = Painter_BrushMode::PAINT;
    ENGINE_FIELD(float, brushSize) = 1;
    ENGINE_FIELD(float, XBrushSize) = 1;
    ENGINE_FIELD(float, YBrushSize) = 1;
    ENGINE_FIELD(bool, saving) = false; // a merge is under way: taps do not stamp
    // While set, the pointer paints only when this object is shown (the painter's panel), so a click
    // on the car in another screen stamps nothing. Empty: always, as the game's rules have it.
    ENGINE_FIELD(engine::ObjectRef, PaintingPanel);

    void SetCarSelected(int index); // from the garage selector; the index is its own CarSelected
    void StartDecal();              // clear, re-seed, cursor blink
    void SetBrushMode(int mode);
    void SetBrushDecal(int index);
    void SetBrushSize(float size);
    void SetBrushSizeX(float x);
    void SetBrushSizeY(float y);
    void SetBrushRotation(float angle); // snaps near 90, 180 and 270
    void FlipX();
    void FlipY();
    void RedDecalMaterial(float v);
    void GreenDecalMaterial(float v);
    void BlueDecalMaterial(float v);
    void AlphaDecalMaterial(float v);
    void BrushZone(std::string name); // "Right", "Left", "Hood", "Front", "Back"; others do nothing
    void MoveBrushRight(float d);
    void MoveBrushLeft(float d);
    void MoveBrushUp(float d);
    void MoveBrushDown(float d);
    void ApplyDecals(); // stamp at the cursor
    void Undo();
    void DeleteAll();
    void SaveLivery(int slot);
    void LoadLivery(int slot);
    void back(); // leave painting: the car's current slot again
    void OpenSaveSlots(bool on);
    void OpenLoadSlots(bool on);
    void ShowCursor(); // saving = false

    // The stamp scale: (flippedX * XBrushSize * brushSize, flippedY * YBrushSize * brushSize, brushSize).
    engine::Vector3 stampScale() const;

    void onStart() override;
    void onFrame() override;
    void onLateFrame() override; // the canvas is drawn again when a stamp changed
    void operations(engine::OperationVisitor& o) override;

private:
    std::optional<engine::Vector3> HitTestUVPosition();
    void DoAction();
    void UpdateBrushCursor();
    engine::SceneObject* createStamp();
    void afterStamp();
    int currentSlot() const; // the store's livery value of the paint shop's car, less 99
    void setCursorShown(bool shown);
    engine::SpriteRenderer* cursorRenderer() const;
    void arrowMove(int axisRight, int axisLeftTop, int axisBack, int axisFront, float delta);
    bool paintingOpen() const;

    engine::Routine UpdateMaterials();
    engine::Routine SaveTexture(int slot);
    engine::Routine SaveTextureToFile(std::shared_ptr<engine::Texture> texture, int slot);
    engine::Routine SavedTextAnimation(std::string text, float time);
    engine::Routine BlinkCursor();
    engine::Routine MovingBool();

    engine::RoutineHandle m_blink;
    std::weak_ptr<LiveryWriter> m_lastWrite; // the newest file write, while its routine runs
};

} // namespace paint

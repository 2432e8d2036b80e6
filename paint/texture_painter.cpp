// TexturePainter
//   onStart        mobile, the stamp list, brush from the sliders, the background's first image,
//                  the car, the cursor's first place, the message hidden
//   onFrame        cursor update (a hit test of the pointer), then a tap that went down this frame
//                  on the car stamps there (DoAction)
//   onLateFrame    the canvas camera composes what changed since the last frame
//   SetCarSelected / StartDecal / LoadLivery start UpdateMaterials (re-seed): background = the car's
//                  texture, 0.1 s later the car shows the canvas
//   limit or SaveLivery -> SaveTexture (0.2 s, flatten) -> SaveTextureToFile (written on a worker
//                  during one frame, 0.5 s, load back)
#include "paint/texture_painter.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/render_settings.h"
#include "engine/save/save_store.h"
#include "engine/ui/pointer_over.h"
#include "paint/detail/paint_helpers.h"
#include "paint/livery_files.h"
#include "paint/livery_writer.h"
#include "progress/save_keys.h"

namespace paint {

namespace keys = progress::keys;
using detail::assetAt;
using engine::Vector3;

namespace {

constexpr float kRayLength = 200;
constexpr int kDefaultBaseDecal = 36; // the plain stamp the background shows before the first re-seed

void destroyChildren(engine::SceneObject* parent) {
    if (!parent) return;
    for (engine::Transform* child : parent->transform().children()) engine::destroy(child->object());
}

} // namespace

void TexturePainter::operations(engine::OperationVisitor& o) {
    o("SetCarSelected", &TexturePainter::SetCarSelected);
    o("StartDecal", &TexturePainter::StartDecal);
    o("SetBrushMode", &TexturePainter::SetBrushMode);
    o("SetBrushDecal", &TexturePainter::SetBrushDecal);
    o("SetBrushSize", &TexturePainter::SetBrushSize);
    o("SetBrushSizeX", &TexturePainter::SetBrushSizeX);
    o("SetBrushSizeY", &TexturePainter::SetBrushSizeY);
    o("SetBrushRotation", &TexturePainter::SetBrushRotation);
    o("FlipX", &TexturePainter::FlipX);
    o("FlipY", &TexturePainter::FlipY);
    o("RedDecalMaterial", &TexturePainter::RedDecalMaterial);
    o("GreenDecalMaterial", &TexturePainter::GreenDecalMaterial);
    o("BlueDecalMaterial", &TexturePainter::BlueDecalMaterial);
    o("AlphaDecalMaterial", &TexturePainter::AlphaDecalMaterial);
    o("BrushZone", &TexturePainter::BrushZone);
    o("MoveBrushRight", &TexturePainter::MoveBrushRight);
    o("MoveBrushLeft", &TexturePainter::MoveBrushLeft);
    o("MoveBrushUp", &TexturePainter::MoveBrushUp);
    o("MoveBrushDown", &TexturePainter::MoveBrushDown);
    o("ApplyDecals", &TexturePainter::ApplyDecals);
    o("Undo", &TexturePainter::Undo);
    o("DeleteAll", &TexturePainter::DeleteAll);
    o("SaveLivery", &TexturePainter::SaveLivery);
    o("LoadLivery", &TexturePainter::LoadLivery);
    o("back", &TexturePainter::back);
    o("OpenSaveSlots", &TexturePainter::OpenSaveSlots);
    o("OpenLoadSlots", &TexturePainter::OpenLoadSlots);
    o("ShowCursor", &TexturePainter::ShowCursor);
}

// ---- Start, car change, opening ----

void TexturePainter::onStart() {
    mobile = true;
    DecalsList.assign(static_cast<size_t>(std::max(0, MAX_BRUSH_COUNT)), nullptr);
    mode = Painter_BrushMode::DECAL;
    SetBrushSize(sizeSlider ? sizeSlider->value() : brushSize);
    SetBrushRotation(rotationSlider ? rotationSlider->value() : rotation);
    SetBrushMode(static_cast<int>(Painter_BrushMode::DECAL));
    if (baseMaterial) {
        baseMaterial->setColor("_Color", engine::Color::white());
        if (auto sprite = assetAt(decals, kDefaultBaseDecal, "decals")) baseMaterial->setMainTexture(sprite->texture);
    }
    SetCarSelected(0);
    if (engine::SceneObject* cursor = brushCursor.get()) cursor->transform().setLocalPosition(kStartCursor);
    if (engine::Text* message = MessageText.get()) {
        message->text = "";
        message->object().setActive(false);
    }
}

void TexturePainter::SetCarSelected(int) {
    // The car left behind shows its background again instead of a canvas now painted for another car:
    // its unmerged stamps are discarded by the clear below anyway.
    if (CarIndex != (carManager ? carManager->CarSelected : CarIndex) && baseMaterial && canvasTexture)
        if (CarIndex >= 0 && static_cast<size_t>(CarIndex) < CarMaterial.size() &&
            CarMaterial[static_cast<size_t>(CarIndex)] &&
            CarMaterial[static_cast<size_t>(CarIndex)]->mainTexture() == canvasTexture->texture())
            CarMaterial[static_cast<size_t>(CarIndex)]->setMainTexture(baseMaterial->mainTexture());
    CarIndex = LastCarIndex = carManager ? carManager->CarSelected : CarIndex;
    startRoutine(UpdateMaterials());
    DeleteAll();
}

void TexturePainter::StartDecal() {
    DeleteAll();
    startRoutine(UpdateMaterials());
    // One blink is enough however often painting opens: each extra one ran for the whole visit.
    if (UseBlink && !isRoutineRunning(m_blink)) m_blink = startRoutine(BlinkCursor());
}

engine::Routine TexturePainter::UpdateMaterials() {
    const std::shared_ptr<engine::Material> body = assetAt(CarMaterial, CarIndex, "CarMaterial");
    if (baseMaterial && body) {
        // A car that already shows the canvas would feed the canvas into its own background; the
        // background it has is what the canvas shows under the stamps.
        const bool showsCanvas = canvasTexture && body->mainTexture() == canvasTexture->texture();
        if (!showsCanvas) baseMaterial->setMainTexture(body->mainTexture());
        co_await engine::seconds(0.1f);
    }
    if (auto later = assetAt(CarMaterial, CarIndex, "CarMaterial"); later && canvasTexture)
        later->setMainTexture(canvasTexture->texture());
    co_await engine::seconds(0.3f);
}

void TexturePainter::DeleteAll() {
    brushCounter = 0;
    destroyChildren(brushContainer.get());
}

// ---- Every frame ----

bool TexturePainter::paintingOpen() const {
    if (!PaintingPanel) return true;
    return PaintingPanel->activeInHierarchy();
}

void TexturePainter::onFrame() {
    // The cursor update runs first, so a tap is judged where it lands: a finger jumps, and judged by
    // the last frame's place a first tap after touching a button hit nothing.
    UpdateBrushCursor();
    if (engine::Input::getMouseButtonDown(0) && !moving && ISenabled) DoAction();
    // The keyboard's undo, for a player at a desk; a focused text field keeps its keys.
    const bool control =
        engine::Input::getKey(engine::KeyCode::LeftControl) || engine::Input::getKey(engine::KeyCode::RightControl);
    if (control && engine::Input::getKeyDown(engine::KeyCode::Z) && paintingOpen()) Undo();
}

void TexturePainter::onLateFrame() {
    if (engine::Camera* cam = canvasCam.get()) cam->render();
}

std::optional<Vector3> TexturePainter::HitTestUVPosition() {
    engine::Camera* cam = sceneCamera.get();
    if (!cam || !paintingOpen()) return std::nullopt;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width()),
                                 static_cast<float>(engine::Screen::height())};
    if (engine::pointerOverWidget(pointer, screen)) return std::nullopt; // the widget takes it
    const engine::Ray ray = cam->screenPointToRay({pointer.x, pointer.y, 0});
    const auto hit = engine::Physics::raycast(ray.origin, ray.direction, kRayLength, engine::kAllLayers);
    if (!hit || !hit->collider) return std::nullopt;
    auto* mesh = dynamic_cast<engine::MeshCollider*>(hit->collider.get());
    if (!mesh || !mesh->sharedMesh) return std::nullopt;
    const float s = canvasCam ? canvasCam->orthographicSize : 0.5f;
    return Vector3{hit->textureCoord.x - s, hit->textureCoord.y - s, 0};
}

engine::SpriteRenderer* TexturePainter::cursorRenderer() const {
    engine::SceneObject* cursor = brushCursor.get();
    return cursor ? cursor->getComponent<engine::SpriteRenderer>() : nullptr;
}

void TexturePainter::setCursorShown(bool shown) {
    if (engine::SceneObject* cursor = brushCursor.get()) cursor->setActive(shown);
}

void TexturePainter::UpdateBrushCursor() {
    const std::optional<Vector3> p = HitTestUVPosition();
    if (p && !saving) {
        setCursorShown(true);
        if (engine::SceneObject* cursor = brushCursor.get()) {
            const Vector3 origin = brushContainer ? brushContainer->transform().position() : Vector3{};
            cursor->transform().setPosition(*p + origin);
        }
        ISenabled = true;
    } else {
        // A closed painter keeps no cursor on the car, whatever `mobile` says.
        if (!mobile || !paintingOpen()) setCursorShown(false);
        ISenabled = false;
    }
}

// ---- Stamps ----

Vector3 TexturePainter::stampScale() const {
    return {flippedX * XBrushSize * brushSize, flippedY * YBrushSize * brushSize, brushSize};
}

engine::SceneObject* TexturePainter::createStamp() {
    engine::SceneObject* entity = engine::findTemplate("DecalEntity");
    if (!entity) {
        engine::log("PAINT: no \"DecalEntity\" template is registered; nothing stamped");
        return nullptr;
    }
    engine::SceneObject& stamp = engine::instantiate(*entity, brushContainer.get());
    stamp.transform().setLocalRotation(engine::Quaternion::fromEuler(0, 0, rotation));
    if (auto* sprite = stamp.getComponent<engine::SpriteRenderer>()) {
        if (auto chosen = assetAt(decals, decalsIndex, "decals")) sprite->sprite = chosen;
        sprite->color = DecalColor;
    }
    // The list holds MAX_BRUSH_COUNT entries from the start; a limit raised since then grows it.
    if (static_cast<size_t>(brushCounter) >= DecalsList.size())
        DecalsList.resize(static_cast<size_t>(brushCounter) + 1);
    DecalsList[static_cast<size_t>(brushCounter)] = &stamp;
    return &stamp;
}

void TexturePainter::afterStamp() {
    if (brushCounter < MAX_BRUSH_COUNT) return;
    setCursorShown(false);
    saving = true;
    startRoutine(SaveTexture(currentSlot()));
}

int TexturePainter::currentSlot() const {
    const int car = carColorManager ? carColorManager->CarSelected : CarIndex;
    return engine::saveStore().readInt(keys::livery(car), 0) - keys::kPaintedLiveryFirst;
}

void TexturePainter::DoAction() {
    if (saving) return;
    if (const std::optional<Vector3> p = HitTestUVPosition()) {
        if (engine::SceneObject* stamp = createStamp()) {
            if (auto* sprite = stamp->getComponent<engine::SpriteRenderer>()) sprite->sortingOrder = brushCounter;
            // The cursor draws above the newest stamp, each stamp above the earlier ones.
            if (engine::SpriteRenderer* cursor = cursorRenderer()) cursor->sortingOrder = brushCounter + 1;
            stamp->transform().setLocalPosition(*p);
            stamp->transform().setLocalScale(stampScale());
            ++brushCounter;
        }
    }
    afterStamp();
}

void TexturePainter::ApplyDecals() {
    if (saving) return;
    if (engine::SceneObject* stamp = createStamp()) {
        if (engine::SceneObject* cursor = brushCursor.get())
            stamp->transform().setPosition(cursor->transform().position());
        stamp->transform().setLocalScale(stampScale());
        ++brushCounter;
    }
    afterStamp();
}

void TexturePainter::Undo() {
    if (brushCounter <= 0) return;
    --brushCounter;
    if (static_cast<size_t>(brushCounter) < DecalsList.size()) {
        if (engine::SceneObject* last = DecalsList[static_cast<size_t>(brushCounter)].get()) engine::destroy(*last);
        DecalsList[static_cast<size_t>(brushCounter)] = nullptr;
    }
}

// ---- Merge and files ----

engine::Routine TexturePainter::SaveTexture(int slot) {
    co_await engine::seconds(0.2f);
    brushCounter = 0;
    auto flat = std::make_shared<engine::Texture>();
    flat->name = "Livery";
    flat->mipmaps = false;
    bool read = false;
    if (canvasTexture) {
        // A pointer that came onto the car during the wait showed the cursor again (SaveLivery does
        // not hold the taps): hidden now, it never ends up in the saved livery.
        setCursorShown(false);
        if (engine::Camera* cam = canvasCam.get()) cam->render();
        read = canvasTexture->readPixels(*flat);
    }
    if (read && baseMaterial) baseMaterial->setMainTexture(flat);
    destroyChildren(brushContainer.get());
    if (read) startRoutine(SaveTextureToFile(flat, slot));
    callAfter("ShowCursor", 0.1f);
}

engine::Routine TexturePainter::SaveTextureToFile(std::shared_ptr<engine::Texture> texture, int slot) {
    brushCounter = 0;
    // Writes land in the order they were asked for: a later one waits for the one before.
    if (std::shared_ptr<LiveryWriter> before = m_lastWrite.lock()) before->wait();
    auto writer = std::make_shared<LiveryWriter>(); // held by this routine: its end joins the worker
    m_lastWrite = writer;
    writer->start(texture, liveryFolder(), liveryFileName(CarIndex, slot));
    co_await engine::nextFrame(); // the worker encodes and flushes while this frame finishes
    const LiveryWrite result = writer->result().value_or(LiveryWrite{false, "the write did not start"});
    const bool written = result.written;
    if (!written) engine::log("LIVERY: " + result.problem);
    if (written) {
        std::string folder = (liveryFolder() / "").string();
        engine::log("<color=orange>Saved Successfully!</color>" + folder + liveryFileName(CarIndex, slot));
    }
    setCursorShown(true);
    co_await engine::seconds(0.5f);
    // Loading the slot back after a failed write would put the older file on the car and throw the
    // flattened painting away: the car keeps showing the canvas instead.
    if (written) {
        LoadLivery(currentSlot());
        if (MessageText) startRoutine(SavedTextAnimation("SAVED!", 2.0f));
    }
    co_await engine::nextFrame();
}

void TexturePainter::SaveLivery(int slot) {
    if (slot < 0 || slot >= keys::kPaintedLiverySlots) {
        engine::log("PAINT: there is no painting slot " + std::to_string(slot) + " (0 to 5); nothing saved");
        return;
    }
    const int value = slot + keys::kPaintedLiveryFirst;
    if (carColorManager) carColorManager->SelectedLivery = value;
    const int car = carColorManager ? carColorManager->CarSelected : CarIndex;
    engine::saveStore().writeInt(keys::livery(car), value);
    setCursorShown(false);
    startRoutine(SaveTexture(slot));
}

void TexturePainter::LoadLivery(int slot) {
    std::shared_ptr<engine::Texture> image = readLivery(CarIndex, slot);
    if (!image) return; // never saved (silent) or unreadable (logged): the car keeps its texture
    if (auto body = assetAt(CarMaterial, CarIndex, "CarMaterial")) body->setMainTexture(image);
    const int value = slot + keys::kPaintedLiveryFirst;
    if (carColorManager) carColorManager->SelectedLivery = value;
    const int car = carColorManager ? carColorManager->CarSelected : CarIndex;
    engine::saveStore().writeInt(keys::livery(car), value);
    startRoutine(UpdateMaterials());
    if (MessageText) startRoutine(SavedTextAnimation("LOADED!", 1.5f));
}

void TexturePainter::back() {
    LoadLivery(currentSlot());
}

void TexturePainter::OpenSaveSlots(bool on) {
    if (on && LoadSlotUItoggle) LoadSlotUItoggle->setIsOn(false);
}

void TexturePainter::OpenLoadSlots(bool on) {
    if (on && SaveSlotUItoggle) SaveSlotUItoggle->setIsOn(false);
}

void TexturePainter::ShowCursor() {
    saving = false;
}

engine::Routine TexturePainter::SavedTextAnimation(std::string text, float time) {
    if (engine::Text* message = MessageText.get()) {
        message->text = text;
        message->object().setActive(true);
    }
    co_await engine::seconds(time);
    if (engine::Text* message = MessageText.get()) message->object().setActive(false);
}

// ---- Brush ----

void TexturePainter::SetBrushMode(int m) {
    mode = static_cast<Painter_BrushMode>(m);
    if (engine::SpriteRenderer* cursor = cursorRenderer())
        cursor->sprite = mode == Painter_BrushMode::PAINT ? cursorPaint : cursorDecal;
}

void TexturePainter::SetBrushDecal(int index) {
    std::shared_ptr<engine::Sprite> chosen = assetAt(decals, index, "decals");
    if (!chosen) return; // an index past the list would show nothing and stamp nothing
    decalsIndex = index;
    if (engine::SpriteRenderer* cursor = cursorRenderer()) cursor->sprite = chosen;
}

void TexturePainter::SetBrushSize(float size) {
    brushSize = size;
    if (engine::SceneObject* cursor = brushCursor.get()) cursor->transform().setLocalScale(stampScale());
}

void TexturePainter::SetBrushSizeX(float x) {
    XBrushSize = x;
    if (engine::SceneObject* cursor = brushCursor.get()) cursor->transform().setLocalScale(stampScale());
}

void TexturePainter::SetBrushSizeY(float y) {
    YBrushSize = y;
    if (engine::SceneObject* cursor = brushCursor.get()) cursor->transform().setLocalScale(stampScale());
}

void TexturePainter::SetBrushRotation(float a) {
    if (a > 85 && a < 95)
        a = 90;
    else if (a > 175 && a < 185)
        a = 180;
    else if (a > 265 && a < 275)
        a = 270;
    rotation = a;
    if (engine::SceneObject* cursor = brushCursor.get())
        cursor->transform().setLocalRotation(engine::Quaternion::fromEuler(0, 0, a));
    detail::setText(rotationText, engine::formatFloat(a) + "°");
}

void TexturePainter::FlipX() {
    flippedX = -flippedX;
    if (engine::SceneObject* cursor = brushCursor.get()) {
        const Vector3 s = cursor->transform().localScale();
        cursor->transform().setLocalScale({-(s.x * XBrushSize), s.y * YBrushSize, s.z});
    }
}

void TexturePainter::FlipY() {
    flippedY = -flippedY;
    if (engine::SceneObject* cursor = brushCursor.get()) {
        const Vector3 s = cursor->transform().localScale();
        cursor->transform().setLocalScale({s.x * XBrushSize, -(s.y * YBrushSize), s.z});
    }
}

void TexturePainter::RedDecalMaterial(float v) {
    redDecalColor = v;
    DecalColor = {redDecalColor, greenDecalColor, blueDecalColor, alphaDecalColor};
    if (engine::SpriteRenderer* cursor = cursorRenderer()) cursor->color = DecalColor;
}

void TexturePainter::GreenDecalMaterial(float v) {
    greenDecalColor = v;
    DecalColor = {redDecalColor, greenDecalColor, blueDecalColor, alphaDecalColor};
    if (engine::SpriteRenderer* cursor = cursorRenderer()) cursor->color = DecalColor;
}

void TexturePainter::BlueDecalMaterial(float v) {
    blueDecalColor = v;
    DecalColor = {redDecalColor, greenDecalColor, blueDecalColor, alphaDecalColor};
    if (engine::SpriteRenderer* cursor = cursorRenderer()) cursor->color = DecalColor;
}

void TexturePainter::AlphaDecalMaterial(float v) {
    alphaDecalColor = v;
    DecalColor = {redDecalColor, greenDecalColor, blueDecalColor, alphaDecalColor};
    if (engine::SpriteRenderer* cursor = cursorRenderer()) cursor->color = DecalColor;
}

engine::Routine TexturePainter::BlinkCursor() {
    co_await engine::seconds(0.2f);
    for (;;) {
        if (engine::SpriteRenderer* cursor = cursorRenderer()) cursor->color = DecalColor;
        co_await engine::seconds(0.5f);
        if (engine::SpriteRenderer* cursor = cursorRenderer())
            cursor->color = {DecalColor.r, DecalColor.g, DecalColor.b, 0.5f};
        co_await engine::seconds(0.2f);
    }
}

// ---- Zones and arrows ----

void TexturePainter::BrushZone(std::string name) {
    struct Zone {
        const char* name;
        Vector3 TexturePainter::*position;
        ActualZone zone;
    };
    static const Zone zones[] = {{"Right", &TexturePainter::RightZone, ActualZone::right},
                                 {"Left", &TexturePainter::LeftZone, ActualZone::left},
                                 {"Hood", &TexturePainter::HoodZone, ActualZone::top},
                                 {"Front", &TexturePainter::FrontZone, ActualZone::front},
                                 {"Back", &TexturePainter::BackZone, ActualZone::back}};
    for (const Zone& z : zones) {
        if (name != z.name) continue; // exact, case-sensitive
        if (engine::SceneObject* cursor = brushCursor.get()) cursor->transform().setLocalPosition(this->*z.position);
        _zone = z.zone;
        return;
    }
}

// Which coordinate of the cursor's local position an arrow changes in each zone, and in which
// direction: 0 = x, 1 = y; a negative axis code subtracts. Codes: +1 x+, -1 x-, +2 y+, -2 y-.
void TexturePainter::arrowMove(int right, int leftTop, int backZone, int front, float d) {
    moving = true;
    setCursorShown(true);
    int code = leftTop;
    switch (_zone) {
    case ActualZone::right:
        code = right;
        break;
    case ActualZone::left:
    case ActualZone::top:
        code = leftTop;
        break;
    case ActualZone::back:
        code = backZone;
        break;
    case ActualZone::front:
        code = front;
        break;
    }
    if (engine::SceneObject* cursor = brushCursor.get()) {
        Vector3 p = cursor->transform().localPosition();
        const float delta = code > 0 ? d : -d;
        if (std::abs(code) == 1)
            p.x += delta;
        else
            p.y += delta;
        cursor->transform().setLocalPosition(p);
    }
    startRoutine(MovingBool());
}

void TexturePainter::MoveBrushRight(float d) {
    arrowMove(-1, +1, +2, -2, d);
}
void TexturePainter::MoveBrushLeft(float d) {
    arrowMove(+1, -1, -2, +2, d);
}
void TexturePainter::MoveBrushUp(float d) {
    arrowMove(-2, +2, -1, +1, d);
}
void TexturePainter::MoveBrushDown(float d) {
    arrowMove(+2, -2, +1, -1, d);
}

engine::Routine TexturePainter::MovingBool() {
    co_await engine::seconds(2.0f);
    moving = false;
}

} // namespace paint

/*
 * Assembles the paint shop, the livery painter and their two panels from scene objects, and wires
 * them together with stored pointers and handlers bound by method name. Build order matters:
 * addPaintShop fills the material lists, addLiveryPainter takes the body materials from them and
 * sets up an off-view canvas with its own camera, and addLiveryPanel makes one button for each
 * decal the painter holds. The panel builders also hand sliders, labels and holders back to the
 * components, so these can reach their widgets. Once built, control flows from a widget's event to
 * the bound method.
 */
#include "paint/paint_scene_parts.h"

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_texture.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "garage/panel_switch.h"
#include "paint/panel_toggle.h"

namespace paint {

using engine::kWidgetStyle;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// A caption on the left and a draggable slider filling the row, `y` reference pixels from the top.
engine::Slider& addSliderRow(std::string name, SceneObject& parent, float y, std::string caption, float lo, float hi,
                             float rowHeight = 34) {
    engine::addLabel(name + "Label", parent, {0, 0}, {110, rowHeight}, {70, y}, std::move(caption), 20).alignment =
        engine::TextAlignment::Left;
    engine::Slider& s =
        engine::addPlaced(std::move(name), parent, {0, 0}, {270, rowHeight}, {270, y}).addComponent<engine::Slider>();
    // The range is set before the caller attaches any handler, so building a row cannot send a
    // value to the shop or the painter.
    s.setRange(lo, hi);
    return s;
}

// Adds a new switch on every call, so a host that is passed twice would carry two of them. The
// callers give each switch a host of its own.
garage::PanelSwitch& switchFor(SceneObject& host, SceneObject& target) {
    auto& s = host.addComponent<garage::PanelSwitch>();
    s.Target = &target;
    return s;
}

// A button on the main menu that shows `panel` and hides the menu, under the Drive button.
engine::Button& addOpener(SceneObject& mainMenu, std::string name, std::string caption, float y, SceneObject& panel) {
    engine::Button& open =
        engine::addButton(std::move(name), mainMenu, {1, 0}, {220, 56}, {-150, y}, std::move(caption));
    // The button's own switch shows the panel. Handlers that a caller appends to the returned
    // button come after both switches in the list, which is how PaintStart and StartDecal are
    // added.
    open.onClick.push_back(engine::bind(switchFor(open.object(), panel), "Show"));
    // A second switch on a child, because one switch holds one target.
    SceneObject& hider = SceneObject::create("HideMenu", &open.object());
    open.onClick.push_back(engine::bind(switchFor(hider, mainMenu), "Hide"));
    return open;
}

// Back to the main menu from a panel.
engine::Button& addCloser(SceneObject& panel, std::string name, std::string caption, Vector2 anchor, Vector2 size,
                          Vector2 at, SceneObject& closes, SceneObject& mainMenu,
                          engine::Color color = kWidgetStyle.button) {
    // The button may sit deeper than what it closes: Done lives in Tools but hides the whole
    // livery screen, Zones and Message included. That is why `panel` and `closes` are separate
    // parameters.
    engine::Button& close = engine::addButton(std::move(name), panel, anchor, size, at, std::move(caption), color);
    SceneObject& shower = SceneObject::create("ShowMenu", &close.object());
    close.onClick.push_back(engine::bind(switchFor(close.object(), closes), "Hide"));
    close.onClick.push_back(engine::bind(switchFor(shower, mainMenu), "Show"));
    return close;
}

} // namespace

void buildDecalEntity(SceneObject& root) {
    // The layer puts a stamp in the canvas camera's mask and keeps it out of the garage view. On
    // another layer it would be missing from the composed livery.
    root.setLayer(kCanvasLayer);
    root.addComponent<engine::SpriteRenderer>();
}

// ---- Components ----

ChangeColor& addPaintShop(SceneObject& garage, garage::CarSelector& selector, const PaintShopDef& def) {
    auto& shop = garage.addComponent<ChangeColor>();
    // The five lists are parallel: entry n of each belongs to car n. A car without one of these
    // parts still pushes its null, because skipping it would shift every later car onto its
    // neighbour's material.
    for (const CarMaterials& car : def.cars) {
        shop.Mat.push_back(car.body);
        shop.GMat.push_back(car.glass);
        shop.w1Mat.push_back(car.wheel);
        shop.Nmat.push_back(car.neon);
        shop.PlateTexts.push_back(car.plateText);
    }
    shop.Livery = def.liveries;
    shop.PlateMaterial = def.plateMaterial;
    shop.Plates = def.plates;
    shop.Decals = def.windshieldDecals;
    shop.CompleteAlpha = def.clear;
    shop.ButtonSound = def.button;
    shop.SprayLoadSound = def.spray;
    // The audio source is looked up, not added, so it has to be on the garage object before this
    // function runs.
    shop.AuSource = garage.getComponent<engine::AudioSource>();
    // Tyre smoke the driving scene may one day use: a light grey, saved with every confirm.
    shop.sR = shop.sG = shop.sB = 0.85f;

    SceneObject& spray = SceneObject::create("PaintSpray", &garage);
    spray.transform().setPosition(def.sprayAt);
    spray.transform().lookAt({0, 0.8f, 0});
    auto& particles = spray.addComponent<engine::ParticleEmitter>();
    // The emitter stays quiet until something plays it, and then gives one short burst: 140
    // particles a second for 0.35 seconds is about 49 particles.
    particles.playOnAwake = false;
    particles.loop = false;
    particles.duration = 0.35f;
    particles.emissionRate = 140;
    particles.startSpeed = 3.2f;
    particles.startLifetime = 0.7f;
    particles.startSize = 0.05f;
    particles.coneAngle = 12;
    shop.PaintParticles = &particles;

    selector.ColorScript = &shop;
    return shop;
}

TexturePainter& addLiveryPainter(SceneObject& garage, garage::CarSelector& selector, ChangeColor& shop,
                                 engine::Camera& sceneCamera, const PainterDef& def) {
    // Created without a parent, unlike the spray, so the canvas is a scene root of its own and
    // does not move with the garage object.
    SceneObject& rig = SceneObject::create("LiveryCanvas");
    rig.transform().setPosition({0, -500, 0}); // out of every view; the garage camera skips its layer too
    rig.setLayer(kCanvasLayer);
    SceneObject& container = SceneObject::create("Container", &rig);
    container.setLayer(kCanvasLayer);

    // CursorSpace sits so that the cursor's first place (kStartCursor) lands on the hood.
    const Vector3 offset{def.hood.x - kStartCursor.x, def.hood.y - kStartCursor.y, 0};
    SceneObject& cursorSpace = SceneObject::create("CursorSpace", &rig);
    cursorSpace.transform().setLocalPosition(offset);
    SceneObject& cursor = SceneObject::create("Cursor", &cursorSpace);
    // The canvas camera draws this layer alone, so the cursor needs it to appear in the composed
    // image over the stamps.
    cursor.setLayer(kCanvasLayer);
    // Above stamps made with the Stamp button, which set no order of their own.
    cursor.addComponent<engine::SpriteRenderer>().sortingOrder = 1;

    // The quad and painter.baseMaterial share this one material, so a texture the painter puts on
    // it shows behind the stamps without touching the quad.
    auto background = std::make_shared<engine::Material>();
    background->name = "LiveryBackground";
    SceneObject& quad = SceneObject::create("Background", &rig);
    quad.setLayer(kCanvasLayer);
    // Depth order as the canvas camera at z -1 sees it: the cursor and the stamp container at z 0
    // are one unit away, and the background at 0.5 lies behind them at 1.5. All of it falls
    // between the clip planes at 0.01 and 5.
    quad.transform().setLocalPosition({0, 0, 0.5f});
    quad.addComponent<engine::MeshFilter>(engine::Mesh::quad());
    quad.addComponent<engine::MeshRenderer>(background);

    // One texture in two roles: the canvas camera renders into it and the painter reads it as
    // canvasTexture. Giving either a different texture would cut the painter off from what was
    // drawn.
    auto target = std::make_shared<engine::RenderTexture>(kCanvasPixels, kCanvasPixels);
    target->name = "LiveryCanvas";
    SceneObject& camObject = SceneObject::create("CanvasCamera", &rig);
    camObject.transform().setLocalPosition({0, 0, -1});
    auto& canvasCam = camObject.addComponent<engine::Camera>();
    canvasCam.orthographic = true;
    // Half the view's height, so the square target shows exactly one unit each way, from -0.5 to
    // 0.5. That makes a canvas position equal to (u - 0.5, v - 0.5): u 0.75 sits at x 0.25, which
    // is pixel column 768 of 1024.
    canvasCam.orthographicSize = 0.5f;
    canvasCam.nearClipPlane = 0.01f;
    canvasCam.farClipPlane = 5;
    canvasCam.clearFlags = engine::CameraClear::SolidColor;
    canvasCam.backgroundColor = engine::Color::white();
    canvasCam.cullingMask = 1u << kCanvasLayer;
    canvasCam.targetTexture = target;
    canvasCam.composeOnCpu = true;
    // Clears only the canvas bit (1 << 8 = 256) and keeps whatever other layers the garage camera
    // already shows.
    sceneCamera.cullingMask &= ~(1u << kCanvasLayer);

    auto& painter = garage.addComponent<TexturePainter>();
    painter.brushCursor = &cursor;
    painter.brushContainer = &container;
    painter.sceneCamera = &sceneCamera;
    painter.canvasCam = &canvasCam;
    painter.cursorPaint = def.cursorPaint;
    // With no decals the cursor starts without a decal sprite, since front() on an empty vector is
    // undefined.
    painter.cursorDecal = def.decals.empty() ? nullptr : def.decals.front();
    painter.canvasTexture = target;
    painter.baseMaterial = background;
    painter.decals = def.decals;
    painter.carManager = &selector;
    painter.carColorManager = &shop;
    // Reads the list addPaintShop filled, so the shop must be built before the painter. The
    // entries keep the shop's car order.
    painter.CarMaterial = shop.Mat;
    // Converts a canvas position into CursorSpace by taking the offset away, which the parent's
    // transform adds back. With an offset of -0.1, a zone at x -0.3 is stored as -0.2 and shows at
    // -0.3 again. The hood always comes out as kStartCursor, because the offset was derived from
    // it.
    const auto zone = [&](Vector2 at) { return Vector3{at.x - offset.x, at.y - offset.y, 0}; };
    painter.HoodZone = zone(def.hood);
    painter.LeftZone = zone(def.left);
    painter.RightZone = zone(def.right);
    painter.FrontZone = zone(def.front);
    painter.BackZone = zone(def.back);
    selector.DecalsSystemScript = &painter;
    return painter;
}

// ---- Paint panel ----

SceneObject& addPaintPanel(SceneObject& canvas, SceneObject& mainMenu, ChangeColor& shop,
                           const std::vector<std::string>& liveryNames) {
    SceneObject& panel = engine::addPanel("PaintPanel", canvas, {430, 680}, false);
    panel.getComponent<engine::UIRect>()->place({1, 0.5f}, {430, 680}, {-235, 0});
    shop.PaintPanel = &panel;
    engine::addLabel("Title", panel, {0.5f, 0}, {400, 44}, {0, 30}, "Paint shop", 32);

    shop.SectionText = &engine::addLabel("SectionText", panel, {0, 0}, {200, 40}, {120, 80}, "Body", 26);
    engine::addButton("Section", panel, {1, 0}, {150, 44}, {-95, 80}, "Next >")
        .onClick.push_back(engine::bind(shop, "NextSection"));

    // Both sections are stretched over the same panel and use the same rows, so only one may be
    // active at a time. Body starts visible, in step with the "Body" caption above.
    SceneObject& body = engine::addStretched("Body", panel);
    SceneObject& details = engine::addStretched("Details", panel);
    details.setActive(false);
    shop.BodySection = &body;
    shop.DetailsSection = &details;

    // One table row describes a slider completely: its caption, the method it calls and, as a
    // pointer to member, the ChangeColor field that keeps it. The setter is a plain string, so the
    // compiler does not catch a misspelt method name.
    struct Row {
        const char* name;
        const char* caption;
        const char* setter;
        SliderRef ChangeColor::*slider;
        float hi;
    };
    const Row bodyRows[] = {{"Red", "Red", "SetR", &ChangeColor::CarColorRed, 1},
                            {"Green", "Green", "SetG", &ChangeColor::CarColorGreen, 1},
                            {"Blue", "Blue", "SetB", &ChangeColor::CarColorBlue, 1},
                            {"Gloss", "Gloss", "SetGloss", &ChangeColor::CarGloss, 1},
                            {"Metal", "Metal", "SetMetal", &ChangeColor::CarMetal, 1}};
    float y = 140;
    for (const Row& r : bodyRows) {
        engine::Slider& s = addSliderRow(r.name, body, y, r.caption, 0, r.hi, 40);
        s.onValueChanged.push_back(engine::bind(shop, r.setter));
        // Only the body rows add this second handler; the glass, wheel and neon sliders below
        // change their values without the spray.
        s.onValueChanged.push_back(engine::bind(shop, "PlayPaintParticles"));
        shop.*r.slider = &s;
        y += 56;
    }
    engine::addLabel("LiveryLabel", body, {0.5f, 0}, {400, 34}, {0, 440}, "Livery", 24);
    // Four buttons to a line: index 5 gets x -50 and y 546. Two lines fit; a third, at 602, would
    // run into Confirm, centred at 680 - 42 = 638. The index is what SetLivery receives, so
    // reordering the names changes the number behind each caption.
    for (size_t i = 0; i < liveryNames.size(); ++i) {
        const float x = -150 + 100 * static_cast<float>(i % 4);
        const float row = 490 + 56 * static_cast<float>(i / 4);
        engine::Button& pick =
            engine::addButton("Livery" + std::to_string(i), body, {0.5f, 0}, {94, 48}, {x, row}, liveryNames[i]);
        pick.getComponent<engine::Text>()->fontSize = 19;
        pick.onClick.push_back(engine::bind(shop, "SetLivery", static_cast<int>(i)));
    }

    // Ten rows, 37 apart from 128, put the last at 461, clear of the plate controls at 510. An
    // eleventh row would land at 498 and collide with them. Pulse alone runs to 3, as it is a rate
    // and not a colour channel.
    const Row detailRows[] = {{"GlassR", "Glass R", "SetGlassR", &ChangeColor::GlassRslider, 1},
                              {"GlassG", "Glass G", "SetGlassG", &ChangeColor::GlassGslider, 1},
                              {"GlassB", "Glass B", "SetGlassB", &ChangeColor::GlassBslider, 1},
                              {"WheelR", "Wheel R", "SetWheelR", &ChangeColor::WheelRslider, 1},
                              {"WheelG", "Wheel G", "SetWheelG", &ChangeColor::WheelGslider, 1},
                              {"WheelB", "Wheel B", "SetWheelB", &ChangeColor::WheelBslider, 1},
                              {"NeonR", "Neon R", "SetNeonR", &ChangeColor::NeonRslider, 1},
                              {"NeonG", "Neon G", "SetNeonG", &ChangeColor::NeonGslider, 1},
                              {"NeonB", "Neon B", "SetNeonB", &ChangeColor::NeonBslider, 1},
                              {"Pulse", "Pulse", "SetNeonPulseSpeed", &ChangeColor::NeonPulseSlider, 3}};
    y = 128;
    for (const Row& r : detailRows) {
        engine::Slider& s = addSliderRow(r.name, details, y, r.caption, 0, r.hi, 30);
        s.onValueChanged.push_back(engine::bind(shop, r.setter));
        shop.*r.slider = &s;
        y += 37;
    }
    engine::addButton("PlatePrevious", details, {0, 0}, {56, 44}, {45, 510}, "<")
        .onClick.push_back(engine::bind(shop, "PlatePrevious"));
    auto& plate =
        engine::addPlaced("PlateText", details, {0.5f, 0}, {220, 44}, {0, 510}).addComponent<engine::InputField>();
    plate.placeholder = "plate";
    plate.setCharacterLimit(8);
    // Every edit, so what the player typed is what a confirm saves even without pressing Return.
    plate.onValueChanged.push_back(engine::bind(shop, "PlateText"));
    shop.PlateTextText = &plate;
    engine::addButton("PlateNext", details, {1, 0}, {56, 44}, {-45, 510}, ">")
        .onClick.push_back(engine::bind(shop, "PlateNext"));
    engine::addLabel("DecalLabel", details, {0.5f, 0}, {220, 44}, {0, 566}, "Windshield", 22);
    engine::addButton("DecalPrevious", details, {0, 0}, {56, 44}, {45, 566}, "<")
        .onClick.push_back(engine::bind(shop, "decalPrevious"));
    engine::addButton("DecalNext", details, {1, 0}, {56, 44}, {-45, 566}, ">")
        .onClick.push_back(engine::bind(shop, "decalNext"));

    engine::addButton("Confirm", panel, {0.5f, 1}, {180, 56}, {-100, -42}, "Confirm", kWidgetStyle.accent)
        .onClick.push_back(engine::bind(shop, "ConfirmColor"));
    // Back only swaps the panel for the menu. It calls nothing on the shop, so leaving this way
    // does not go through ConfirmColor.
    addCloser(panel, "Back", "Back", {0.5f, 1}, {180, 56}, {100, -42}, panel, mainMenu);

    engine::Button& open = addOpener(mainMenu, "Paint", "Paint", 170, panel);
    open.onClick.push_back(engine::bind(shop, "PaintStart"));
    return panel;
}

// ---- Livery panel ----

SceneObject& addLiveryPanel(SceneObject& canvas, SceneObject& mainMenu, TexturePainter& painter) {
    // A full-screen holder without an image, so the car between its parts stays tappable.
    SceneObject& screen = engine::addStretched("LiveryPanel", canvas);
    // Starts hidden, and the opener's switch shows it. Tools, Zones and Message are all its
    // children, so this single flag covers the whole painter interface.
    screen.setActive(false);
    painter.PaintingPanel = &screen;

    SceneObject& tools = engine::addPanel("Tools", screen, {430, 690}, true);
    tools.getComponent<engine::UIRect>()->place({1, 0.5f}, {430, 690}, {-235, 0});
    engine::addLabel("Title", tools, {0.5f, 0}, {400, 40}, {0, 26}, "Livery painter", 30);

    SceneObject& grid = engine::addPlaced("Decals", tools, {0.5f, 0}, {400, 250}, {0, 180});
    for (size_t i = 0; i < painter.decals.size(); ++i) {
        const float x = 25 + 50 * static_cast<float>(i % 8), row = 25 + 50 * static_cast<float>(i / 8);
        engine::SceneObject& cell = engine::addPlaced(std::to_string(i), grid, {0, 0}, {46, 46}, {x, row});
        cell.addComponent<engine::Image>().sprite = "decal/" + std::to_string(i);
        auto& pick = cell.addComponent<engine::Button>();
        pick.onClick.push_back(engine::bind(painter, "SetBrushDecal", static_cast<int>(i)));
    }

    struct Row {
        const char* name;
        const char* caption;
        const char* op;
    };
    const Row tint[] = {{"Red", "Red", "RedDecalMaterial"},
                        {"Green", "Green", "GreenDecalMaterial"},
                        {"Blue", "Blue", "BlueDecalMaterial"},
                        {"Alpha", "Opacity", "AlphaDecalMaterial"}};
    float y = 330;
    for (const Row& r : tint) {
        engine::Slider& s = addSliderRow(r.name, tools, y, r.caption, 0, 1, 30);
        // The value is set before the handler is attached, so the tint starts at full without a
        // call to the painter while the panel is being built.
        s.setValue(1);
        s.onValueChanged.push_back(engine::bind(painter, r.op));
        y += 36;
    }
    // The scale runs from a quarter to four times, with 1 as the starting size. The painter keeps
    // this slider and the rotation one, so it can reach them as well as be called by them.
    engine::Slider& size = addSliderRow("Size", tools, 478, "Size", 0.25f, 4, 30);
    size.setValue(1);
    size.onValueChanged.push_back(engine::bind(painter, "SetBrushSize"));
    painter.sizeSlider = &size;
    engine::Slider& turn = addSliderRow("Rotation", tools, 514, "Turn", 0, 360, 30);
    turn.onValueChanged.push_back(engine::bind(painter, "SetBrushRotation"));
    painter.rotationSlider = &turn;
    painter.rotationText = &engine::addLabel("RotationText", tools, {1, 0}, {60, 30}, {-30, 514}, "0°", 18);

    const struct {
        const char* name;
        const char* caption;
        const char* op;
    } buttons[] = {{"FlipX", "Flip X", "FlipX"},
                   {"FlipY", "Flip Y", "FlipY"},
                   {"Undo", "Undo", "Undo"},
                   {"Clear", "Clear", "DeleteAll"}};
    for (size_t i = 0; i < std::size(buttons); ++i)
        engine::addButton(buttons[i].name, tools, {0, 0}, {94, 44}, {60 + 102 * static_cast<float>(i), 562},
                          buttons[i].caption)
            .onClick.push_back(engine::bind(painter, buttons[i].op));

    // Save and load: a toggle opens a row of six slots; opening one closes the other.
    SceneObject& saveSlots = engine::addPlaced("SaveSlots", tools, {0.5f, 1}, {400, 44}, {0, -28});
    // Occupies the very same place as SaveSlots, so the two rows would cover each other if both
    // were active.
    SceneObject& loadSlots = engine::addPlaced("LoadSlots", tools, {0.5f, 1}, {400, 44}, {0, -28});
    // Slots count from 0 in object names and handler arguments but from 1 in captions: the button
    // "S1" saves slot 0 and "L6" loads slot 5.
    for (int slot = 0; slot < 6; ++slot) {
        const float x = 33 + 67 * static_cast<float>(slot);
        engine::addButton(std::to_string(slot), saveSlots, {0, 0.5f}, {60, 44}, {x, 0}, "S" + std::to_string(slot + 1),
                          kWidgetStyle.accent)
            .onClick.push_back(engine::bind(painter, "SaveLivery", slot));
        engine::addButton(std::to_string(slot), loadSlots, {0, 0.5f}, {60, 44}, {x, 0}, "L" + std::to_string(slot + 1))
            .onClick.push_back(engine::bind(painter, "LoadLivery", slot));
    }
    saveSlots.setActive(false);
    loadSlots.setActive(false);
    painter.SaveSlotUIpanel = &saveSlots;
    painter.LoadSlotUIpanel = &loadSlots;
    // Each toggle has two handlers: SetShown on its own PanelToggle for the row of slots, then the
    // painter's method. The returned pointer stays valid after the lambda ends, because the
    // component belongs to the scene object.
    const auto addSlotToggle = [&](const char* name, const char* caption, float x, SceneObject& slots, const char* op) {
        SceneObject& o = engine::addPlaced(name, tools, {0, 0}, {120, 44}, {x, 614});
        auto& toggle = o.addComponent<engine::Toggle>();
        // Off matches the rows hidden just above, and no handler is told about it. A toggle
        // starting on would disagree with its hidden row until the first tap.
        toggle.setIsOnWithoutNotify(false);
        engine::addLabel("Label", o, {0, 0.5f}, {80, 44}, {90, 0}, caption, 22);
        auto& shows = o.addComponent<PanelToggle>();
        shows.Target = &slots;
        toggle.onValueChanged.push_back(engine::bind(shows, "SetShown"));
        toggle.onValueChanged.push_back(engine::bind(painter, op));
        return &toggle;
    };
    painter.SaveSlotUItoggle = addSlotToggle("SaveToggle", "Save", 40, saveSlots, "OpenSaveSlots");
    painter.LoadSlotUItoggle = addSlotToggle("LoadToggle", "Load", 160, loadSlots, "OpenLoadSlots");

    engine::Button& done =
        addCloser(tools, "Done", "Done", {1, 0}, {120, 44}, {-75, 614}, screen, mainMenu, kWidgetStyle.accent);
    // Inserted at the front, so the painter's back() stands ahead of the two switches that hide
    // the screen and show the menu. Appending it would place it after the screen has been hidden.
    done.onClick.insert(done.onClick.begin(), engine::bind(painter, "back"));

    // The arrow workflow: jump to a zone, nudge, stamp at the cursor.
    SceneObject& zones = engine::addPanel("Zones", screen, {420, 150}, true);
    zones.getComponent<engine::UIRect>()->place({0, 1}, {420, 150}, {230, -95});
    const char* zoneNames[] = {"Hood", "Left", "Right", "Front", "Back"};
    // The same text serves as object name, caption and BrushZone argument, so changing a caption
    // here also changes what the painter is asked for.
    for (int i = 0; i < 5; ++i)
        engine::addButton(zoneNames[i], zones, {0, 0}, {76, 42}, {46 + 82 * static_cast<float>(i), 32}, zoneNames[i])
            .onClick.push_back(engine::bind(painter, "BrushZone", std::string(zoneNames[i])));
    const struct {
        const char* name;
        const char* caption;
        const char* op;
        float x;
    } arrows[] = {{"LeftArrow", "<", "MoveBrushLeft", 40},
                  {"Up", "^", "MoveBrushUp", 105},
                  {"Down", "v", "MoveBrushDown", 170},
                  {"RightArrow", ">", "MoveBrushRight", 235}};
    // All four arrows pass the same positive step; the direction lies in the method chosen, not in
    // the sign.
    for (const auto& a : arrows)
        engine::addButton(a.name, zones, {0, 0}, {58, 52}, {a.x, 100}, a.caption)
            .onClick.push_back(engine::bind(painter, a.op, 0.01f));
    engine::addButton("Stamp", zones, {0, 0}, {130, 52}, {340, 100}, "Stamp", kWidgetStyle.accent)
        .onClick.push_back(engine::bind(painter, "ApplyDecals"));

    // Hangs on the screen, not on Tools, and is shifted left by 215, half the width of Tools, so
    // it stands over the part of the view the tools leave free. It starts empty, and the painter
    // fills it through MessageText.
    engine::Text& message = engine::addLabel("Message", screen, {0.5f, 0}, {400, 80}, {-215, 190}, "", 56);
    message.color = kWidgetStyle.accent;
    painter.MessageText = &message;

    engine::Button& open = addOpener(mainMenu, "Livery", "Livery", 240, screen);
    open.onClick.push_back(engine::bind(painter, "StartDecal"));
    return screen;
}

} // namespace paint

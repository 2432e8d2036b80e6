// The livery painter on the test garage: taps, undo, the merge and its files, the brush, zones.
#include "paint/texture_painter.h"

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "paint/livery_files.h"
#include "progress/save_keys.h"
#include "tests/paint/paint_fixture.h"

using namespace paint;
using engine::Vector3;
using painttest::PaintTest;
namespace keys = progress::keys;
namespace fs = std::filesystem;

namespace {

void expectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class Painter : public PaintTest {
protected:
    void start() {
        buildGarage();
        frames(1);
        frames(30); // the first re-seed has put the canvas on the car
    }
    int stampCount() const { return painter->brushContainer->transform().childCount(); }
    engine::Material& body(int car) { return *painter->CarMaterial[car]; }
    engine::SpriteRenderer& cursor() { return *painter->brushCursor->getComponent<engine::SpriteRenderer>(); }
    // The canvas as the car shows it, composed.
    const engine::Texture& canvas() {
        painter->canvasCam->render();
        return *painter->canvasTexture->texture();
    }
    static engine::Color pixelAt(const engine::Texture& t, float u, float v) {
        return t.getPixel(static_cast<int>(u * t.width()), static_cast<int>(v * t.height()));
    }
};

} // namespace

TEST_F(Painter, ATapOnTheCarStampsAtItsTextureCoordinate) {
    start();
    ASSERT_EQ(body(0).mainTexture(), painter->canvasTexture->texture()) << "the car shows the canvas";
    painter->RedDecalMaterial(1);
    painter->GreenDecalMaterial(0);
    painter->BlueDecalMaterial(0);
    painter->SetBrushDecal(5);
    tap({0.5f, 0, 0}); // texture coordinate (0.75, 0.5)

    ASSERT_EQ(painter->brushCounter, 1);
    ASSERT_EQ(stampCount(), 1);
    engine::SceneObject& stamp = *painter->DecalsList[0];
    expectNear(stamp.transform().localPosition(), {0.25f, 0, 0});
    auto& sprite = *stamp.getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite.sprite, painter->decals[5]);
    EXPECT_EQ(sprite.sortingOrder, 0);
    EXPECT_EQ(cursor().sortingOrder, 1) << "the cursor draws over the newest stamp";
    const engine::Color at = pixelAt(canvas(), 0.75f, 0.5f);
    EXPECT_NEAR(at.r, 1, 0.01f);
    EXPECT_NEAR(at.g, 0, 0.01f);
    // Beside it, the car's livery as the background.
    EXPECT_NEAR(pixelAt(canvas(), 0.1f, 0.1f).r, 0.5f, 0.01f);
}

TEST_F(Painter, MissesWidgetsAndOtherCollidersPlaceNothing) {
    start();
    tap({0, 3, 0}); // past the car
    tap({4, 0, 0}); // the crate: a box collider
    EXPECT_EQ(painter->brushCounter, 0);
    // A button drawn over the car takes the tap.
    engine::SceneObject& ui = engine::SceneObject::create("Canvas");
    ui.addComponent<engine::Canvas>();
    const engine::Vector2 over = screenOf({0, 0, 0});
    engine::addButton("Over", ui, {0, 0}, {200, 200}, {over.x, 720 - over.y}, "Over");
    tap({0, 0, 0});
    EXPECT_EQ(painter->brushCounter, 0);
    // A painter whose panel is closed does not paint.
    destroyNow(ui);
    engine::SceneObject& panel = engine::SceneObject::create("LiveryPanel");
    panel.setActive(false);
    painter->PaintingPanel = &panel;
    tap({0, 0, 0});
    EXPECT_EQ(painter->brushCounter, 0);
    EXPECT_FALSE(painter->brushCursor->active()) << "no cursor on the car while painting is closed";
    panel.setActive(true);
    tap({0, 0, 0});
    EXPECT_EQ(painter->brushCounter, 1);
    EXPECT_EQ(stampCount(), 1);
}

// A finger jumps: its first tap after touching elsewhere stamps where it lands.
TEST_F(Painter, AFingerTapStampsWhereItLands) {
    start();
    engine::ScriptedInput::beginTouch(1, screenOf({0, 3, 0})); // off the car
    frames(1);
    engine::ScriptedInput::endTouch(1, screenOf({0, 3, 0}));
    frames(2);
    engine::ScriptedInput::beginTouch(2, screenOf({-0.5f, 0.5f, 0}));
    frames(1);
    engine::ScriptedInput::endTouch(2, screenOf({-0.5f, 0.5f, 0}));
    frames(1);
    ASSERT_EQ(painter->brushCounter, 1);
    expectNear(painter->DecalsList[0]->transform().localPosition(), {-0.25f, 0.25f, 0});
}

TEST_F(Painter, UndoTakesTheStampsBackNewestFirst) {
    start();
    tap({-0.5f, 0, 0});
    tap({0, 0, 0});
    tap({0.5f, 0, 0});
    ASSERT_EQ(painter->brushCounter, 3);
    engine::ObjectRef third = painter->DecalsList[2];
    painter->Undo();
    frames(1);
    EXPECT_FALSE(third) << "the third stamp went";
    EXPECT_EQ(stampCount(), 2);
    painter->Undo();
    painter->Undo();
    frames(1);
    EXPECT_EQ(stampCount(), 0);
    EXPECT_EQ(painter->brushCounter, 0);
    painter->Undo(); // a fourth does nothing
    EXPECT_EQ(painter->brushCounter, 0);
    // Ctrl+Z at the keyboard, Z alone does nothing.
    tap({0, 0, 0});
    engine::ScriptedInput::pressKey("Z");
    frames(2);
    EXPECT_EQ(painter->brushCounter, 1);
    engine::ScriptedInput::key("LeftControl", true);
    engine::ScriptedInput::pressKey("Z");
    frames(2);
    engine::ScriptedInput::key("LeftControl", false);
    EXPECT_EQ(painter->brushCounter, 0);
}

// Car 3 on built-in livery 0: the 1000th stamp merges into "slot" -99 and the value stays 0.
TEST_F(Painter, TheThousandthStampMergesIntoTheCurrentSlot) {
    start();
    selector->SetCarFromList(3);
    frames(30);
    painter->RedDecalMaterial(0);
    painter->BrushZone("Hood");
    for (int i = 0; i < 999; ++i) painter->ApplyDecals();
    ASSERT_EQ(painter->brushCounter, 999);
    EXPECT_FALSE(painter->saving);
    tap({0.5f, 0.5f, 0}); // the 1000th
    EXPECT_TRUE(painter->saving);
    EXPECT_FALSE(painter->brushCursor->active());
    tap({0.5f, -0.5f, 0}); // while saving, taps do nothing
    frames(12);            // 0.2 s: flattened, stamps gone, file written
    EXPECT_EQ(painter->brushCounter, 0);
    EXPECT_EQ(stampCount(), 0);
    ASSERT_TRUE(fs::is_regular_file(liveryFile("Livery_3-99.png")));
    EXPECT_EQ(livery(3), 0);
    const std::string saved =
        "<color=orange>Saved Successfully!</color>" + (liveryFolder() / "").string() + "Livery_3-99.png";
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), saved), logLines.end());
    frames(10);
    EXPECT_FALSE(painter->saving) << "ShowCursor ran 0.1 s after the merge";

    // The file is the flattened canvas: the stamps (cyan at the hood's place) over the livery.
    const auto file = readLivery(3, -99);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->width(), kCanvasPixels);
    const engine::Color hood = pixelAt(*file, 0.5f, 0.7f);
    EXPECT_NEAR(hood.r, 0, 0.01f);
    EXPECT_NEAR(hood.g, 1, 0.01f);
    EXPECT_EQ(painter->baseMaterial->mainTexture()->width(), kCanvasPixels) << "the background is the merge";
    frames(40); // the slot loaded back, the value kept
    EXPECT_EQ(livery(3), 0);
    EXPECT_EQ(shop->SelectedLivery, 0);
}

TEST_F(Painter, SaveLiveryWritesTheCarsSlotAndItsValue) {
    start();
    engine::SceneObject& message = engine::SceneObject::create("Message");
    painter->MessageText = &message.addComponent<engine::Text>();
    selector->SetCarFromList(7);
    frames(30);
    painter->ApplyDecals();
    painter->SaveLivery(2);
    EXPECT_EQ(livery(7), 101);
    EXPECT_EQ(shop->SelectedLivery, 101);
    EXPECT_FALSE(painter->saving) << "a save does not hold the taps";
    frames(15);
    ASSERT_TRUE(fs::is_regular_file(liveryFile("Livery_72.png")));
    frames(30); // 0.5 s after the write: loaded back, "LOADED!" then "SAVED!"
    EXPECT_TRUE(message.active());
    EXPECT_EQ(painter->MessageText->text, "SAVED!");
    frames(10);
    EXPECT_EQ(body(7).mainTexture(), painter->canvasTexture->texture()) << "the re-seed put the canvas back";
    EXPECT_EQ(painter->baseMaterial->mainTexture()->name, "Livery_72.png");
    frames(150);
    EXPECT_FALSE(message.active());

    // Slots are 0..5: anything else is refused before the store or the disk is touched.
    painter->SaveLivery(6);
    EXPECT_EQ(livery(7), 101);
    EXPECT_EQ(logLines.back(), "PAINT: there is no painting slot 6 (0 to 5); nothing saved");
}

// The pointer comes onto the car while a save waits to merge: the cursor shows, but not in the file.
TEST_F(Painter, TheCursorNeverEndsUpInASavedLivery) {
    start();
    painter->SetBrushDecal(36);
    painter->RedDecalMaterial(0);
    painter->SaveLivery(0);
    engine::ScriptedInput::moveMouse(screenOf({0.5f, 0.5f, 0})); // texture coordinate (0.75, 0.75)
    frames(6);
    EXPECT_TRUE(painter->brushCursor->active());
    EXPECT_NEAR(pixelAt(canvas(), 0.75f, 0.75f).r, 0, 0.01f) << "the cursor shows on the car";
    frames(20);
    const auto saved = readLivery(0, 0);
    ASSERT_TRUE(saved);
    EXPECT_NEAR(pixelAt(*saved, 0.75f, 0.75f).r, 0.5f, 0.01f) << "the livery under it, not the cursor";
}

TEST_F(Painter, LoadingASlotNeverSavedChangesNothing) {
    start();
    engine::SceneObject& message = engine::SceneObject::create("Message");
    message.setActive(false);
    painter->MessageText = &message.addComponent<engine::Text>();
    const auto before = body(0).mainTexture();
    painter->LoadLivery(4);
    frames(5);
    EXPECT_EQ(body(0).mainTexture(), before);
    EXPECT_FALSE(message.active());
    EXPECT_FALSE(engine::saveStore().peek(keys::livery(0)));
    EXPECT_TRUE(logLines.empty());
}

// A file the disk refuses: the canvas is flattened and stays on the car; nothing older comes back.
TEST_F(Painter, AFailedWriteKeepsThePaintingOnTheCar) {
    start();
    engine::Texture older(4, 4, engine::Color::blue());
    ASSERT_TRUE(writeLivery(older, 0, 1));
    painter->ApplyDecals();
    painter->SaveLivery(1);
    {
        painttest::FileSizeLimit full(1000); // the disk fills up: the 1024x1024 livery does not fit
        frames(15);                          // merged and written (refused)
    }
    EXPECT_NE(std::find_if(logLines.begin(), logLines.end(),
                           [](const std::string& l) { return l.rfind("LIVERY: cannot write Livery_01.png", 0) == 0; }),
              logLines.end());
    frames(45);
    EXPECT_EQ(body(0).mainTexture(), painter->canvasTexture->texture());
    EXPECT_EQ(painter->baseMaterial->mainTexture()->width(), kCanvasPixels);
    EXPECT_EQ(readLivery(0, 1)->width(), 4) << "the older file is whole";
    EXPECT_FALSE(painter->saving);
}

// Opening painting again while the car shows the canvas must not feed the canvas into itself.
TEST_F(Painter, ReopeningKeepsTheBackground) {
    start();
    const auto background = painter->baseMaterial->mainTexture();
    painter->StartDecal();
    frames(30);
    EXPECT_EQ(painter->baseMaterial->mainTexture(), background);
    EXPECT_EQ(body(0).mainTexture(), painter->canvasTexture->texture());
}

TEST_F(Painter, RotationSnapsNearTheQuarterTurns) {
    start();
    painter->rotationText = &engine::SceneObject::create("RotationText").addComponent<engine::Text>();
    const std::pair<float, float> cases[] = {{88, 90},   {95, 95},   {85, 85},   {180.5f, 180}, {175.01f, 180},
                                             {185, 185}, {266, 270}, {275, 275}, {33, 33}};
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        painter->SetBrushRotation(in);
        EXPECT_FLOAT_EQ(painter->rotation, out);
        EXPECT_NEAR(painter->brushCursor->transform().localEulerAngles().z, out, 1e-3f);
    }
    painter->SetBrushRotation(88);
    EXPECT_EQ(painter->rotationText->text, "90°");
}

// With XBrushSize 2 and size 1, FlipX turns the cursor's x scale from 2 to -4; a stamp gets -2.
TEST_F(Painter, FlipXMirrorsCursorAndStamps) {
    start();
    painter->SetBrushSizeX(2);
    EXPECT_FLOAT_EQ(painter->brushCursor->transform().localScale().x, 2);
    painter->FlipX();
    EXPECT_FLOAT_EQ(painter->brushCursor->transform().localScale().x, -4);
    painter->ApplyDecals();
    expectNear(painter->DecalsList[0]->transform().localScale(), {-2, 1, 1});
    painter->FlipY();
    EXPECT_FLOAT_EQ(painter->brushCursor->transform().localScale().y, -1);
}

TEST_F(Painter, ZonesByExactNameAndArrowsByZone) {
    start();
    painter->BrushZone("hood");
    EXPECT_EQ(painter->_zone, ActualZone::left) << "names are case-sensitive";
    const struct {
        const char* name;
        Vector3 TexturePainter::*at;
        ActualZone zone;
    } zones[] = {{"Hood", &TexturePainter::HoodZone, ActualZone::top},
                 {"Left", &TexturePainter::LeftZone, ActualZone::left},
                 {"Right", &TexturePainter::RightZone, ActualZone::right},
                 {"Front", &TexturePainter::FrontZone, ActualZone::front},
                 {"Back", &TexturePainter::BackZone, ActualZone::back}};
    for (const auto& z : zones) {
        SCOPED_TRACE(z.name);
        painter->BrushZone(z.name);
        EXPECT_EQ(painter->_zone, z.zone);
        expectNear(painter->brushCursor->transform().localPosition(), painter->*z.at);
    }
    // Each arrow in each zone: which coordinate moves, which way.
    const struct {
        const char* zone;
        const char* arrow; // the operation, as the arrow button calls it
        Vector3 delta;
    } moves[] = {{"Right", "MoveBrushRight", {-1, 0, 0}}, {"Left", "MoveBrushRight", {1, 0, 0}},
                 {"Hood", "MoveBrushLeft", {-1, 0, 0}},   {"Back", "MoveBrushLeft", {0, -1, 0}},
                 {"Front", "MoveBrushUp", {1, 0, 0}},     {"Back", "MoveBrushUp", {-1, 0, 0}},
                 {"Right", "MoveBrushDown", {0, 1, 0}},   {"Front", "MoveBrushDown", {-1, 0, 0}}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.zone);
        painter->BrushZone(m.zone);
        const Vector3 before = painter->brushCursor->transform().localPosition();
        ASSERT_TRUE(painter->invoke(m.arrow, 0.1f));
        const Vector3 after = painter->brushCursor->transform().localPosition();
        expectNear({after.x - before.x, after.y - before.y, 0}, m.delta * 0.1f);
    }
}

// After an arrow, taps wait two seconds: the finger on the arrow is not a stamp.
TEST_F(Painter, ArrowsHoldTheTapsForTwoSeconds) {
    start();
    painter->BrushZone("Front");
    painter->MoveBrushUp(0.1f);
    EXPECT_TRUE(painter->moving);
    tap({0, 0, 0});
    EXPECT_EQ(painter->brushCounter, 0);
    frames(120);
    EXPECT_FALSE(painter->moving);
    tap({0, 0, 0});
    EXPECT_EQ(painter->brushCounter, 1);
}

TEST_F(Painter, ACarChangeDiscardsStampsAndGivesTheOldCarItsBackground) {
    start();
    tap({0, 0, 0});
    const auto background = painter->baseMaterial->mainTexture();
    selector->Next();
    frames(30);
    EXPECT_EQ(painter->CarIndex, 1);
    EXPECT_EQ(painter->brushCounter, 0);
    EXPECT_EQ(stampCount(), 0);
    EXPECT_EQ(body(0).mainTexture(), background) << "car 0 no longer shows a canvas painted for car 1";
    EXPECT_EQ(body(1).mainTexture(), painter->canvasTexture->texture());
}

// The cursor blinks full for 0.5 s, half for 0.2 s; opening painting again keeps that one rhythm.
TEST_F(Painter, TheCursorBlinksInOneRhythm) {
    start();
    painter->RedDecalMaterial(0.2f);
    painter->StartDecal();
    frames(21); // 0.35 s: a second opening, off the beat
    painter->StartDecal();
    struct Sample {
        int frames;
        float alpha;
    };
    // From the first opening: full 0.2..0.7 s, half 0.7..0.9 s, full 0.9..1.4 s, half 1.4..1.6 s.
    const Sample samples[] = {{15, 1}, {9, 0.5f}, {12, 1}, {18, 1}, {12, 0.5f}, {12, 1}};
    for (const Sample& s : samples) {
        frames(s.frames);
        SCOPED_TRACE(testing::Message() << "t = " << engine::Time::time());
        EXPECT_FLOAT_EQ(cursor().color.a, s.alpha);
        EXPECT_FLOAT_EQ(cursor().color.r, 0.2f);
    }
}

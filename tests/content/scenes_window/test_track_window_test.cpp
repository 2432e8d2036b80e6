// The first track in a real window: the chase view shows the car, and the HUD its speed.
#include "content/scenes/register_scenes.h"
#include "content/scenes/test_track.h"
#include "engine/physics/physics.h"
#include "engine/save/save_store.h"
#include "tests/engine/render_window/window_fixture.h"

namespace {

using enginetest::Rgb;
using enginetest::WindowTest;

class TestTrackWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        engine::installSaveStore(engine::SaveStore::openInMemory());
        engine::physics::installFrameHooks();
        content::registerScenes();
        ASSERT_TRUE(engine::Scenes::loadNow(content::kTestTrackScene));
    }
    void TearDown() override {
        WindowTest::TearDown();
        engine::installSaveStore(nullptr);
    }
    // Pixels in a top-left based rectangle that pass `test`.
    template <class Test> static int count(const engine::RgbaImage& image, int x0, int y0, int x1, int y1, Test test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(pixel(image, x, y)) ? 1 : 0;
        return n;
    }
};

TEST_F(TestTrackWindowTest, TheChaseViewShowsTheCarAndTheHudItsSpeed) {
    for (int i = 0; i < 90; ++i) frame(); // the car spawns and settles; the rig closes in
    engine::RgbaImage image = shot("test_track_window.png");
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);

    // The red body, low in the middle of the view.
    const int red = count(image, 440, 380, 840, 680, [](Rgb p) { return p.r > 150 && p.g < 90 && p.b < 90; });
    EXPECT_GT(red, 5000);

    // The read-out sits bottom right on its dark backdrop: "0 Km/h" in white on the dark.
    const int dark = count(image, 970, 620, 1250, 700, [](Rgb p) { return p.r < 60 && p.g < 60 && p.b < 70; });
    const int white = count(image, 970, 620, 1250, 700, [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; });
    EXPECT_GT(dark, 8000);
    EXPECT_GT(white, 300);
    EXPECT_LT(white, 6000) << "text, not a white box";
}

} // namespace

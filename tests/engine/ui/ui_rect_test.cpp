/*
 * Checks the layout arithmetic from window size to final rectangle, along with canvas order and
 * the image fill range. A canvas derives one scale factor from the window; each rectangle is then
 * placed inside its parent's, with offsets and sizes multiplied by that factor. Expected
 * rectangles are in window pixels with y growing downwards.
 */
#include "ui_fixture.h"

#include <cmath>

using namespace engine;
using namespace uitest;

namespace {

using LayoutTest = UiTest;

void expectRect(ScreenRect r, ScreenRect expected) {
    EXPECT_NEAR(r.x, expected.x, 1e-3f);
    EXPECT_NEAR(r.y, expected.y, 1e-3f);
    EXPECT_NEAR(r.width, expected.width, 1e-3f);
    EXPECT_NEAR(r.height, expected.height, 1e-3f);
}

TEST_F(LayoutTest, CanvasScaleBlendsWidthAndHeight) {
    auto& canvas = SceneObject::create("Canvas").addComponent<Canvas>();
    struct Case {
        const char* name;
        Vector2 screen;
        float match, scale;
    };
    // The two ratios to 1280x720 are blended as powers: at 2560x720 they are 2 and 1, so a match
    // of 0.5 gives the square root of 2, 0 gives 2 and 1 gives 1. A window of zero size falls back
    // to scale 1.
    const Case cases[] = {
        {"reference size", {1280, 720}, 0.5f, 1},
        {"twice the size", {2560, 1440}, 0.5f, 2},
        {"wider only, blended", {2560, 720}, 0.5f, std::sqrt(2.0f)},
        {"wider only, follows width", {2560, 720}, 0, 2},
        {"wider only, follows height", {2560, 720}, 1, 1},
        {"phone landscape", {2400, 1080}, 0.5f, std::sqrt(2400.0f / 1280 * 1080.0f / 720)},
        {"window minimised", {0, 0}, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor(c.screen), c.scale, 1e-4f);
    }
}

TEST_F(LayoutTest, RectanglesAnchorToTheirParentAndScaleWithTheWindow) {
    auto& canvasObject = SceneObject::create("Canvas");
    canvasObject.addComponent<Canvas>();
    auto& panelObject = SceneObject::create("Panel", &canvasObject);
    panelObject.addComponent<UIRect>().stretch(40);           // 1200x640 at the reference size
    auto& group = SceneObject::create("Group", &panelObject); // no UIRect: passes the panel through
    auto& buy = SceneObject::create("Buy", &group);
    // The panel spans 40 to 1240 across and 40 to 680 down, so the anchor is (640, 680). The
    // offset lifts the centre to (640, 610), and half the size off each way gives the corner (540,
    // 580).
    buy.addComponent<UIRect>().place({0.5f, 1}, {200, 60}, {0, -70}); // bottom centre of the panel
    auto& bar = SceneObject::create("Bar", &panelObject);
    auto& barRect = bar.addComponent<UIRect>();
    barRect.anchorMin = {0, 0};
    barRect.anchorMax = {0.5f, 0};
    barRect.offsetMin = {0, 10};
    // The offsets count from the panel's top edge at 40, so the bar runs from 50 to 70.
    barRect.offsetMax = {0, 30}; // top-left half of the panel, 20 high

    struct Case {
        const char* name;
        const SceneObject* object;
        Vector2 screen;
        ScreenRect expected;
    };
    // Doubling the window doubles insets, offsets and sizes alike: the panel then starts at 80 and
    // the button grows to 400x120.
    const Case cases[] = {
        {"canvas covers the window", &canvasObject, {1280, 720}, {0, 0, 1280, 720}},
        {"stretched panel", &panelObject, {1280, 720}, {40, 40, 1200, 640}},
        {"object without rect", &group, {1280, 720}, {40, 40, 1200, 640}},
        {"point anchor", &buy, {1280, 720}, {540, 580, 200, 60}},
        {"stretched bar", &bar, {1280, 720}, {40, 50, 600, 20}},
        {"point anchor, doubled window", &buy, {2560, 1440}, {1080, 1160, 400, 120}},
        {"stretched bar, doubled window", &bar, {2560, 1440}, {80, 100, 1200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(screenRect(*c.object, c.screen), c.expected);
    }
    EXPECT_TRUE(screenRect(buy, {1280, 720}).contains({640, 610}));
    // The button ends at 580 + 60 = 640, so 641 is just below it.
    EXPECT_FALSE(screenRect(buy, {1280, 720}).contains({640, 641}));
}

TEST_F(LayoutTest, InvertedCornersGiveAnEmptyRectangle) {
    auto& canvasObject = SceneObject::create("Canvas");
    canvasObject.addComponent<Canvas>();
    auto& o = SceneObject::create("Squashed", &canvasObject);
    o.addComponent<UIRect>().stretch(700); // wider insets than the window
    // Insets of 700 on both sides leave 1280 - 1400 = -120 across and 720 - 1400 = -680 down; both
    // sizes are held at 0.
    const ScreenRect r = screenRect(o, {1280, 720});
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
}

TEST_F(LayoutTest, CanvasesDrawBySortOrderAndHideWhenDisabled) {
    auto makeCanvas = [](const char* name, int order, SceneObject* parent = nullptr) -> Canvas& {
        auto& c = SceneObject::create(name, parent).addComponent<Canvas>();
        c.sortOrder = order;
        return c;
    };
    Canvas& top = makeCanvas("Top", 10);
    Canvas& a = makeCanvas("A", 0);
    Canvas& b = makeCanvas("B", 0);
    makeCanvas("Nested", 99, &a.object());
    Canvas& hidden = makeCanvas("Hidden", 5);
    hidden.setEnabled(false);
    // A and B share order 0 and keep the order they were created in. The nested canvas is not
    // listed in spite of its order 99, since it sits under A, and the disabled one is left out.
    EXPECT_EQ(canvasesInDrawOrder(), (std::vector<Canvas*>{&a, &b, &top}));
}

TEST_F(LayoutTest, ImageFillAmountStaysInRange) {
    auto& image = SceneObject::create("Progress").addComponent<Image>();
    const float cases[][2] = {{0.4f, 0.4f}, {1.5f, 1}, {-0.2f, 0}};
    for (auto [set, kept] : cases) {
        image.setFillAmount(set);
        EXPECT_FLOAT_EQ(image.fillAmount(), kept);
    }
    image.setFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
}

} // namespace

// Display settings without a window: requests are stored, the resolution is the screen size.
#include "engine/app/display_settings.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/render_settings.h"

using namespace engine;

// The settings are static and outlive a test, so the test resets them at both ends.
TEST(DisplaySettings, HeadlessRequestsAreStoredAndSizeTheScreen) {
    DisplaySettings::reset();
    EXPECT_EQ(DisplaySettings::resolution(), (Resolution{1280, 720}));
    // The options screen's 1.5 x 1280x720.
    ASSERT_TRUE(DisplaySettings::setResolution(1920, 1080, true));
    EXPECT_EQ(DisplaySettings::resolution(), (Resolution{1920, 1080}));
    EXPECT_TRUE(DisplaySettings::fullScreen());
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    // The revision counts requests that change something. Repeating the current value must leave
    // it alone, while a real change must raise it.
    const uint64_t before = detail::displayRequestRevision();
    DisplaySettings::setFullScreen(true); // no change, no request
    EXPECT_EQ(detail::displayRequestRevision(), before);
    DisplaySettings::setFullScreen(false);
    EXPECT_GT(detail::displayRequestRevision(), before);

    DisplaySettings::setQualityLevel(4);
    EXPECT_EQ(QualitySettings::level(), 4);
    EXPECT_EQ(DisplaySettings::qualityName(DisplaySettings::qualityLevel()), "Fantastic");
    DisplaySettings::setOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(DisplaySettings::orientation(), ScreenOrientation::PortraitUpsideDown);
    DisplaySettings::reset();
    EXPECT_EQ(DisplaySettings::orientation(), ScreenOrientation::LandscapeLeft);
    // reset() reaches through to QualitySettings as well, taking the level from 4 back to 2.
    EXPECT_EQ(QualitySettings::level(), 2);
}

// Each pair breaks one side only, so width and height are both checked for too small and too
// large. 16385 is refused, so the limit lies below it.
TEST(DisplaySettings, AbsurdResolutionsAreRefusedWithOneLine) {
    DisplaySettings::reset();
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    // The first element is spelled out as std::pair to give the list its type; the bare braces
    // after it could not.
    for (auto [w, h] : {std::pair{0, 720}, {1280, -1}, {20000, 720}, {1280, 16385}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        EXPECT_FALSE(DisplaySettings::setResolution(w, h, false));
    }
    // The sink refers to the local lines and must go before they do.
    setLogSink({});
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(DisplaySettings::resolution(), (Resolution{1280, 720}));
    EXPECT_EQ(Screen::width(), 1280);
    // Half-even rounding of 0.75 x 640x480 is the caller's; 480x360 is accepted as given.
    EXPECT_TRUE(DisplaySettings::setResolution(480, 360, false));
    EXPECT_EQ(Screen::height(), 360);
    DisplaySettings::reset();
}

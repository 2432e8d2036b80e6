/*
 * Checks textures and cubemaps on the CPU, mostly by writing texels and reading them back through
 * the wrap modes, bilinear filtering, PNG coding or a direction lookup. Colours are compared with
 * a tolerance of one byte step, since a texture stores its channels as bytes. Two rules run
 * through the cases: row 0 is the bottom row, and bad input leaves the texture as it was. The
 * revision counter is checked separately from the pixels, as it moves on apply() and not on
 * setPixel().
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/png_codec.h"

using namespace engine;

namespace {
void expectColor(Color a, Color b, float tol = 1.0f / 255) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}
} // namespace

TEST(Texture, PixelsOutsideAreIgnoredOrWrappedNeverOutOfBounds) {
    Texture t(4, 3, Color::black());
    t.setPixel(3, 2, Color::red());
    t.setPixel(4, 0, Color::green()); // outside: ignored
    t.setPixel(-1, 0, Color::green());
    t.setPixel(0, 3, Color::green());
    // The three green writes miss by one texel at the right, left and top edges. In a flat pixel
    // array (4, 0) would land on (0, 1), so every pixel is searched and not just the edges.
    for (Color c : t.getPixels()) EXPECT_NE(c.g, 1.0f);
    t.wrapMode = WrapMode::Repeat;
    expectColor(t.getPixel(-1, -1), Color::red()); // wraps to (3, 2)
    // 7 mod 4 = 3 and 5 mod 3 = 2, the red texel again.
    expectColor(t.getPixel(7, 5), Color::red());
    t.wrapMode = WrapMode::Clamp;
    // Clamping takes the nearest edge texel: (3, 2) here, (0, 0) for the next one.
    expectColor(t.getPixel(100, 100), Color::red());
    expectColor(t.getPixel(-100, 0), Color::black());
    // A texture without pixels has no edge texel to clamp to, so reading it gives the clear
    // colour.
    Texture empty;
    expectColor(empty.getPixel(0, 0), Color::clear());
}

TEST(Texture, ColoursAreClampedToBytes) {
    Texture t(1, 1);
    // 2 is cut to 1 and -1 to 0, while 0.5 x 255 = 127.5 is stored as a whole byte, hence the 128
    // / 255 below.
    t.setPixel(0, 0, {2.0f, -1.0f, 0.5f, 1.0f});
    expectColor(t.getPixel(0, 0), {1, 0, 128.0f / 255, 1});
}

// PNG files store the top row first; textures keep row 0 at the bottom (texture v = 0).
TEST(Texture, PngRowsMapTopOfFileToHighestRow) {
    RgbaImage file{2, 2, {255, 0, 0, 255, 255, 0, 0, 255, /* bottom row: */ 0, 0, 255, 255, 0, 0, 255, 255}};
    Texture t;
    ASSERT_TRUE(t.loadImage(encodePng(file)));
    EXPECT_EQ(t.width(), 2);
    expectColor(t.getPixel(0, 1), Color::red());
    expectColor(t.getPixel(0, 0), Color::blue());
    // And back: the encoded file has the red row first again.
    auto again = decodePng(t.encodeToPng());
    ASSERT_TRUE(again);
    // PNG is lossless, so the bytes must match exactly; a flip missing in just one direction would
    // swap the rows.
    EXPECT_TRUE(again->rgba == file.rgba);
}

TEST(Texture, FailedLoadLeavesTheTextureAsItWas) {
    Texture t(3, 3, Color::green());
    const uint64_t revision = t.revision();
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it has to be removed before lines goes out of scope
    // at the end of the test.
    setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_FALSE(t.loadImage(junk));
    setLogSink({});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.revision(), revision);
    expectColor(t.getPixel(1, 1), Color::green());
}

// Several pixels can be written and then published with a single apply(); code watching the
// revision sees no change before that.
TEST(Texture, ApplyMovesTheRevisionSetPixelAloneDoesNot) {
    Texture t(2, 2);
    const uint64_t r = t.revision();
    t.setPixel(0, 0, Color::white());
    EXPECT_EQ(t.revision(), r);
    t.apply();
    EXPECT_GT(t.revision(), r);
}

TEST(Texture, SetPixelsNeedsTheWholeImage) {
    Texture t(2, 2, Color::black());
    std::vector<Color> three(3, Color::white());
    t.setPixels(three); // wrong size: ignored with a log line
    expectColor(t.getPixel(0, 0), Color::black());
    // Pixels run along the bottom row first: index 1 is (1, 0) and index 2 is (0, 1).
    std::vector<Color> four = {Color::red(), Color::green(), Color::blue(), Color::white()};
    t.setPixels(four);
    expectColor(t.getPixel(1, 0), Color::green());
    expectColor(t.getPixel(0, 1), Color::blue());
}

TEST(Texture, BilinearBlendsNeighbours) {
    Texture t(2, 1);
    t.wrapMode = WrapMode::Clamp;
    t.setPixel(0, 0, Color::black());
    t.setPixel(1, 0, Color::white());
    // Texel centres of a two pixel row lie at u = 0.25 and 0.75. So 0.5 is an even mix of both,
    // and 0.25 is exactly the black texel with nothing of its neighbour.
    expectColor(t.getPixelBilinear(0.5f, 0.5f), {0.5f, 0.5f, 0.5f, 1}, 0.01f);
    expectColor(t.getPixelBilinear(0.25f, 0.5f), Color::black(), 0.01f);
}

// Red encodes the face, green x and blue y, so each of the 96 texels has its own colour. A swapped
// face, a mirrored axis or a transposed one therefore shows up as a wrong colour.
TEST(Cubemap, EachFaceSamplesBackItsOwnTexels) {
    Cubemap cube(4);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                cube.face(static_cast<Cubemap::Face>(f)).setPixel(x, y, {f / 5.0f, x / 3.0f, y / 3.0f, 1});
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                SCOPED_TRACE(testing::Message() << "face " << f << " texel " << x << "," << y);
                // Maps texel centres onto the face's -1 to 1 range: x = 0 to 3 gives -0.75, -0.25,
                // 0.25 and 0.75. Aiming at centres keeps the lookup away from texel and face
                // borders.
                Vector3 d = cubemapDirection(static_cast<Cubemap::Face>(f), (x + 0.5f) / 2 - 1, (y + 0.5f) / 2 - 1);
                expectColor(cube.sample(d), {f / 5.0f, x / 3.0f, y / 3.0f, 1});
            }
}

TEST(Cubemap, GradientSkyIsBrightAboveAndDarkBelow) {
    auto sky = Cubemap::gradient(Color::blue(), Color::white(), Color::black(), 16);
    // The side direction points slightly above the horizon, so it reads the upper half just where
    // it nears white. Red tells white from the blue overhead, which has none.
    Color up = sky->sample({0, 1, 0}), down = sky->sample({0, -1, 0}), side = sky->sample({1, 0.01f, 0});
    EXPECT_GT(up.b, 0.9f);
    EXPECT_LT(up.r, 0.3f);
    EXPECT_LT(down.r + down.g + down.b, 0.3f);
    EXPECT_GT(side.r, 0.7f);
}

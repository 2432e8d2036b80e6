// 3D text layout with a font of plain boxes: lines, anchors, alignment, missing glyphs, UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/render/draw_list.h"
#include "engine/render/text3d.h"
#include "engine/render/text_layout.h"

using namespace engine;

namespace {

// Every glyph a box 6 wide and 10 high advancing 6, in a font 10 units high; a space is empty, and
// there is nothing for code points beyond U+FFFF.
class BoxFont final : public GlyphFont {
public:
    // Tests may change this before layout runs; one of them sets it to 0.
    float fontSize = 10;
    float size() const override { return fontSize; }
    std::optional<Glyph> find(uint32_t cp) const override {
        // The emoji U+1F600 in the missing glyph test ends up here, while everything up to U+FFFF
        // gets the box.
        if (cp > 0xffff) return std::nullopt;
        // The last value says whether there is anything to draw: a space still carries its advance
        // of 6 but yields no quad.
        return Glyph{0, 0, 6, 10, 0.25f, 0.5f, 0.75f, 1.0f, 6, cp != ' '};
    }
};

// Starts inside out, so the first vertex replaces all four sides. A box around no vertices stays
// inverted, which no expected box would match.
struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
};

// first and count are in vertices, six to a glyph, so the third glyph is (12, 6). The range must
// lie inside v, as nothing here checks it.
Box boxOf(const std::vector<QuadVertex>& v, size_t first, size_t count) {
    Box b;
    for (size_t i = first; i < first + count; ++i) {
        b.x0 = std::min(b.x0, v[i].position.x);
        b.x1 = std::max(b.x1, v[i].position.x);
        b.y0 = std::min(b.y0, v[i].position.y);
        b.y1 = std::max(b.y1, v[i].position.y);
    }
    return b;
}

// Resets the engine before and after each test, so objects made by text() do not carry over.
// GoogleTest builds a new fixture for each test, so font and out also start afresh.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { detail::resetEngine(); }
    void TearDown() override { detail::resetEngine(); }

    // The object stands at x = 5 rather than at the origin, so a layout that forgets the object's
    // position fails; expected x values are therefore written as 5 plus an offset.
    Text3D& text(const char* s) {
        auto& o = SceneObject::create("Plate");
        o.transform().setPosition({5, 0, 0});
        auto& t = o.addComponent<Text3D>();
        t.text = s;
        t.characterSize = 1; // a line is 1 m: glyphs 0.6 m wide, 1 m high
        return t;
    }

    BoxFont font;
    std::vector<QuadVertex> out;
};

} // namespace

TEST_F(TextLayoutTest, AnchorPlacesTheBlockAlignmentPlacesEachLine) {
    struct Case {
        const char* name;
        TextAnchor anchor;
        LineAlignment alignment;
        Box block;         // around both lines, relative to the object
        float secondLineX; // where the short line starts
    };
    // "AB" is 2 x 0.6 = 1.2 wide and two lines are 2 high, which gives the block. "C" is 0.6 wide:
    // centred it starts at -0.3, right aligned at 0 - 0.6 = -0.6. The last case separates the two
    // settings: the block is centred, yet the short line starts at its left edge, -0.6.
    const Case cases[] = {
        {"upper left", TextAnchor::UpperLeft, LineAlignment::Left, {0, -2, 1.2f, 0}, 0},
        {"middle centre", TextAnchor::MiddleCenter, LineAlignment::Center, {-0.6f, -1, 0.6f, 1}, -0.3f},
        {"lower right", TextAnchor::LowerRight, LineAlignment::Right, {-1.2f, 0, 0, 2}, -0.6f},
        {"upper centre, left lines", TextAnchor::UpperCenter, LineAlignment::Left, {-0.6f, -2, 0.6f, 0}, -0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run within one test, so SetUp does not run between them. The reset and the
        // clear keep the previous case's object and quads out of this one.
        detail::resetEngine();
        out.clear();
        Text3D& t = text("AB\nC");
        t.anchor = c.anchor;
        t.alignment = c.alignment;
        appendTextQuads(t, font, out);
        // Three glyphs of six vertices; the line break adds none. This has to be an ASSERT,
        // because the box of vertices 12 to 17 below would otherwise read past the end.
        ASSERT_EQ(out.size(), 3u * 6);
        Box b = boxOf(out, 0, out.size());
        EXPECT_NEAR(b.x0, 5 + c.block.x0, 1e-5f);
        EXPECT_NEAR(b.x1, 5 + c.block.x1, 1e-5f);
        EXPECT_NEAR(b.y0, c.block.y0, 1e-5f);
        EXPECT_NEAR(b.y1, c.block.y1, 1e-5f);
        // Quads come in text order, so the third one is "C".
        Box second = boxOf(out, 12, 6);
        EXPECT_NEAR(second.x0, 5 + c.secondLineX, 1e-5f);
        EXPECT_NEAR(second.y1, b.y0 + 1, 1e-5f) << "the second line under the first";
    }
}

TEST_F(TextLayoutTest, GlyphQuadsCarryTheAtlasCornersAndTheTextColour) {
    Text3D& t = text("A");
    // With this anchor the glyph's lower left corner falls exactly on the object, so corners can
    // be compared without a tolerance.
    t.anchor = TextAnchor::LowerLeft;
    t.color = {0.1f, 0.2f, 0.3f, 1};
    appendTextQuads(t, font, out);
    ASSERT_EQ(out.size(), 6u);
    // Bottom-left, top-left, top-right: the atlas is y down, so the bottom takes v1.
    EXPECT_EQ(out[0].position, (Vector3{5, 0, 0}));
    EXPECT_EQ(out[0].uv, (Vector2{0.25f, 1.0f}));
    EXPECT_EQ(out[1].position, (Vector3{5, 1, 0}));
    EXPECT_EQ(out[1].uv, (Vector2{0.25f, 0.5f}));
    EXPECT_EQ(out[2].uv, (Vector2{0.75f, 0.5f}));
    for (const QuadVertex& v : out) EXPECT_EQ(v.color, t.color);
}

TEST_F(TextLayoutTest, SpacesAdvanceMissingGlyphsTakeNoRoom) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\x80C"
    // would be read as one escape.
    Text3D& t = text("A B\xF0\x9F\x98\x80"
                     "C"); // A, space, B, an emoji the font lacks, C
    t.anchor = TextAnchor::UpperLeft;
    t.alignment = LineAlignment::Left;
    appendTextQuads(t, font, out);
    ASSERT_EQ(out.size(), 3u * 6);
    // A takes 0 to 0.6 and the space 0.6 to 1.2. Had the emoji taken a box's width, C would start
    // at 2.4 instead of 1.8.
    EXPECT_NEAR(boxOf(out, 6, 6).x0, 5 + 1.2f, 1e-5f) << "B after A and the space";
    EXPECT_NEAR(boxOf(out, 12, 6).x0, 5 + 1.8f, 1e-5f) << "C right after B";
}

TEST_F(TextLayoutTest, FontWithoutSizeDrawsNothing) {
    font.fontSize = 0;
    appendTextQuads(text("A"), font, out);
    EXPECT_TRUE(out.empty());
}

// A broken sequence gives one '?' per bad byte and decoding resumes at the next byte. So a three
// byte sequence cut after two gives two marks, and in C3 41 only C3 is marked while the 'A'
// survives.
TEST(Utf8, DecodesWholeSequencesAndMarksEachBrokenByte) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    const Case cases[] = {
        {"ascii", "Ab 1", {'A', 'b', ' ', '1'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"cut short at the end", "A\xE2\x82", {'A', '?', '?'}},
        {"bad continuation",
         "\xC3"
         "A",
         {'?', 'A'}},
        {"lone continuation", "\x80Z", {'?', 'Z'}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeUtf8(c.text), c.codepoints);
    }
}

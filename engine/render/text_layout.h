// engine/render/text_layout.h — 3D text as glyph quads: lines, anchor, alignment, in the world.
//
// The glyph shapes come from a GlyphFont the GPU backend provides (its atlas); the layout is ours
// and headless, so a test can give it a font of plain boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Text3D;
struct QuadVertex;

// One glyph in font units, y down from the top of its line.
struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // box from the pen position
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // in the atlas
    float advance = 0;                    // pen movement to the next glyph
    bool visible = true;                  // false: advances only (a space)
};

class GlyphFont {
public:
    virtual ~GlyphFont() = default;
    virtual float size() const = 0; // font units of one line at lineSpacing 1
    // Empty when the font has nothing for the code point, not even a fallback: it takes no room.
    virtual std::optional<Glyph> find(uint32_t codepoint) const = 0;
};

// UTF-8 to code points; each byte that cannot start a whole sequence reads as '?'.
std::vector<uint32_t> decodeUtf8(std::string_view text);

// Appends two triangles per visible glyph of `text` (its string, size, anchor, alignment and
// colour), placed through its object's transform; faces the object's -z.
void appendTextQuads(const Text3D& text, const GlyphFont& font, std::vector<QuadVertex>& out);

} // namespace engine

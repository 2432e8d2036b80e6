/*
 * Turns a string into textured quads in world space. The text is decoded to code points and split
 * into lines, each line is measured, and only then are glyphs placed, because anchor and alignment
 * need the width of the widest line. Layout runs in font units with y up; corners are scaled to
 * metres and sent through the object's transform at the end.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/text3d.h"

namespace engine {

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot lead.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back('?');
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: 5, 4 or 3 for 1, 2 or 3 extra bytes. C3 A9 gives 3,
        // then (3 << 6) | 0x29 = 233, "é".
        uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        out.push_back(ok ? cp : '?');
        // After a bad sequence only one byte is skipped, so a valid character starting right
        // behind it is still read.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

void appendTextQuads(const Text3D& text, const GlyphFont& font, std::vector<QuadVertex>& out) {
    const float fontSize = font.size();
    // Written as a negation so that NaN is turned away too, before the division.
    if (!(fontSize > 0)) return;
    const float scale = text.characterSize / fontSize;
    const float lineHeight = fontSize * std::max(0.01f, text.lineSpacing);
    // Starts with one line, so widths and lines always match, even for an empty string.
    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t cp : decodeUtf8(text.text)) {
        if (cp == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(cp);
    }
    std::vector<float> widths;
    float blockWidth = 0;
    for (const auto& line : lines) {
        float w = 0;
        for (uint32_t cp : line)
            if (std::optional<Glyph> g = font.find(cp)) w += g->advance;
        widths.push_back(w);
        blockWidth = std::max(blockWidth, w);
    }
    const float blockHeight = lineHeight * lines.size();
    const int a = static_cast<int>(text.anchor);
    // Relies on TextAnchor's order, three columns by three rows: LowerRight is 8, giving ax = 1
    // and ay = 1.
    const float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.5f; // 0 left/top .. 1 right/bottom
    const float align = text.alignment == LineAlignment::Left     ? 0.0f
                        : text.alignment == LineAlignment::Center ? 0.5f
                                                                  : 1.0f;
    const Transform& t = text.transform();
    for (size_t li = 0; li < lines.size(); ++li) {
        float penX = -ax * blockWidth + (blockWidth - widths[li]) * align;
        const float top = ay * blockHeight - lineHeight * li; // font units, y up, block top at ay*h
        for (uint32_t cp : lines[li]) {
            std::optional<Glyph> g = font.find(cp);
            if (!g) continue;
            if (g->visible) {
                const float x0 = penX + g->x0, x1 = penX + g->x1;
                const float y0 = top - g->y1, y1 = top - g->y0; // glyph boxes are y down from the line top
                const Vector3 local[4] = {{x0 * scale, y0 * scale, 0},
                                          {x0 * scale, y1 * scale, 0},
                                          {x1 * scale, y1 * scale, 0},
                                          {x1 * scale, y0 * scale, 0}};
                Vector3 corners[4];
                for (int k = 0; k < 4; ++k) corners[k] = t.pointToWorld(local[k]);
                // Same corner order as `local`, from bottom left over the top to bottom right; v1
                // belongs to the glyph's lower edge.
                const Vector2 uv[4] = {{g->u0, g->v1}, {g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}};
                appendQuad(out, corners, uv, text.color);
            }
            penX += g->advance;
        }
    }
}

} // namespace engine

// addBodyKitParts(parent, shape, styles, materials)
//   | per category: a group, then per entry the style's mesh (built by MeshBuilder in the body's
//   | space, material slots paint, trim, carbon, chrome) on its own object; stock roof and spoiler
//   | are empty objects
// addWheelDesigns(wheel, radius, width, outward, designs)
//   | per entry: tyre and the design's rim in one mesh (slots rubber, rim, barrel, accent)
//
// Sizes are fractions of the body, so one design fits every car; the numbers are a designer's
// eye, not physics.
#include "content/body_kit_models.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/mesh_builder.h"
#include "content/primitives.h"
#include "engine/render/mesh_renderer.h"

namespace content {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

// The values index the renderer's material list, so the order has to match the slots vector in
// addBodyKitParts.
enum Slot { Paint, Trim, Carbon, Chrome };

// The landmarks every design is placed by.
struct Frame {
    Vector3 c, s;    // body centre and size
    float front = 0; // z of the body's nose
    float rear = 0;  // z of its tail
    float bottom = 0, top = 0;
    float halfWidth = 0;
    float cabinFront = 0, cabinRear = 0, cabinTop = 0, cabinHalfWidth = 0;

    // The nose points to +z and y is up. A body centred at z 0 with a length of 4 has front 2 and
    // rear -2, so parts add to front and subtract from rear to stand clear of the body.
    explicit Frame(const BodyShape& b)
        : c(b.centre), s(b.size), front(b.centre.z + b.size.z * 0.5f), rear(b.centre.z - b.size.z * 0.5f),
          bottom(b.centre.y - b.size.y * 0.5f), top(b.centre.y + b.size.y * 0.5f), halfWidth(b.size.x * 0.5f),
          cabinFront(b.cabinCentre.z + b.cabinSize.z * 0.5f), cabinRear(b.cabinCentre.z - b.cabinSize.z * 0.5f),
          cabinTop(b.cabinCentre.y + b.cabinSize.y * 0.5f), cabinHalfWidth(b.cabinSize.x * 0.5f) {}
    // Not clamped. With bottom 0.2 and a height of 0.6, y(0.5) is 0.5.
    float y(float fraction) const { return bottom + s.y * fraction; } // 0 bottom, 1 top of the body
};

// A box from its low and high corner: easier to read for parts laid along an edge.
void span(MeshBuilder& m, Vector3 lo, Vector3 hi, int slot) {
    // The size is taken as an absolute value because the corners may come swapped: on the -x side
    // sideSkirts passes a hi.x smaller than lo.x.
    m.box((lo + hi) * 0.5f, {std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y), std::fabs(hi.z - lo.z)}, slot);
}

// A wedge across x: its section rises from `lowZ` (height hLow) to `highZ` (height hHigh) above y0.
void wedge(MeshBuilder& m, float x0, float x1, float y0, float lowZ, float highZ, float hLow, float hHigh, int slot) {
    // The corner number is read as three bits: 1 picks x1, 2 picks the top, 4 picks the highZ end.
    // Corner 6 is therefore x0, on top, at highZ, with y = y0 + hHigh. The nose and the hood bulge
    // number their corners the same way, and a change to the scheme has to reach all of them. The
    // callers pass a highZ behind lowZ, so their wedges climb towards the tail.
    std::array<Vector3, 8> c;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? x1 : x0;
        const bool atHigh = (i & 4) != 0;
        const float z = atHigh ? highZ : lowZ;
        const float h = atHigh ? hHigh : hLow;
        c[static_cast<size_t>(i)] = {x, (i & 2) ? y0 + h : y0, z};
    }
    m.hexahedron(c, slot);
}

// ---- Front bumpers ----

void frontBumper(MeshBuilder& m, const Frame& f, int style) {
    // Slightly narrower than the body, so the bumper's ends stay inside the body's sides and do
    // not share a plane with them.
    const float w = f.s.x * 0.98f;
    switch (style) {
    default: // stock: a painted slab with a black grille
        // Centred half its depth ahead of the nose, so the slab's back face lies on the body and
        // its front face at front + 0.1.
        m.box({f.c.x, f.y(0.35f), f.front + 0.05f}, {w, f.s.y * 0.6f, 0.1f}, Paint);
        // Spans front + 0.095 to front + 0.115: sunk 0.005 into the slab and 0.015 proud of it, so
        // the two faces never coincide and flicker.
        m.box({f.c.x, f.y(0.52f), f.front + 0.105f}, {f.s.x * 0.5f, f.s.y * 0.14f, 0.02f}, Trim);
        break;
    case 1: // lip: the stock bumper over a wide black splitter
        m.box({f.c.x, f.y(0.35f), f.front + 0.05f}, {w, f.s.y * 0.6f, 0.1f}, Paint);
        m.box({f.c.x, f.y(0.52f), f.front + 0.105f}, {f.s.x * 0.5f, f.s.y * 0.14f, 0.02f}, Trim);
        // Runs from front + 0.02 to front + 0.22, which leaves 0.12 showing ahead of the slab,
        // with its underside level with the body's bottom.
        m.box({f.c.x, f.bottom + 0.015f, f.front + 0.12f}, {f.s.x * 0.96f, 0.03f, 0.2f}, Trim);
        break;
    case 2: { // sport: deeper, three intakes, carbon splitter
        // Covers the body's height from 0 to 0.76 and reaches front + 0.16, so the intakes below
        // sit at 0.165 to break through that face.
        m.box({f.c.x, f.y(0.38f), f.front + 0.08f}, {w, f.s.y * 0.76f, 0.16f}, Paint);
        m.box({f.c.x, f.y(0.3f), f.front + 0.165f}, {f.s.x * 0.36f, f.s.y * 0.22f, 0.02f}, Trim);
        // The outer intakes cover 0.25 to 0.43 of the width from the centre line; the middle one
        // stops at 0.18, so a painted strip of 0.07 stays between them.
        for (float side : {-1.0f, 1.0f})
            m.box({f.c.x + side * f.s.x * 0.34f, f.y(0.3f), f.front + 0.165f}, {f.s.x * 0.18f, f.s.y * 0.18f, 0.02f},
                  Trim);
        m.box({f.c.x, f.bottom + 0.015f, f.front + 0.18f}, {f.s.x * 0.98f, 0.03f, 0.22f}, Carbon);
        break;
    }
    case 3: { // race: a pointed nose, a big splitter and canards
        // Corners follow the bit order used in wedge, with bit 4 as the tip. From the body to the
        // tip, 0.3 further on, the half width shrinks from 0.49 to 0.42 of the body and the top
        // edge drops from 0.78 to 0.42 of its height.
        std::array<Vector3, 8> nose;
        for (int i = 0; i < 8; ++i) {
            const bool tip = (i & 4) != 0;
            const float x = ((i & 1) ? 1.0f : -1.0f) * (tip ? f.s.x * 0.42f : w * 0.5f);
            const float y = (i & 2) ? (tip ? f.y(0.42f) : f.y(0.78f)) : f.bottom + 0.03f;
            nose[static_cast<size_t>(i)] = {f.c.x + x, y, tip ? f.front + 0.3f : f.front};
        }
        m.hexahedron(nose, Paint);
        m.box({f.c.x, f.y(0.28f), f.front + 0.285f}, {f.s.x * 0.5f, f.s.y * 0.16f, 0.03f}, Trim);
        // Stands out 0.04 past each side of the body and ends at front + 0.41, which is 0.11 ahead
        // of the nose's tip.
        m.box({f.c.x, f.bottom + 0.015f, f.front + 0.24f}, {f.s.x + 0.08f, 0.03f, 0.34f}, Carbon);
        // Two canards a side. Yaw and roll are both multiplied by side, so the left pair is the
        // mirror image of the right pair.
        for (float side : {-1.0f, 1.0f})
            for (float level : {0.32f, 0.52f})
                m.box({f.c.x + side * (f.halfWidth - 0.02f), f.y(level), f.front + 0.12f}, {0.2f, 0.02f, 0.12f}, Carbon,
                      Quaternion::fromEuler(0, side * 20.0f, side * -12.0f));
        break;
    }
    }
}

// ---- Rear bumpers ----

void exhaust(MeshBuilder& m, const Frame& f, float x, float radius) {
    // Starts 0.02 inside the tail so no gap shows at the joint, and ends 0.2 behind it, beyond the
    // 0.1 depth of the bumper slabs.
    m.cylinder({x, f.y(0.16f), f.rear + 0.02f}, {x, f.y(0.16f), f.rear - 0.2f}, radius, 14, Chrome);
}

// Built like the front bumper but with offsets subtracted, since behind the car is -z.
void rearBumper(MeshBuilder& m, const Frame& f, int style) {
    const float w = f.s.x * 0.98f;
    switch (style) {
    default: // stock
        m.box({f.c.x, f.y(0.35f), f.rear - 0.05f}, {w, f.s.y * 0.6f, 0.1f}, Paint);
        m.box({f.c.x, f.y(0.1f), f.rear - 0.1f}, {f.s.x * 0.8f, f.s.y * 0.12f, 0.02f}, Trim);
        break;
    case 1: // a diffuser with four fins
        // The slab starts at 0.1 of the body's height, which leaves room underneath for the
        // diffuser.
        m.box({f.c.x, f.y(0.38f), f.rear - 0.05f}, {w, f.s.y * 0.56f, 0.1f}, Paint);
        m.box({f.c.x, f.bottom + 0.02f, f.rear - 0.12f}, {f.s.x * 0.7f, 0.03f, 0.26f}, Trim);
        // k - 1.5 centres the four fins: they land at -0.3, -0.1, 0.1 and 0.3 of the width, inside
        // the tray's half width of 0.35.
        for (int k = 0; k < 4; ++k)
            m.box({f.c.x + (static_cast<float>(k) - 1.5f) * f.s.x * 0.2f, f.bottom + 0.07f, f.rear - 0.13f},
                  {0.02f, 0.1f, 0.24f}, Trim);
        break;
    case 2: // diffuser and twin exhausts
        m.box({f.c.x, f.y(0.4f), f.rear - 0.05f}, {w, f.s.y * 0.5f, 0.1f}, Paint);
        m.box({f.c.x, f.bottom + 0.02f, f.rear - 0.12f}, {f.s.x * 0.5f, 0.03f, 0.24f}, Trim);
        for (int k = 0; k < 3; ++k)
            m.box({f.c.x + (static_cast<float>(k) - 1) * f.s.x * 0.16f, f.bottom + 0.07f, f.rear - 0.13f},
                  {0.02f, 0.1f, 0.22f}, Trim);
        // At 0.34 of the width the pipes pass outside the tray, which ends at 0.25.
        for (float side : {-1.0f, 1.0f}) exhaust(m, f, f.c.x + side * f.s.x * 0.34f, 0.05f);
        break;
    case 3: // carbon valance, wide diffuser, quad exhausts
        m.box({f.c.x, f.y(0.45f), f.rear - 0.05f}, {w, f.s.y * 0.42f, 0.1f}, Paint);
        // The valance's top edge and the painted slab's lower edge both work out at 0.24 of the
        // height (0.14 + 0.1 and 0.45 - 0.21), so a change to one has to be matched in the other.
        // It is also wider and 0.06 deeper than the slab.
        m.box({f.c.x, f.y(0.14f), f.rear - 0.08f}, {f.s.x * 1.02f, f.s.y * 0.2f, 0.16f}, Carbon);
        m.box({f.c.x, f.bottom + 0.02f, f.rear - 0.2f}, {f.s.x * 0.9f, 0.03f, 0.34f}, Carbon);
        // The six fins sit at 0.075, 0.225 and 0.375 of the width on either side, within the
        // tray's 0.45.
        for (int k = 0; k < 6; ++k)
            m.box({f.c.x + (static_cast<float>(k) - 2.5f) * f.s.x * 0.15f, f.bottom + 0.08f, f.rear - 0.2f},
                  {0.02f, 0.12f, 0.3f}, Carbon);
        // The first offset scales with the body but the spacing of 0.12 is fixed, because the pipe
        // radius of 0.045 is fixed too; that leaves 0.03 between neighbours. On a body 1.8 wide
        // the pipes are at 0.108 and 0.228 from the centre.
        for (float side : {-1.0f, 1.0f})
            for (float k : {0.0f, 1.0f}) exhaust(m, f, f.c.x + side * (f.s.x * 0.06f + k * 0.12f), 0.045f);
        break;
    }
}

// ---- Side skirts ----

void sideSkirts(MeshBuilder& m, const Frame& f, int style) {
    // Centred on the body, so 22.5 percent of its length stays free at each end.
    const float length = f.s.z * 0.55f;
    for (float side : {-1.0f, 1.0f}) {
        // The body's side plane. Later x offsets are multiplied by side, so a positive amount
        // points outward on both sides.
        const float x = f.c.x + side * f.halfWidth;
        switch (style) {
        default: // stock: a painted sill
            span(m, {x, f.bottom, f.c.z - length * 0.5f}, {x + side * 0.04f, f.y(0.14f), f.c.z + length * 0.5f}, Paint);
            break;
        case 1: // a deeper black skirt
            span(m, {x, f.bottom - 0.03f, f.c.z - length * 0.5f}, {x + side * 0.07f, f.y(0.22f), f.c.z + length * 0.5f},
                 Trim);
            break;
        case 2: // sill with a carbon blade
            span(m, {x, f.bottom, f.c.z - length * 0.5f}, {x + side * 0.04f, f.y(0.14f), f.c.z + length * 0.5f}, Paint);
            // Reaches 0.09 further out than the sill and rises 0.005 above the sill's lower edge,
            // so the two overlap instead of merely touching.
            span(m, {x, f.bottom - 0.02f, f.c.z - length * 0.48f},
                 {x + side * 0.13f, f.bottom + 0.005f, f.c.z + length * 0.48f}, Carbon);
            break;
        case 3: // wide skirt with winglets at both ends
            span(m, {x, f.bottom - 0.03f, f.c.z - length * 0.5f}, {x + side * 0.09f, f.y(0.24f), f.c.z + length * 0.5f},
                 Carbon);
            // Each winglet starts on the skirt's outer face at 0.09 and is centred on the skirt's
            // end, with 0.02 of its length on either side of it.
            for (float end : {-1.0f, 1.0f})
                span(m, {x + side * 0.09f, f.bottom - 0.03f, f.c.z + end * length * 0.5f - 0.02f},
                     {x + side * 0.14f, f.y(0.45f), f.c.z + end * length * 0.5f + 0.02f}, Carbon);
            break;
        }
    }
}

// ---- Hoods ----

void hood(MeshBuilder& m, const Frame& f, int style) {
    // The panel fills the space from the cabin to the nose less 0.04 at each end. With cabinFront
    // 0.6 and front 2.0 it runs from 0.64 to 1.96, so zc is 1.3 and length 1.32. The details below
    // are placed as fractions of these.
    const float z0 = f.cabinFront + 0.04f, z1 = f.front - 0.04f;
    const float zc = (z0 + z1) * 0.5f, length = z1 - z0;
    const float w = f.s.x * 0.84f;
    const int panel = style == 3 ? Carbon : Paint;
    // Laid on the body's top and 0.02 thick, so parts that stand on the panel start at top + 0.02.
    // Style 0 is this panel alone.
    m.box({f.c.x, f.top + 0.01f, zc}, {w, 0.02f, length}, panel);
    switch (style) {
    default:
        break;
    case 1: // two rows of louvres
        // Each louvre covers 0.13 to 0.39 of w from the centre line. The rows start 0.1 of the
        // length behind the middle and step forward by a fixed 0.08, so they do not stretch with a
        // longer hood.
        for (float side : {-1.0f, 1.0f})
            for (int k = 0; k < 4; ++k)
                m.box({f.c.x + side * w * 0.26f, f.top + 0.03f, zc - length * 0.1f + static_cast<float>(k) * 0.08f},
                      {w * 0.26f, 0.025f, 0.035f}, Trim);
        break;
    case 2: // a central scoop, open at the front
        wedge(m, f.c.x - w * 0.18f, f.c.x + w * 0.18f, f.top + 0.02f, zc + length * 0.22f, zc - length * 0.28f, 0.01f,
              0.11f, Paint);
        m.box({f.c.x, f.top + 0.07f, zc - length * 0.28f + 0.012f}, {w * 0.3f, 0.07f, 0.02f}, Trim);
        break;
    case 3: { // a power bulge with vents
        // A block whose top is smaller than its base on all four sides: the half width goes from
        // 0.26 to 0.16 of w, the front edge from 0.45 to 0.3 of the length and the rear edge from
        // 0.48 to 0.4. The front therefore slopes more gently than the back.
        std::array<Vector3, 8> bulge;
        for (int i = 0; i < 8; ++i) {
            const bool up = (i & 2) != 0;
            const float half = up ? w * 0.16f : w * 0.26f;
            const float z = (i & 4) ? zc + length * (up ? 0.3f : 0.45f) : zc - length * (up ? 0.4f : 0.48f);
            bulge[static_cast<size_t>(i)] = {f.c.x + ((i & 1) ? half : -half), f.top + (up ? 0.09f : 0.02f), z};
        }
        m.hexahedron(bulge, Carbon);
        // The vents begin at 0.29 of w from the centre line, clear of the bulge's foot at 0.26,
        // and are sunk 0.005 into the panel.
        for (float side : {-1.0f, 1.0f})
            m.box({f.c.x + side * w * 0.36f, f.top + 0.025f, zc + length * 0.1f}, {w * 0.14f, 0.02f, length * 0.3f},
                  Trim);
        break;
    }
    }
}

// ---- Roofs (style 0 builds nothing) ----

void roof(MeshBuilder& m, const Frame& f, int style) {
    const float zc = (f.cabinFront + f.cabinRear) * 0.5f, length = f.cabinFront - f.cabinRear;
    const float w = f.cabinHalfWidth * 2;
    switch (style) {
    default:
        // The builder stays empty, which tells addBodyKitParts to leave this part without a mesh.
        break;
    case 1: // rails and two cross bars
        for (float side : {-1.0f, 1.0f})
            m.box({f.c.x + side * w * 0.4f, f.cabinTop + 0.03f, zc}, {0.04f, 0.05f, length * 0.85f}, Trim);
        // The bars' underside is at 0.0525 and the rails' top at 0.055 above the roof, so the bars
        // bite slightly into the rails they rest on. They also reach past the rails, 0.43 of w
        // against 0.4.
        for (float k : {-0.25f, 0.25f})
            m.box({f.c.x, f.cabinTop + 0.065f, zc + k * length}, {w * 0.86f, 0.025f, 0.05f}, Chrome);
        break;
    case 2: // an intake scoop at the front of the roof
        m.box({f.c.x, f.cabinTop + 0.01f, zc}, {w * 0.7f, 0.02f, length * 0.8f}, Carbon);
        wedge(m, f.c.x - w * 0.14f, f.c.x + w * 0.14f, f.cabinTop + 0.02f, f.cabinFront - length * 0.1f,
              f.cabinFront - length * 0.45f, 0.01f, 0.12f, Carbon);
        m.box({f.c.x, f.cabinTop + 0.075f, f.cabinFront - length * 0.45f + 0.012f}, {w * 0.24f, 0.08f, 0.02f}, Trim);
        break;
    case 3: // carbon panel and a row of vortex generators at its rear edge
        m.box({f.c.x, f.cabinTop + 0.01f, zc}, {w * 0.8f, 0.02f, length * 0.85f}, Carbon);
        // k - 3 spreads the seven fins from -0.36 to 0.36 of w, inside the panel's half width of
        // 0.4. They end at 0.08 of the length from the rear edge, just short of the panel's own
        // end at 0.075. A low height of 0 brings the front corners together, so each fin starts as
        // a sharp edge.
        for (int k = 0; k < 7; ++k) {
            const float x = f.c.x + (static_cast<float>(k) - 3) * w * 0.12f;
            wedge(m, x - 0.008f, x + 0.008f, f.cabinTop + 0.02f, f.cabinRear + length * 0.22f,
                  f.cabinRear + length * 0.08f, 0.0f, 0.07f, Carbon);
        }
        break;
    }
}

// ---- Spoilers (style 0 builds nothing) ----

void spoiler(MeshBuilder& m, const Frame& f, int style) {
    // The boot lid behind the cabin. Spoilers are placed as fractions of it measured forward from
    // the tail, 0 at the tail and 1 at the cabin.
    const float deckFront = f.cabinRear, deckLength = deckFront - f.rear;
    switch (style) {
    default:
        break;
    case 1: // ducktail: the boot lid rises into a lip
        wedge(m, f.c.x - f.s.x * 0.46f, f.c.x + f.s.x * 0.46f, f.top, f.rear + deckLength * 0.7f, f.rear + 0.01f, 0.01f,
              0.09f, Paint);
        break;
    case 2: { // a wing on two posts
        const float z = f.rear + deckLength * 0.3f;
        // Posts 0.2 high, centred 0.1 above the body's top so that they stand on it. The wing's
        // centre at 0.21 keeps its underside just within their upper ends; change the post height
        // and the wing has to move along.
        for (float side : {-1.0f, 1.0f})
            m.box({f.c.x + side * f.s.x * 0.3f, f.top + 0.1f, z}, {0.03f, 0.2f, 0.07f}, Trim);
        m.box({f.c.x, f.top + 0.21f, z - 0.02f}, {f.s.x * 0.82f, 0.03f, 0.26f}, Trim, Quaternion::fromEuler(-8, 0, 0));
        break;
    }
    case 3: { // a tall GT wing with end plates
        const float z = f.rear + deckLength * 0.25f;
        for (float side : {-1.0f, 1.0f}) {
            m.box({f.c.x + side * f.s.x * 0.28f, f.top + 0.19f, z}, {0.035f, 0.38f, 0.08f}, Carbon);
            // The plate's inner face is at 0.48 of the width less 0.01 and the wing's tip at 0.475
            // of it. On a body 1.8 wide that is 0.854 against 0.855, so they just meet, and they
            // go on meeting up to a width of 2.
            m.box({f.c.x + side * f.s.x * 0.48f, f.top + 0.38f, z - 0.03f}, {0.02f, 0.2f, 0.4f}, Carbon);
        }
        m.box({f.c.x, f.top + 0.4f, z - 0.03f}, {f.s.x * 0.95f, 0.035f, 0.34f}, Carbon,
              Quaternion::fromEuler(-10, 0, 0));
        // Its offset of 0.19 is tied to the wing's depth: before the tilt, the wing's rear edge
        // lies at z - 0.2. A deeper or shallower wing needs a new offset here.
        m.box({f.c.x, f.top + 0.46f, z - 0.19f}, {f.s.x * 0.95f, 0.07f, 0.02f}, Carbon); // gurney flap
        break;
    }
    }
}

using Design = void (*)(MeshBuilder&, const Frame&, int);
// Indexed by category together with kGroups and the caller's KitStyles, so the three have to keep
// the same order.
constexpr Design kDesigns[kBodyKitCategories] = {frontBumper, rearBumper, sideSkirts, hood, roof, spoiler};
// Used both as the name of the group object and as the start of the mesh name.
constexpr const char* kGroups[kBodyKitCategories] = {"FrontBumpers", "RearBumpers", "SideSkirts",
                                                     "Hoods",        "Roofs",       "Spoilers"};

// ---- Wheels ----

struct WheelLook {
    // Held by shared pointer, so wheels with the same design refer to the same two materials.
    std::shared_ptr<engine::Material> rim, accent;
};

// Made once, on the first call. The row number is the design number and has to match the cases in
// wheelDesignMesh; each row gives the rim first and the accent second. Changing one of these
// materials at run time shows on every wheel using it.
const std::array<WheelLook, kWheelDesigns>& wheelLooks() {
    static const std::array<WheelLook, kWheelDesigns> looks = {{
        {solidMaterial({0.32f, 0.33f, 0.35f, 1}, 0.4f, 0.6f), solidMaterial({0.75f, 0.76f, 0.78f, 1}, 0.8f, 1)},
        {solidMaterial({0.78f, 0.79f, 0.82f, 1}, 0.85f, 1), solidMaterial({0.85f, 0.86f, 0.9f, 1}, 0.9f, 1)},
        {solidMaterial({0.85f, 0.64f, 0.22f, 1}, 0.85f, 1), solidMaterial({0.9f, 0.72f, 0.3f, 1}, 0.9f, 1)},
        {solidMaterial({0.06f, 0.06f, 0.07f, 1}, 0.7f, 0.5f), solidMaterial({0.9f, 0.9f, 0.92f, 1}, 0.95f, 1)},
    }};
    return looks;
}

// Spokes from the hub to the rim on the face at `x`, `count` of them, `width` wide.
void spokes(MeshBuilder& m, float x, float inner, float outer, int count, float width, float depth, int slot,
            float twist = 0) {
    for (int k = 0; k < count; ++k) {
        // Angles in degrees, evenly spread: a count of 5 gives 0, 72, 144, 216 and 288, plus the
        // twist.
        const float degrees = 360.0f * static_cast<float>(k) / static_cast<float>(count) + twist;
        // A turn about x, the wheel's axle. It is applied to the box's position and to its
        // orientation alike; with the position alone, the spokes would all stay upright instead of
        // pointing at the hub.
        const Quaternion turn = Quaternion::angleAxis(degrees, Vector3::right());
        const float mid = (inner + outer) * 0.5f;
        m.box(turn * Vector3{x, mid, 0}, {depth, outer - inner, width}, slot, turn);
    }
}

// The axle is x and the wheel is centred on the origin. The tyre is the same on both sides, while
// the design goes on the side that outward (-1 or 1) selects. outward also multiplies depths, so
// any other size would stretch them.
std::shared_ptr<engine::Mesh> wheelDesignMesh(float r, float w, float outward, int design) {
    // The order has to match the sharedMaterials list in addWheelDesigns, and the builder's 4 is
    // the number of slots.
    enum WheelSlot { Rubber, Rim, Barrel, Accent };
    MeshBuilder m(4);
    const float half = w * 0.5f;
    m.cylinder({-half, 0, 0}, {half, 0, 0}, r, 28, Rubber);
    const float face = outward * (half + 0.004f); // just outside the tyre's side wall
    // A point on the axle, with positive depth away from the car and negative depth into the
    // wheel. For a width of 0.2 and outward -1 the face is at -0.104 and at(0.02) at -0.124.
    auto at = [&](float depth) { return Vector3{face + outward * depth, 0, 0}; };
    switch (design) {
    default: // steel: a plain dish, small holes, a hub cap
        m.cylinder(at(-0.01f), at(0.004f), r * 0.64f, 24, Rim);
        // The holes are not cut: they are thin dark plates, 60 degrees apart, covering depths
        // 0.004 to 0.008 and so lying on the dish's outer face at 0.004.
        for (int k = 0; k < 6; ++k) {
            const Quaternion turn = Quaternion::angleAxis(60.0f * static_cast<float>(k), Vector3::right());
            m.box(turn * Vector3{face + outward * 0.006f, r * 0.4f, 0}, {0.004f, r * 0.1f, r * 0.1f}, Barrel, turn);
        }
        m.cylinder(at(0), at(0.02f), r * 0.2f, 16, Accent);
        break;
    case 1: // five wide spokes on a dark barrel
        m.cylinder(at(-0.03f), at(-0.02f), r * 0.64f, 24, Barrel);
        m.ring(at(-0.02f), at(0.012f), r * 0.58f, r * 0.66f, 28, Rim);
        // The spokes end at 0.6 r, inside the ring that starts at 0.58 r, and begin at 0.16 r,
        // under the cap of radius 0.19 r, so neither end shows a gap.
        spokes(m, face + outward * 0.0f, r * 0.16f, r * 0.6f, 5, r * 0.2f, 0.02f, Rim);
        m.cylinder(at(-0.005f), at(0.02f), r * 0.19f, 16, Accent);
        break;
    case 2: // a fine mesh of ten spokes
        m.cylinder(at(-0.03f), at(-0.02f), r * 0.64f, 24, Barrel);
        m.ring(at(-0.02f), at(0.012f), r * 0.6f, r * 0.67f, 28, Rim);
        spokes(m, face, r * 0.14f, r * 0.61f, 10, r * 0.06f, 0.018f, Rim, 0);
        // A second set, turned by 18 degrees, half of the first set's 36 degree pitch, so its
        // spokes fall midway between the others. It is shifted outward by 0.006 so that the front
        // faces of the two sets lie at different depths.
        spokes(m, face + outward * 0.006f, r * 0.3f, r * 0.61f, 10, r * 0.05f, 0.012f, Rim, 18);
        m.cylinder(at(-0.005f), at(0.022f), r * 0.16f, 16, Rim);
        break;
    case 3: // deep dish: a wide polished lip around recessed black spokes
        m.cylinder(at(-0.05f), at(-0.04f), r * 0.5f, 24, Barrel);
        m.ring(at(-0.04f), at(0.016f), r * 0.47f, r * 0.68f, 28, Accent);
        // The spokes run to 0.48 r, just into the lip that starts at 0.47 r. With six of them the
        // pitch is 60 degrees, so the twist of 30 turns the set by half a step.
        spokes(m, face + outward * -0.025f, r * 0.14f, r * 0.48f, 6, r * 0.13f, 0.02f, Rim, 30);
        m.cylinder(at(-0.03f), at(0.0f), r * 0.15f, 16, Rim);
        break;
    }
    return m.build("Wheel" + std::to_string(design));
}

} // namespace

// Trim, carbon and chrome are created on the first call and shared by every later result; only the
// paint differs from one call to the next.
KitMaterials kitMaterials(std::shared_ptr<engine::Material> paint) {
    static const auto trim = solidMaterial({0.05f, 0.05f, 0.06f, 1}, 0.35f);
    static const auto carbon = solidMaterial({0.12f, 0.12f, 0.13f, 1}, 0.85f, 0.3f);
    static const auto chrome = solidMaterial({0.82f, 0.83f, 0.85f, 1}, 0.95f, 1);
    return {std::move(paint), trim, carbon, chrome};
}

// The result is indexed by category and then by position in that category's styles, not by style
// number. A caller that wants to show another part switches the active flag between objects of one
// list.
std::array<std::vector<engine::ObjectRef>, kBodyKitCategories>
addBodyKitParts(SceneObject& parent, const BodyShape& shape, const KitStyles& styles, const KitMaterials& materials) {
    const Frame frame(shape);
    // In the order of the Slot enum, since the designs refer to materials by that number.
    const std::vector<std::shared_ptr<engine::Material>> slots = {materials.paint, materials.trim, materials.carbon,
                                                                  materials.chrome};
    std::array<std::vector<engine::ObjectRef>, kBodyKitCategories> lists;
    for (int c = 0; c < kBodyKitCategories; ++c) {
        const std::vector<int>& entries = styles[static_cast<size_t>(c)];
        // A category with no entries gets no group object and its list in the result stays empty,
        // so callers cannot count on a first element.
        if (entries.empty()) continue;
        SceneObject& group = SceneObject::create(kGroups[c], &parent);
        for (size_t i = 0; i < entries.size(); ++i) {
            // An unknown style becomes stock instead of being skipped, so the positions in the
            // list still match the caller's entries: {2, -1} yields two parts, styles 2 and 0.
            const int style = entries[i] >= 0 && entries[i] < kBodyKitStyles ? entries[i] : 0;
            SceneObject& part = SceneObject::create(std::to_string(i), &group);
            MeshBuilder builder(static_cast<int>(slots.size()));
            kDesigns[c](builder, frame, style);
            // With no geometry the object gets neither a mesh nor a renderer, but it is still
            // named, activated and listed, so choosing no spoiler works like choosing any other.
            if (!builder.empty()) {
                part.addComponent<engine::MeshFilter>(builder.build(std::string(kGroups[c]) + std::to_string(style)));
                // The full list is given even when a design uses fewer materials, because slot
                // numbers are positions in it.
                part.addComponent<engine::MeshRenderer>().sharedMaterials = slots;
            }
            // The first entry starts out visible and the others hidden, so parts of one category
            // do not overlap.
            part.setActive(i == 0);
            lists[static_cast<size_t>(c)].push_back(&part);
        }
    }
    return lists;
}

// Returns one object per entry of designs, in the same order, with the first one active. Each call
// builds its own meshes from the radius and width, while the materials are shared between wheels.
std::vector<engine::ObjectRef> addWheelDesigns(SceneObject& wheel, float radius, float width, float outward,
                                               std::span<const int> designs) {
    static const auto rubber = solidMaterial({0.04f, 0.04f, 0.045f, 1}, 0.25f);
    static const auto barrel = solidMaterial({0.1f, 0.1f, 0.11f, 1}, 0.4f, 0.5f);
    std::vector<engine::ObjectRef> list;
    for (size_t i = 0; i < designs.size(); ++i) {
        // An unknown number falls back to design 0, which also keeps the look-up below within its
        // table.
        const int design = designs[i] >= 0 && designs[i] < kWheelDesigns ? designs[i] : 0;
        const WheelLook& look = wheelLooks()[static_cast<size_t>(design)];
        SceneObject& o = SceneObject::create("Design" + std::to_string(i), &wheel);
        // Only the sign of outward is used, since the mesh code multiplies depths by it; 0 counts
        // as the +x side.
        o.addComponent<engine::MeshFilter>(wheelDesignMesh(radius, width, outward < 0 ? -1.0f : 1.0f, design));
        // Same order as WheelSlot. Rubber and barrel are common to all designs, rim and accent
        // come from the design's look.
        o.addComponent<engine::MeshRenderer>().sharedMaterials = {rubber, look.rim, barrel, look.accent};
        o.setActive(i == 0);
        list.push_back(&o);
    }
    return list;
}

} // namespace content

// drawWidgets(w, h)
//   | one borderless, transparent ImGui window over the whole screen; canvases in draw order
//   | each canvas's hierarchy depth first (parents under children), only shown widgets:
//   |   interaction first (invisible ImGui items give hover / press / drag), then the look:
//   |   Image (tinted by its Button's state), Button frame, Toggle box, Slider track, InputField, Text
//   | what the player did (clicks, drags, focusing a field) runs after the walk, through handles: a
//   | binding may destroy widgets, and the walk must not touch them afterwards; typing itself goes
//   | from engine/input to the focused field, not through ImGui
#include "engine/app/backend/widget_drawing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/keyboard_focus.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui.h"

namespace engine::app {

namespace {

// ---- The look ----

const ImVec4 kAccent{1.00f, 0.58f, 0.12f, 1.0f};
const ImVec4 kPanel{0.07f, 0.09f, 0.13f, 0.90f};
const ImVec4 kPanelHover{0.13f, 0.16f, 0.22f, 0.95f};
const ImVec4 kTrack{0.18f, 0.20f, 0.26f, 0.95f};
const ImVec4 kTextLight{0.96f, 0.96f, 0.98f, 1.0f};

// The given alpha multiplies the colour's own alpha instead of replacing it: a disabled panel is
// 0.90 * 0.55 = 0.495 opaque, so translucent colours stay translucent when dimmed.
ImU32 rgba(ImVec4 c, float alpha = 1) { return ImGui::ColorConvertFloat4ToU32({c.x, c.y, c.z, c.w * alpha}); }
ImU32 rgba(Color c, float alpha = 1) { return rgba(ImVec4{c.r, c.g, c.b, c.a}, alpha); }
// Changes brightness only: alpha is kept and each channel is capped at 1. A pure white image
// therefore shows no change under the 1.12 hover tint, while a channel of 0.5 rises to 0.56.
ImVec4 scaled(ImVec4 c, float k) { return {std::min(1.0f, c.x * k), std::min(1.0f, c.y * k), std::min(1.0f, c.z * k), c.w}; }

struct Box {
    ImVec2 min, max;
    float w() const { return max.x - min.x; }
    float h() const { return max.y - min.y; }
};

Box boxOf(const ScreenRect& r) { return {{r.x, r.y}, {r.x + r.width, r.y + r.height}}; }

struct PointerState {
    bool hovered = false;
    bool held = false;
    bool clicked = false;
};

// Puts an invisible ImGui button over the box and reads its state back. The two IsItem calls refer
// to the last submitted item, so they must directly follow the button. The id is a fixed word per
// widget kind and is unique only because object() has pushed the object's index. A box under one
// pixel either way submits nothing and reports no interaction, since ImGui does not accept an item
// of zero size.
PointerState invisibleItem(const char* id, const Box& b) {
    PointerState s;
    if (b.w() < 1 || b.h() < 1) return s;
    ImGui::SetCursorScreenPos(b.min);
    s.clicked = ImGui::InvisibleButton(id, {b.w(), b.h()});
    s.hovered = ImGui::IsItemHovered();
    s.held = ImGui::IsItemActive();
    return s;
}

// ---- Text ----

void drawText(ImDrawList* dl, const WidgetStyle& style, const std::string& text, const Box& b, float size,
              TextAlignment align, ImU32 color) {
    if (text.empty() || size <= 0) return;
    ImFont* font = style.font ? style.font : ImGui::GetFont();
    std::vector<std::string_view> lines;
    std::string_view all(text);
    // Cuts the text at each newline and keeps empty lines, so "a\n" gives "a" and "" and takes the
    // height of two lines. The pieces are views into the caller's string, not copies.
    for (size_t start = 0;;) {
        size_t nl = all.find('\n', start);
        lines.push_back(all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    // This relies on the numeric order of TextAlignment: left, centre, right within a row, rows
    // from top to bottom. Value 5 gives 5 % 3 = 2, the right edge, and 5 / 3 = 1, the middle row.
    // Reordering the enum would move text on screen.
    const int a = static_cast<int>(align);
    const float hx = (a % 3) * 0.5f, vy = (a / 3) * 0.5f; // 0 left/top, 0.5 centre, 1 right/bottom
    const float lineHeight = size * 1.15f;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // The free height is shared out by vy, then half the line gap is added so glyphs sit mid-line.
    // Two lines of size 20 in a box 100 high, centred: lines are 23 high, the block 46, so y
    // starts at 27 + 1.5 = 28.5 below the top. A block taller than the box gives a negative share
    // and sticks out.
    float y = b.min.y + (b.h() - blockHeight) * vy + (lineHeight - size) * 0.5f;
    const float shadow = std::max(1.0f, size * 0.06f);
    // The shadow takes 60% of the text's own alpha, 153 for opaque text, so faded text does not
    // keep a dark shadow behind it.
    const ImU32 shadowColor = IM_COL32(0, 0, 0, static_cast<int>(((color >> IM_COL32_A_SHIFT) & 0xff) * 0.6f));
    for (std::string_view line : lines) {
        // Each line is measured and aligned by itself. The end pointer has to be passed because a
        // view into the text is not null-terminated at its newline.
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, line.data(), line.data() + line.size());
        float x = b.min.x + (b.w() - extent.x) * hx;
        dl->AddText(font, size, {x + shadow, y + shadow}, shadowColor, line.data(), line.data() + line.size());
        dl->AddText(font, size, {x, y}, color, line.data(), line.data() + line.size());
        y += lineHeight;
    }
}

// ---- Images ----

std::set<std::string>& warnedSprites() {
    // Lives as long as the process, so a missing sprite is logged once per name and not once per
    // frame.
    static std::set<std::string> names;
    return names;
}

// A point on the rectangle's edge in the direction `angle` (radians, 0 = up, clockwise).
ImVec2 edgePoint(const Box& b, float angle) {
    // Works out how far the ray from the centre travels before it meets a vertical side (tx) and a
    // horizontal side (ty); the nearer one is the edge. In a 200 x 100 box at 45 degrees, tx is
    // about 141 and ty about 71, so the point lies 50 right of and 50 above the centre. A
    // direction parallel to a side gets FLT_MAX instead of a division by nearly zero, and so never
    // wins the minimum.
    ImVec2 c{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
    float dx = std::sin(angle), dy = -std::cos(angle);
    float tx = std::fabs(dx) > 1e-6f ? (b.w() * 0.5f) / std::fabs(dx) : FLT_MAX;
    float ty = std::fabs(dy) > 1e-6f ? (b.h() * 0.5f) / std::fabs(dy) : FLT_MAX;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

// The box is taken by value because preserveAspect shrinks it, and the fill below then works on
// the shrunken box. The tint scales brightness and alpha scales opacity, both on top of the
// image's own colour.
void drawImage(ImDrawList* dl, const Image& image, Box b, float tint, float alpha, const TextureResolver& textures,
               float scale) {
    std::shared_ptr<Texture> tex;
    if (!image.sprite.empty()) {
        tex = findTexture(image.sprite);
        if (!tex && warnedSprites().insert(image.sprite).second)
            log("UI: no texture named \"" + image.sprite + "\"; " + image.object().name() + " draws a plain box");
    }
    if (tex && image.preserveAspect && tex->width() > 0 && tex->height() > 0) {
        // Fits the texture inside the box around the same centre. A 200 x 100 texture in a 300 x
        // 300 box has ta = 2 against ba = 1, so the width limits it and the result is 300 x 150.
        // When ta is not larger, the height limits it.
        float ta = static_cast<float>(tex->width()) / tex->height(), ba = b.w() / std::max(1.0f, b.h());
        ImVec2 c{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
        ImVec2 half = ta > ba ? ImVec2{b.w() * 0.5f, b.w() * 0.5f / ta} : ImVec2{b.h() * 0.5f * ta, b.h() * 0.5f};
        b = {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
    }
    Color c = image.color;
    ImU32 col = rgba(scaled(ImVec4{c.r, c.g, c.b, c.a}, tint), alpha);
    // Without a texture the image borrows the font atlas and points both uv corners at its white
    // pixel. Each interpolated uv is then that same pixel, so the fill code below can draw a flat
    // colour through the same textured calls.
    ImTextureID id = tex ? textures(tex) : ImGui::GetIO().Fonts->TexID;
    // Textures keep row 0 at the bottom; ImGui's uv (0,0) is the top-left corner.
    ImVec2 uvTopLeft = tex ? ImVec2{0, 1} : ImGui::GetIO().Fonts->TexUvWhitePixel;
    ImVec2 uvBottomRight = tex ? ImVec2{1, 0} : ImGui::GetIO().Fonts->TexUvWhitePixel;
    // Nothing is drawn at zero. A full image takes the short path, and only there does a plain box
    // get rounded corners; a partly filled one has square edges.
    const float fill = image.fillAmount();
    if (fill <= 0) return;
    if (fill >= 1) {
        if (tex) dl->AddImage(id, b.min, b.max, uvTopLeft, uvBottomRight, col);
        else dl->AddRectFilled(b.min, b.max, col, 8 * scale);
        return;
    }
    // Maps a point of the box to its place in the texture, so a partial fill cuts the picture off
    // instead of squeezing it. The top edge gives v = 1 for a texture because its rows run
    // upwards. The divisors are kept at 1 or more for boxes of no size.
    auto uvAt = [&](ImVec2 p) {
        float u = (p.x - b.min.x) / std::max(1.0f, b.w()), v = (p.y - b.min.y) / std::max(1.0f, b.h());
        return ImVec2{uvTopLeft.x + (uvBottomRight.x - uvTopLeft.x) * u, uvTopLeft.y + (uvBottomRight.y - uvTopLeft.y) * v};
    };
    switch (image.fillMethod) {
    case FillMethod::Horizontal: {
        // Grows from the left edge: a fill of 0.25 on a box 200 wide draws 50 pixels and the left
        // quarter of the texture.
        ImVec2 max{b.min.x + b.w() * fill, b.max.y};
        dl->AddImage(id, b.min, max, uvAt(b.min), uvAt(max), col);
        break;
    }
    case FillMethod::Vertical: {
        // Grows from the bottom edge upwards, so it is the top corner that moves, because screen y
        // runs downwards.
        ImVec2 min{b.min.x, b.max.y - b.h() * fill};
        dl->AddImage(id, min, b.max, uvAt(min), uvAt(b.max), col);
        break;
    }
    case FillMethod::Radial360: {
        // A fan of triangles around the centre, starting at the top and going clockwise. The count
        // follows the swept angle: 64 for a nearly full turn, 16 at a quarter, and never fewer
        // than 2, since a fill of 0.01 would round down to none.
        const int segments = std::max(2, static_cast<int>(64 * fill));
        ImVec2 centre{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
        // The texture has to be set before the reservation, because changing it can start a new
        // draw command. PrimReserve must then be given exactly what the loop writes: each PrimVtx
        // adds one index and one vertex, three per triangle, with nothing shared.
        dl->PushTextureID(id);
        dl->PrimReserve(segments * 3, segments * 3);
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * kPi * fill * i / segments, a1 = 2 * kPi * fill * (i + 1) / segments;
            ImVec2 p0 = edgePoint(b, a0), p1 = edgePoint(b, a1);
            dl->PrimVtx(centre, uvAt(centre), col);
            dl->PrimVtx(p0, uvAt(p0), col);
            dl->PrimVtx(p1, uvAt(p1), col);
        }
        dl->PopTextureID();
        break;
    }
    }
}

// ---- The walk ----

struct Walk {
    ImDrawList* dl;
    // Style and resolver are held by reference, so a Walk must not outlive the drawWidgets call
    // that builds it.
    const WidgetStyle& style;
    const TextureResolver& textures;
    Vector2 screen;
    std::vector<std::function<void()>> actions;

    // An inactive object ends its whole branch. The object's id is popped before the children are
    // visited, so ids do not nest along the hierarchy; the index alone tells apart the identical
    // "button" or "slider" ids of different objects. Children are drawn after their parent and so
    // cover it.
    void object(SceneObject& obj) {
        if (!obj.activeInHierarchy()) return;
        ImGui::PushID(static_cast<int>(obj.id().index));
        widgets(obj);
        ImGui::PopID();
        for (Transform* child : obj.transform().children()) object(child->object());
    }

    template <class T>
    T* shown(SceneObject& obj) {
        // A hidden widget comes back as null, exactly like a missing one, so widgets() needs a
        // single test for both.
        T* w = obj.getComponent<T>();
        return w && isShown(*w) ? w : nullptr;
    }

    void widgets(SceneObject& obj) {
        Image* image = shown<Image>(obj);
        Button* button = shown<Button>(obj);
        Toggle* toggle = shown<Toggle>(obj);
        Slider* slider = shown<Slider>(obj);
        InputField* input = shown<InputField>(obj);
        Text* text = shown<Text>(obj);
        if (!image && !button && !toggle && !slider && !input && !text) return;

        // The one rectangle serves as hit area and drawing area for all the widgets on this
        // object.
        const Box b = boxOf(screenRect(obj, screen));
        const float scale = uiScale(obj, screen);
        const float rounding = 10 * scale;

        if (button) {
            PointerState p = invisibleItem("button", b);
            // A disabled button still submits its item and so still reports hover and press. It
            // only queues no action, and the look ignores those states: disabled wins over held,
            // and held over hovered.
            const bool live = button->interactable;
            if (p.clicked && live) {
                // The handle is looked up again when the action runs, because an action queued
                // earlier in the frame may have destroyed this button.
                Ref<Button> ref(button);
                actions.push_back([ref] {
                    if (Button* bt = ref.get()) bt->press();
                });
            }
            const float tint = !live ? 0.6f : p.held ? 0.8f : p.hovered ? 1.12f : 1.0f;
            const float alpha = live ? 1.0f : 0.55f;
            // An Image on the same object serves as the button's face and replaces the default
            // frame. It is cleared afterwards so that the plain image pass below does not paint an
            // untinted copy over it.
            if (image) {
                drawImage(dl, *image, b, tint, alpha, textures, scale);
            } else {
                ImVec4 fill = p.held && live ? scaled(kAccent, 0.85f) : p.hovered && live ? kPanelHover : kPanel;
                dl->AddRectFilled(b.min, b.max, rgba(fill, alpha), rounding);
                dl->AddRectFilled(b.min, {b.max.x, b.min.y + b.h() * 0.45f}, IM_COL32(255, 255, 255, 14), rounding,
                                  ImDrawFlags_RoundCornersTop);
                dl->AddRect(b.min, b.max, rgba(kAccent, alpha * (p.hovered && live ? 1.0f : 0.75f)), rounding, 0,
                            std::max(1.5f, 2.5f * scale));
            }
            image = nullptr; // drawn
        }
        if (image) drawImage(dl, *image, b, 1.0f, 1.0f, textures, scale);

        if (toggle) {
            PointerState p = invisibleItem("toggle", b);
            if (p.clicked && toggle->interactable) {
                Ref<Toggle> ref(toggle);
                actions.push_back([ref] {
                    if (Toggle* t = ref.get()) t->press();
                });
            }
            const float alpha = toggle->interactable ? 1.0f : 0.55f;
            // The whole rectangle takes the click, but the drawn box is a square at its left end,
            // centred vertically: a 200 x 40 rectangle shows a 40 x 40 box. The state is read
            // before the queued press runs, so a click shows on the next frame.
            const float side = std::min(b.h(), b.w());
            Box box{{b.min.x, b.min.y + (b.h() - side) * 0.5f}, {b.min.x + side, b.min.y + (b.h() + side) * 0.5f}};
            dl->AddRectFilled(box.min, box.max, rgba(toggle->isOn() ? kAccent : kTrack, alpha), rounding * 0.6f);
            dl->AddRect(box.min, box.max, rgba(p.hovered ? kTextLight : scaled(kAccent, 0.9f), alpha), rounding * 0.6f, 0,
                        std::max(1.5f, 2.5f * scale));
            if (toggle->isOn()) {
                // The tick's three points are fractions of the side, so its shape holds at any
                // size.
                ImVec2 pts[3] = {{box.min.x + side * 0.22f, box.min.y + side * 0.52f},
                                 {box.min.x + side * 0.42f, box.min.y + side * 0.72f},
                                 {box.min.x + side * 0.78f, box.min.y + side * 0.30f}};
                dl->AddPolyline(pts, 3, rgba(kTextLight, alpha), 0, std::max(2.0f, side * 0.12f));
            }
        }

        if (slider) {
            PointerState p = invisibleItem("slider", b);
            // Tests held, not clicked, so a new value is queued in each frame of a drag. The item
            // stays active when the pointer leaves the box, and clamp01 then pins the value to 0
            // or 1.
            if (p.held && slider->interactable && b.w() > 0) {
                float t = clamp01((ImGui::GetIO().MousePos.x - b.min.x) / b.w());
                Ref<Slider> ref(slider);
                actions.push_back([ref, t] {
                    if (Slider* s = ref.get()) s->setNormalizedValue(t);
                });
            }
            const float alpha = slider->interactable ? 1.0f : 0.55f;
            const float th = std::max(4.0f, b.h() * 0.28f);
            const float cy = (b.min.y + b.max.y) * 0.5f;
            // Still the value from before this frame's queued change, so the knob follows a drag
            // one frame later.
            const float t = slider->normalizedValue();
            const float knob = std::max(6.0f, b.h() * 0.42f);
            // The track is inset by half a knob at both ends so that the knob stays inside the box
            // at 0 and 1. For a 200 x 40 box the knob is 16.8 across and its centre runs from 8.4
            // to 191.6, with 100 at half value.
            const float x0 = b.min.x + knob * 0.5f, x1 = b.max.x - knob * 0.5f;
            const float hx = x0 + (x1 - x0) * t;
            dl->AddRectFilled({x0, cy - th * 0.5f}, {x1, cy + th * 0.5f}, rgba(kTrack, alpha), th * 0.5f);
            dl->AddRectFilled({x0, cy - th * 0.5f}, {hx, cy + th * 0.5f}, rgba(kAccent, alpha), th * 0.5f);
            dl->AddCircleFilled({hx, cy}, knob * 0.5f, rgba(kTextLight, alpha), 32);
            dl->AddCircle({hx, cy}, knob * 0.5f, rgba(p.held || p.hovered ? kAccent : scaled(kAccent, 0.7f), alpha), 32,
                          std::max(1.5f, 3.0f * scale));
        }

        if (input) inputField(*input, b, scale, rounding);

        // Drawn last, so a Text on the same object lies on top of the other widgets as their
        // label.
        if (text) {
            const float size = text->fontSize * scale;
            drawText(dl, style, text->text, b, size, text->alignment, rgba(text->color));
        }
    }

    // The field holds its own text and takes typing from engine/input (keyboard_focus.h), headless
    // and here alike; the drawing only shows it and turns presses into focus changes.
    void inputField(InputField& input, const Box& b, float scale, float rounding) {
        PointerState p = invisibleItem("input", b);
        if (b.w() < 1 || b.h() < 1) return;
        const bool focused = input.isFocused();
        // Uses the same press test as drawWidgets, which drops the keyboard focus on any press
        // unless this flag is set. Without it, a press inside the field being typed in would end
        // the typing.
        if (focused && p.hovered && ImGui::IsMouseClicked(0)) pressedFocusedField = true;
        // ImGui reports the click when the mouse button is released, while focus is dropped on the
        // press. Going from one field to another therefore leaves the first on the press and
        // enters the second on the release.
        if (p.clicked && input.interactable && !focused) {
            Ref<InputField> ref(&input);
            actions.push_back([ref] {
                if (InputField* f = ref.get()) f->focus();
            });
        }
        const float alpha = input.interactable ? 1.0f : 0.55f;
        dl->AddRectFilled(b.min, b.max, rgba(p.hovered || focused ? kPanelHover : kPanel, alpha), rounding);
        dl->AddRect(b.min, b.max, rgba(focused ? kAccent : scaled(kAccent, 0.8f), alpha * (focused ? 1.0f : 0.8f)),
                    rounding, 0, std::max(1.0f, (focused ? 3.0f : 2.0f) * scale));

        const float size = std::max(8.0f, b.h() * 0.5f);
        const float pad = 12 * scale;
        // Padding is applied at the sides only; the full height is kept so the text centres
        // vertically in the field.
        const Box inner{{b.min.x + pad, b.min.y}, {b.max.x - pad, b.max.y}};
        const bool empty = input.text().empty();
        const std::string& shown = empty ? input.placeholder : input.text();
        ImFont* font = style.font ? style.font : ImGui::GetFont();
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0, shown.c_str()).x;
        // A text longer than the box keeps its end in view, where the player types.
        const float overflow = !empty && width > inner.w() ? width - inner.w() : 0.0f;
        // Text shifted out at the left must not paint over the frame or its neighbours. The push
        // has to be matched by the PopClipRect at the end.
        dl->PushClipRect(inner.min, inner.max, true);
        // With an inner width of 200 and a text 260 wide, the overflow is 60: the left-aligned
        // text starts 60 pixels before the inner edge, and the clip hides that part. A placeholder
        // is never shifted, so a long one shows its beginning.
        const Box textBox{{inner.min.x - overflow, inner.min.y}, {inner.max.x + overflow, inner.max.y}};
        drawText(dl, style, shown, textBox, size, TextAlignment::Left,
                 rgba(kTextLight, alpha * (empty ? 0.45f : 1.0f)));
        // The caret blinks on ImGui's clock, visible for the first 0.55 of each second. It stands
        // after the typed text, or at the start while the placeholder is shown.
        if (focused && std::fmod(ImGui::GetTime(), 1.0) < 0.55) {
            const float x = inner.min.x + (empty ? 0.0f : width - overflow) + 2 * scale;
            const float half = size * 0.55f;
            const float cy = (b.min.y + b.max.y) * 0.5f;
            dl->AddLine({x, cy - half}, {x, cy + half}, rgba(kAccent), std::max(1.5f, 2.0f * scale));
        }
        dl->PopClipRect();
    }

    bool pressedFocusedField = false; // this frame's press landed on the field holding the keyboard
};

} // namespace

// Changes the style of the current ImGui context, so it holds for windows opened later too. The
// widgets here take their colours from the constants above, not from this style.
void applyMenuStyle() {
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowPadding = {0, 0};
    s.WindowBorderSize = 0;
    s.WindowRounding = 0;
    s.FrameRounding = 10;
    s.ItemSpacing = {0, 0};
    s.Colors[ImGuiCol_TextSelectedBg] = {kAccent.x, kAccent.y, kAccent.z, 0.45f};
    s.Colors[ImGuiCol_NavHighlight] = kAccent;
}

// The window has no background but still accepts input, which the invisible items need. It does
// not come to the front when clicked, so it stays behind other ImGui windows, and navigation is
// off so that keys do not move between its items.
void drawWidgets(float width, float height, const WidgetStyle& style, const TextureResolver& textures) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({width, height});
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::Begin("##widgets", nullptr, flags);
    // The initialisers follow the order of Walk's members, so reordering those means changing this
    // line. The focus flag keeps its default and thus starts as false in each frame.
    Walk walk{ImGui::GetWindowDrawList(), style, textures, {width, height}, {}};
    for (Canvas* canvas : canvasesInDrawOrder()) {
        ImGui::PushID(static_cast<int>(canvas->object().id().index));
        walk.object(canvas->object());
        ImGui::PopID();
    }
    ImGui::End();
    // A press anywhere but on the field holding the keyboard leaves that field, as a pointer
    // leaves a text box; a press on another field focuses that one through its own action.
    if (ImGui::IsMouseClicked(0) && !walk.pressedFocusedField)
        if (Component* holder = KeyboardFocus::holder()) KeyboardFocus::release(*holder);
    // Runs after the focus release above; the other way round, a field focused by its own action
    // could lose the keyboard at once. The queued closures hold no reference to the walk, so they
    // cannot grow this list while it is being run.
    for (auto& action : walk.actions) action();
}

} // namespace engine::app

#include "ui/kit/draw/chrome/parchments.hpp"

#include <algorithm>

#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::chrome {

namespace {

constexpr shell::Color GOLD_LINE{0.75f, 0.6f, 0.3f, 1};

// Four bands of width a inside the rectangle, a at most half of each side.
void bands(shell::Rect r, float a, shell::Color c) { outline(r, std::min({a, r.w / 2, r.h / 2}), c); }

// Under the subtractive material, or with ordinary blending without it.
template <class F>
void subtracted(F&& draw) {
    if (material(MaterialSlot::SUBTRACT)) subtractive(std::forward<F>(draw));
    else draw();
}

}  // namespace

void parchment(shell::Rect r, bool side_strips) {
    surface_alpha(r, 2, 1);
    const float kk = k();
    if (side_strips)
        if (auto t = win_fx("Big_Frame_2", 1)) {
            const float sw = std::min(kk * float(t->w), 0.22f * r.w);
            if (sw > 0 && r.h > 0 && kk > 0) {
                const shell::Color tint{1, 0.78f, 0.05f, 0.576f};
                const float bottom = r.y + r.h, ph = kk * float(t->h);
                for (float top = r.y; top < bottom && ph > 0 && top + ph > top; top += ph) {
                    const float h = std::min(ph, bottom - top);
                    tex_part(*t, {r.x, top, sw, h}, {sw / kk, 0, -sw / kk, h / kk}, tint);
                    tex_part(*t, {r.x + r.w - sw, top, sw, h}, {0, 0, sw / kk, h / kk}, tint);
                }
            }
        }
    bands(r, 3.724f * kk, {0.25f, 0.12f, 0.02f, 0.4f});
    outline(r, 1.5f, GOLD_LINE);
}

void quest_list_parchment(shell::Rect r) {
    const float kk = k();
    if (auto t = win("Win-paper")) tile(*t, r, WHITE, kk);
    else surface_alpha(r, 2, 1);
    text_box_sides(r);
    const shell::Color grey{48 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1};
    subtracted([&] {
        bands(r, 2 * kk, grey);
        bands(r, 4 * kk, grey);
    });
}

void unit_parchment_framed(shell::Rect r, shell::Rect frame) {
    paper_panel(r);
    if (auto t = win_fx("UnitFrame", 4)) tex(*t, frame, {1, 1, 1, 0.8f});
    outline(r, 1.5f, GOLD_LINE);
}

void army_divider_fill(shell::Rect r) {
    const float kk = k();
    if (!(kk > 0)) return;
    if (auto t = win_scaled("Win-paper", {1024, 1024, 1024}, {-148, -132, -148})) {
        const float f = std::min(r.h / kk, float(t->h) - 200);
        const float pw = kk * float(t->w), right = r.x + r.w;
        if (f > 0 && pw > 0)
            for (float left = r.x; left < right && left + pw > left; left += pw) {
                const float w = std::min(pw, right - left);
                tex_part(*t, {left, r.y, w, r.h}, {0, 200, w / kk, f}, WHITE);
            }
    } else {
        surface_alpha(r, 3, 1);
    }
    const float e = std::min(23 * kk, r.h), ey = r.y + (r.h - e) / 2;
    const float hw = std::max(r.w / kk / 2, 0.0f);
    for (const bool left : {true, false}) {
        auto t = win(left ? "Corner-Left" : "Corner-Right");
        if (!t) continue;
        if (shell::Gpu* gpu = sharp::gpu()) gpu->set_filter(t->id, shell::Filter::Nearest);
        const float l = std::min(std::max(float(t->w) - 51, 0.0f), hw);
        const float x = left ? r.x : r.x + kk * (r.w / kk - l);
        const float sx = left ? float(t->w) - l : 0;
        subtracted([&] { tex_part(*t, {x, ey, kk * l, e}, {sx, 0, l, e / kk}, WHITE); });
    }
}

void army_divider(shell::Rect r) {
    army_divider_fill(r);
    silver_frame(r, std::max(k(), 1.0f));
}

void divider(shell::Rect r) {
    if (auto t = win("HintFrame")) return three_slice(*t, r, WHITE, 40);
    fill(r, {0.06f, 0.04f, 0.03f, 0.75f});
    const shell::Color silver{0.8f, 0.8f, 0.84f, 1};
    fill({r.x, r.y + 2, r.w, 1}, silver);
    fill({r.x, r.y + r.h - 2, r.w, 1}, silver);
}

}  // namespace ui::chrome

// Stand-in for ui::chrome: flat-coloured window parts in the source game's colours.
#include "ui/chrome/dialog_need_windows.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "qm/data/spells.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/scale.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/widgets/text.hpp"

namespace ui::chrome {

namespace {

constexpr shell::Color FRAME{0.42f, 0.3f, 0.16f, 1};
constexpr shell::Color BODY{0.27f, 0.2f, 0.12f, 0.98f};
constexpr shell::Color STEEL{0.62f, 0.64f, 0.68f, 1};
constexpr shell::Color SILVER{0.82f, 0.83f, 0.86f, 1};

void window(shell::Rect r, std::string_view title, shell::Color title_colour) {
    fill(r, BODY);
    outline(r, std::max(2.0f, 3 * k() * 0.9375f), FRAME);
    const float size = std::round(18 * k() * 0.9375f);
    shadow_centered(title, title_colour, r.x + r.w / 2, r.y + 6 + size, size);
}

}  // namespace

float title_grow() { return 0; }

void window_grown(shell::Rect r, std::string_view title, int, int) { window(r, title, {1, 0.93f, 0.7f, 1}); }

void window_with_title_color_grown(shell::Rect r, std::string_view title, bool defeat, int, shell::Color colour) {
    window(r, title, defeat ? shell::Color{1, 0.45f, 0.35f, 1} : colour);
}

void steel_outline(shell::Rect r, uint8_t kind) {
    if (kind == 2)
        fill(r, STEEL);
    else
        outline(r, 2, STEEL);
}

void silver_frame(shell::Rect r, float width) {
    outline({r.x - width, r.y - width, r.w + 2 * width, r.h + 2 * width}, width, SILVER);
}

void text_box_sides(shell::Rect r) {
    fill({r.x, r.y, 3, r.h}, FRAME);
    fill({r.x + r.w - 3, r.y, 3, r.h}, FRAME);
}

void text_box_frame(shell::Rect r) { outline(r, 1, {0.1f, 0.07f, 0.04f, 1}); }

void marble_frame(shell::Rect r, bool enabled, bool hovered, int) {
    const float v = !enabled ? 0.32f : hovered ? 0.58f : 0.48f;
    fill(r, {v, v * 0.97f, v * 0.92f, 1});
    outline(r, 2, {0.18f, 0.16f, 0.14f, 1});
}

void defeat_button(shell::Rect r, std::string_view label, bool enabled, bool hovered) {
    const float v = !enabled ? 0.25f : hovered ? 0.55f : 0.42f;
    fill(r, {v, v * 0.45f, v * 0.35f, 1});
    outline(r, 2, {0.15f, 0.05f, 0.03f, 1});
    const float size = std::round(r.h * 0.42f);
    const shell::Color c = enabled ? shell::Color{1, 0.98f, 0.94f, 1} : shell::Color{0.6f, 0.6f, 0.58f, 1};
    shadow_centered(label, c, r.x + r.w / 2, r.y + r.h / 2 + 0.36f * size, size);
}

void spell_icon(const qm::data::SpellDef& spell, shell::Rect r) {
    fill(r, {0.2f, 0.25f, 0.45f, 1});
    silver_frame(r, 1);
    const std::string initial = widgets::words_of(spell.name).empty() ? "?" : spell.name.substr(0, 1);
    shadow_centered(initial, SILVER, r.x + r.w / 2, r.y + r.h * 0.65f, r.h * 0.5f);
}

}  // namespace ui::chrome

#include "ui/kit/controls/dialogs/controls.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/controls/text_size/text_size.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/widgets/label_size.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/item_text/item_text.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/spell_card/card.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::dialog {

namespace {

constexpr int SEGMENTS = 32;

shell::Vertex vertex(float x, float y, shell::Color c) {
    shell::Vertex v{};
    v.position[0] = x;
    v.position[1] = y;
    v.color[0] = shell::color_byte(c.r);
    v.color[1] = shell::color_byte(c.g);
    v.color[2] = shell::color_byte(c.b);
    v.color[3] = shell::color_byte(c.a);
    return v;
}

shell::Gpu* plain_gpu() {
    shell::Shell* s = shell::active();
    if (!s) return nullptr;
    sharp::plain_draw(s->gpu());
    return &s->gpu();
}

shell::Vec2 on_ellipse(float cx, float cy, float rx, float ry, int i) {
    const float a = 2 * std::numbers::pi_v<float> * float(i) / SEGMENTS;
    return {cx + rx * std::cos(a), cy + ry * std::sin(a)};
}

shell::Color rgb(float r, float g, float b) { return {r, g, b, 1}; }

}  // namespace

void fill_triangle(shell::Vec2 a, shell::Vec2 b, shell::Vec2 c, shell::Color colour) {
    shell::Gpu* gpu = plain_gpu();
    if (!gpu) return;
    const shell::Vertex v[3] = {vertex(a.x, a.y, colour), vertex(b.x, b.y, colour), vertex(c.x, c.y, colour)};
    const uint16_t idx[3] = {0, 1, 2};
    gpu->draw_mesh(v, idx, 0);
}

void fill_ellipse(float cx, float cy, float rx, float ry, shell::Color colour) {
    shell::Gpu* gpu = plain_gpu();
    if (!gpu) return;
    std::vector<shell::Vertex> v{vertex(cx, cy, colour)};
    std::vector<uint16_t> idx;
    for (int i = 0; i <= SEGMENTS; ++i) {
        const shell::Vec2 p = on_ellipse(cx, cy, rx, ry, i);
        v.push_back(vertex(p.x, p.y, colour));
        if (i > 0) idx.insert(idx.end(), {0, uint16_t(i), uint16_t(i + 1)});
    }
    gpu->draw_mesh(v, idx, 0);
}

void stroke_ellipse(float cx, float cy, float rx, float ry, float width, shell::Color colour) {
    shell::Gpu* gpu = plain_gpu();
    if (!gpu) return;
    const float h = width / 2;
    std::vector<shell::Vertex> v;
    std::vector<uint16_t> idx;
    for (int i = 0; i <= SEGMENTS; ++i) {
        const shell::Vec2 o = on_ellipse(cx, cy, rx + h, ry + h, i), n = on_ellipse(cx, cy, rx - h, ry - h, i);
        v.push_back(vertex(o.x, o.y, colour));
        v.push_back(vertex(n.x, n.y, colour));
        if (i > 0) {
            const uint16_t b = uint16_t(2 * i);
            idx.insert(idx.end(), {uint16_t(b - 2), uint16_t(b - 1), b, uint16_t(b - 1), uint16_t(b + 1), b});
        }
    }
    gpu->draw_mesh(v, idx, 0);
}

std::optional<std::string> resource_picture(uint8_t kind, float size) {
    if (kind > 3) return std::nullopt;
    std::string name = "res" + std::to_string(kind);
    if (size <= 48) name += "-44";
    return name;
}

void vector_icon(uint8_t kind, float x, float y, float s) {
    switch (kind) {
        case 0:
            for (float dy : {0.25f, 0.07f, -0.11f}) {
                fill_ellipse(x, y + dy * s, 0.36f * s, 0.14f * s, rgb(0.85f, 0.66f, 0.2f));
                stroke_ellipse(x, y + dy * s, 0.36f * s, 0.14f * s, 1.5f, rgb(0.5f, 0.35f, 0.1f));
            }
            return;
        case 1:
            fill_triangle({x - 0.28f * s, y}, {x + 0.28f * s, y}, {x, y - 0.45f * s}, rgb(0.55f, 0.72f, 1));
            fill_triangle({x - 0.28f * s, y}, {x + 0.28f * s, y}, {x, y + 0.45f * s}, rgb(0.3f, 0.5f, 0.9f));
            return;
        case 2:
            chrome::fill({x - 0.3f * s, y - 0.05f * s, 0.6f * s, 0.4f * s}, rgb(0.8f, 0.7f, 0.55f));
            fill_triangle({x, y - 0.42f * s}, {x - 0.4f * s, y - 0.05f * s}, {x + 0.4f * s, y - 0.05f * s},
                          rgb(0.75f, 0.3f, 0.2f));
            return;
        case 3:
            fill_ellipse(x, y - 0.2f * s, 0.16f * s, 0.16f * s, rgb(0.75f, 0.75f, 0.8f));
            chrome::fill({x - 0.22f * s, y - 0.04f * s, 0.44f * s, 0.46f * s}, rgb(0.6f, 0.62f, 0.7f));
            return;
        default: {
            const shell::Color gold = rgb(0.95f, 0.85f, 0.35f);
            const float pi = std::numbers::pi_v<float>;
            const auto at = [&](float r, float a) { return shell::Vec2{x + r * std::sin(a), y - r * std::cos(a)}; };
            for (int i = 0; i < 5; ++i) {
                const float a = 2 * pi * float(i) / 5;
                fill_triangle(at(0.42f * s, a), at(0.18f * s, a - pi / 5), at(0.18f * s, a + pi / 5), gold);
            }
            fill_ellipse(x, y, 0.18f * s, 0.18f * s, gold);
        }
    }
}

void resource_icon(uint8_t kind, float x, float y, float size) {
    if (const std::optional<std::string> name = resource_picture(kind, size))
        if (const std::optional<chrome::Texture> t = chrome::win(*name)) {
            sharp::draw(t->id, x - size / 2, y - size / 2, {1, 1, 1, 1}, sharp::DrawParams::sized(size, size));
            return;
        }
    vector_icon(kind, x, y, size);
}

float button_label_size(float height) {
    if (display::DP > 0) return 13.8f * display::DP;
    // The text size setting read as a size would give one-pixel labels: it
    // scales the label size the button's height asks for instead.
    return widgets::label_size(height, std::max(display::TEXT_SIZE, 1.0f));
}

bool dialog_button(std::string_view label, bool enabled, float x, float y, float width, float height) {
    const shell::Rect r{x, y, width, height};
    const uint32_t state = widgets::button_state(r, enabled);
    widgets::marble_frame(r, enabled, (state & widgets::HOVERED) != 0, 0);
    const shell::Color c = enabled ? shell::Color{1, 0.98f, 0.94f, 1} : shell::Color{0.6f, 0.6f, 0.58f, 1};
    typography::with(typography::Role::Button, [&] {
        const float size = button_label_size(height);
        const float w = widgets::measure(label, size).width;
        widgets::text(label, c, x + (width - w) / 2, y + height / 2 + 0.36f * size, size);
    });
    if (!(state & widgets::CLICKED)) return false;
    audio::cue(audio::CLICK);
    return true;
}

void draw_tip_padded(const Tip& tip, const rules::playthrough::Game* game, const assets::Assets& assets, float scale,
                     float inset) {
    if (!game || tip.kind == TipKind::None) return;
    const shell::Rect r = tip.rect;
    chrome::fill({r.x + 8, r.y + 8, r.w, r.h}, {0, 0, 0, 0.45f});
    if (tip.kind == TipKind::Item) {
        item_text::draw(game, assets, tip.id, r, 2, scale);
        return;
    }
    const qm::data::SpellDef* spell = game->content->spell(tip.id);
    if (!spell) return;
    const float c = chrome::k();
    const float text = text_size::spell_tip_text_for(c, scale, 480, 211);
    const float icon = std::min(112 * scale - 12 * c, 100 * c);
    const shell::Rect card = inset <= 0 ? r : shell::Rect{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
    typography::with(typography::Role::Body, [&] { spell_card::draw_card(game, *spell, card, text, icon); });
}

size_t scrolled(Dialog& d, size_t total, size_t visible, shell::Rect area, float k) {
    const size_t max = total > visible ? total - visible : 0;
    size_t pos = std::min(d.scroll, max);
    if (visible < total) {
        const int mode = fake_touch::current_mode();
        if (!(mode == 1 || (mode == 2 && touchpad::SETTING.slot())))
            frame_input::swipe_area(area.x, area.y, area.w, area.h, mapped::SwipeKind::Rows,
                                    area.h / float(std::max<size_t>(visible, 1)));
        if (!widgets::BLOCKED.slot()) {
            using shell::Key;
            const auto K = [](Key key) { return uint16_t(key); };
            const bool keys = !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot();
            const float wheel = frame_input::mouse_wheel().y;
            const mapped::Point p = frame_input::pointer();
            const bool over = area.x <= p.x && p.x < area.x + area.w && area.y <= p.y && p.y < area.y + area.h;
            const float w = over && !frame_input::HELD.slot() ? wheel + frame_input::synthetic_wheel() : 0;
            const size_t page = std::max<size_t>(visible > 0 ? visible - 1 : 0, 1);
            if (w < 0 || (keys && widgets::key_repeat(K(Key::Down)) > 0)) pos = std::min(pos + 1, max);
            else if (w > 0 || (keys && frame_input::is_key_pressed(K(Key::Up)))) pos = pos > 0 ? pos - 1 : 0;
            else if (keys && frame_input::is_key_pressed(K(Key::PageDown))) pos = std::min(pos + page, max);
            else if (keys && frame_input::is_key_pressed(K(Key::PageUp))) pos = pos > page ? pos - page : 0;
            else if (keys && frame_input::is_key_pressed(K(Key::Home))) pos = 0;
            else if (keys && frame_input::is_key_pressed(K(Key::End))) pos = max;
        }
        const float kk = std::max(k, 1.0f);
        widgets::scrollbar({area.x + area.w - 16 * kk, area.y + 6 * kk, 12 * kk, area.h - 12 * kk}, pos, visible,
                           total);
        pos = std::min(pos, max);
    }
    d.scroll = pos;
    return pos;
}

}  // namespace ui::dialog

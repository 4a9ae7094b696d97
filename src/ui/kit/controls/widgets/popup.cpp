#include "ui/kit/controls/widgets/popup.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/i18n/i18n.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {

namespace {
using shell::Color;
using shell::Rect;


bool inside_closed(Rect r, mapped::Point p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

// Lower case for ASCII and Cyrillic, the letters the interface's languages use.
std::string lowered(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        char32_t c = text::next_utf8(s, i);
        if (c >= 'A' && c <= 'Z') c += 32;
        else if (c >= 0x410 && c <= 0x42F) c += 0x20;
        else if (c >= 0x400 && c <= 0x40F) c += 0x50;
        text::append_utf8(out, c);
    }
    return out;
}

// Cut one character at a time from the end while wider than `width`.
std::string cut_to(std::string text, float width, float size) { return cut_to_width(text, width, size); }

void pick_value(uint64_t id, int64_t value) {
    PICKED.with_borrow_mut([&](std::optional<std::pair<uint64_t, int64_t>>& p) { p = std::pair{id, value}; });
}

std::string shown_text(const Items& items, int64_t value) {
    for (const auto& [v, t] : items)
        if (v == value) return t;
    return std::to_string(value);
}
}  // namespace

std::vector<size_t> filtered(const Items& items, std::string_view filter) {
    std::vector<size_t> out;
    const std::string f = lowered(filter);
    for (size_t i = 0; i < items.size(); ++i)
        if (f.empty() || lowered(items[i].second).find(f) != std::string::npos ||
            std::to_string(items[i].first) == filter)
            out.push_back(i);
    return out;
}

std::optional<int64_t> dropdown(std::string_view label, int64_t current, const Items& items, float x, float y,
                                float width) {
    const uint64_t id = field_id(label);
    std::optional<int64_t> picked;
    PICKED.with_borrow_mut([&](std::optional<std::pair<uint64_t, int64_t>>& p) {
        if (p && p->first == id) {
            picked = p->second;
            p.reset();
        }
    });
    const Rect r{x, y, width, 24};
    const uint32_t st = button_state(r, true);
    chrome::fill(r, FIELD);
    chrome::outline(r, 1, st & HOVERED ? LIGHT : OUTLINE);
    const float size = qm_font::native_size(qm_font::FACE.slot(), 16);
    std::string text = shown_text(items, current);
    text = cut_to_width(text, width - 24, size);
    text_exact(text, LIGHT, x + 5, y + 17, size);
    triangle({x + width - 15, y + 9}, {x + width - 5, y + 9}, {x + width - 10, y + 16}, OUTLINE);
    if (st & CLICKED) open_list_id(id, r, current, items, 1);
    if (picked && *picked != current) return picked;
    return std::nullopt;
}

void open_list(std::string_view label, Rect field, int64_t current, const Items& items, float scale) {
    open_list_id(field_id(label), field, current, items, scale);
}

void open_list_id(uint64_t id, Rect field, int64_t current, const Items& items, float scale) {
    CLAIMED.slot() = true;
    clear_focus();
    const shell::Size sc = screen_size();
    const float W = float(sc.w), H = float(sc.h);
    size_t m = std::min(items.size(), POPUP_ROWS);
    Popup p;
    if (const shell::Shell* sh = shell::active()) p.opened_in = sh->frame();
    p.items = items;
    p.id = id;
    p.scale = scale;
    p.phone = display::DP > 0;
    p.dp = display::DP;
    float top, height, width;
    const float bottom = field.y + field.h;
    if (p.phone) {
        const float dp = display::DP, row = 48 * dp;
        p.row_h = p.head_h = row;
        const float below = std::max(H - bottom, 0.0f), above = std::max(field.y, 0.0f);
        const float need = 4 * dp + row * float(m + 1);
        const bool down = need <= below ? true : need <= above ? false : below >= above;
        const float space = down ? below : above;
        m = std::min(m, size_t(std::max(std::floor((space - row - 4 * dp) / row), 0.0f)));
        if (!items.empty()) m = std::max<size_t>(m, 1);
        height = 4 * dp + row * float(m + 1);
        top = down ? bottom : std::max(field.y - height, 0.0f);
        width = std::max(field.w, 180 * dp);
    } else {
        height = scale * (22 * float(m) + 30);
        top = bottom + height > H ? std::max(field.y - height, 0.0f) : bottom;
        p.row_h = 22 * scale;
        p.head_h = 26 * scale;
        width = std::max(field.w, 220 * scale);
    }
    p.rows = m;
    p.rect = {std::max(std::min(field.x, W - width), 0.0f), top, width, height};
    size_t n = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].first == current) {
            n = i;
            break;
        }
    p.first = n < m / 2 ? 0 : n - m / 2;
    POPUP.with_borrow_mut([&](std::optional<Popup>& slot) { slot = std::move(p); });
}

void close_popup() {
    POPUP.with_borrow_mut([](std::optional<Popup>& p) { p.reset(); });
}

std::optional<size_t> popup_drag(std::optional<PopupPress>& press, size_t& first, Rect r, size_t largest_first,
                                 size_t row_count, float row_h) {
    const shell::Size sc = screen_size();
    const float threshold = float(sc.h) * 12 / 1080;
    const mapped::Point p = frame_input::pointer();
    const bool held = frame_input::HELD.slot();
    if (!held && frame_input::is_mouse_button_pressed(0) && inside_closed(r, p)) {
        const bool strictly = p.x > r.x && p.x < r.x + r.w && p.y > r.y && p.y < r.y + r.h;
        const size_t row = first + size_t(std::max(std::floor((p.y - r.y) / row_h), 0.0f));
        press = PopupPress{strictly && row < row_count, row, p.x, p.y, first};
        return std::nullopt;
    }
    if (!press) return std::nullopt;
    const float moved = std::hypot(p.x - press->x, p.y - press->y);
    if (!held && frame_input::is_mouse_button_down(0)) {
        if (moved > threshold) {
            const float f =
                std::clamp((press->y - p.y) / row_h + float(press->first_at_press), 0.0f, float(largest_first));
            first = size_t(std::round(f));
        }
        return std::nullopt;
    }
    const PopupPress done = *press;
    press.reset();
    const bool in = p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
    if (!in || !done.on_row || !(moved < threshold)) return std::nullopt;
    const size_t now_row = first + size_t(std::max(std::floor((p.y - r.y) / row_h), 0.0f));
    if (now_row != done.row) return std::nullopt;
    return done.row;
}

void popup_frame(bool& done) {
    if (!popup_open()) return;
    Popup p = POPUP.with_borrow([](const std::optional<Popup>& s) { return *s; });
    const Rect R = p.rect;
    drawn_window(R, false);

    text_edit::TextEdit edit{p.caret, p.anchor};
    edit_keys(p.filter, edit, typed_chars(), {nullptr, FILTER_CHARS, false});
    p.caret = edit.caret;
    p.anchor = edit.anchor;

    const bool touch = display::DP > 0;
    const bool held = frame_input::HELD.slot();
    const shell::Shell* sh = shell::active();
    const bool opening = sh && p.opened_in == sh->frame();
    const bool press = frame_input::is_mouse_button_pressed(0) && !opening;
    auto idle = [&] {
        if (!touch) p.keyboard = true;
        else if (display::KEYBOARD_CLOSED) p.keyboard = false;
    };
    if (held || !press) {
        idle();
    } else {
        const float hh = touch ? std::max(p.head_h, 48 * display::DP) : p.head_h;
        if (pointer_in(R.x, R.y, R.w, hh)) p.keyboard = true;
        else idle();
    }

    const std::vector<size_t> shown = filtered(p.items, p.filter);
    const size_t F = shown.size(), n = p.rows, S = F > n ? F - n : 0;
    const mapped::Point ptr = frame_input::pointer();
    if (!held && inside_closed(R, ptr)) {
        const float wy = frame_input::mouse_wheel().y;
        if (wy > 0) p.first = p.first >= 3 ? p.first - 3 : 0;
        else if (wy < 0) p.first += 3;
    }
    const float r = p.row_h, hh = p.head_h;
    if (p.phone) {
        swipe_rows({R.x, R.y + hh, R.w, R.h - hh}, 3 * r);
        // The filter may have shrunk the list since the press began.
        if (const auto pick = popup_drag(p.press, p.first, {R.x, R.y + hh, R.w, r * float(n)}, S, F, r);
            pick && *pick < shown.size()) {
            pick_value(p.id, p.items[shown[*pick]].first);
            done = true;
        }
    }
    p.first = std::min(p.first, S);

    chrome::fill({R.x + 4, R.y + 4, R.w, R.h}, {0, 0, 0, 0.4f});
    chrome::fill(R, {0.1f, 0.09f, 0.08f, 0.98f});
    chrome::outline(R, 2, GOLD);
    const float u = p.phone ? p.dp : p.scale;
    const std::string head = p.filter.empty() ? std::string(i18n::tr("type to filter"))
                                              : i18n::fill(i18n::tr("filter: {filter}"), {{"filter", p.filter}});
    qm_font::legacy_metrics_if(p.phone, [&] {
        const float size = qm_font::native_size(qm_font::FACE.slot(), 15 * u);
        const float base = p.phone ? R.y + hh * 0.5f + size * 0.35f : R.y + 19 * u;
        text_exact(cut_to(head, R.w - 16 * u, size), OUTLINE, R.x + 8 * u, base, size);
    });
    for (size_t q = 0; q < n && p.first + q < F; ++q) {
        const size_t item = shown[p.first + q];
        const float top = R.y + hh + r * float(q);
        const bool hovered = ptr.y >= top && ptr.y <= top + r && ptr.x >= R.x && ptr.x <= R.x + R.w;
        if (hovered) chrome::fill({R.x + 2, top, R.w - 4, r}, {0.4f, 0.3f, 0.15f, 1});
        const float size = qm_font::native_size(qm_font::FACE.slot(), p.phone ? 15 * u : 16 * u);
        const float base = p.phone ? top + r * 0.5f + size * 0.35f : top + 16 * u;
        text_exact(cut_to(p.items[item].second, R.w - 16 * u, size), LIGHT, R.x + 8 * u, base, size);
        if (!p.phone && hovered && press && !held && !done) {
            pick_value(p.id, p.items[item].first);
            done = true;
        }
    }
    if (F > n)
        chrome::fill({R.x + R.w - 5,
                      R.y + hh + float(p.first) / float(std::max<size_t>(S, 1)) * (R.h - (hh + 4 * u) - 20 * u), 3,
                      20 * u},
                     OUTLINE);
    if (!held && press && !inside_closed(R, ptr)) {
        done = true;
    } else if (esc_pressed()) {
        done = true;
    } else if (!done && p.keyboard) {
        ask_keyboard(p.filter, p.id, std::min(p.caret, text_edit::char_count(p.filter)));
    }
    POPUP.with_borrow_mut([&](std::optional<Popup>& s) {
        if (s && s->id == p.id) *s = std::move(p);
    });
}

}  // namespace ui::widgets

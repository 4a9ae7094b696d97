#include "ui/screens/item_filter/item_filter.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/items/list_order.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::item_filter {

namespace {

using shell::Color;
using shell::Key;
using shell::Rect;

constexpr Color DIM{0.65f, 0.62f, 0.55f, 1}, RED{1.0f, 0.33f, 0.25f, 1}, HINT{0.93f, 0.9f, 0.82f, 1},
    CREAM{0.96f, 0.91f, 0.76f, 1}, GOLD{0.95f, 0.78f, 0.3f, 1};

bool down(Key k) { return frame_input::is_key_down(uint16_t(k)); }

bool focused(uint64_t id) {
    return widgets::FOCUS.with_borrow([&](const std::optional<widgets::Focus>& f) { return f && f->id == id; });
}

text_edit::TextEdit caret_of(uint64_t id, const std::string& text) {
    const size_t n = text_edit::char_count(text);
    return widgets::FOCUS.with_borrow([&](const std::optional<widgets::Focus>& f) {
        if (!f || f->id != id || f->caret == widgets::UNSET) return text_edit::TextEdit{n, n};
        return text_edit::TextEdit{std::min(f->caret, n), std::min(f->anchor, n)};
    });
}

void keep_caret(uint64_t id, const text_edit::TextEdit& s) {
    widgets::FOCUS.with_borrow_mut([&](std::optional<widgets::Focus>& f) {
        if (f && f->id == id) f->caret = s.caret, f->anchor = s.anchor;
    });
}

bool blank(std::string_view t) { return search::unicode::trim(t).empty(); }

bool letter_or_digit(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return search::unicode::is_alphabetic(c) || search::unicode::is_numeric(c);
}

// The field takes the caret on the press, as text fields do; a press
// another control took this frame (a column title over the empty field,
// say) focuses nothing.
bool press_inside(Rect r) {
    if (display::DP > 0) widgets::note_finger_target(r);
    return widgets::clicked() && widgets::pointer_in(r.x, r.y, r.w, r.h);
}

}  // namespace

Keys handle_keys(std::string_view field, std::string& text, Rect r, const std::vector<uint16_t>& reserved,
                 bool letters_focus) {
    if (widgets::BLOCKED.slot()) return {};
    const uint64_t id = widgets::field_id(field);
    const bool ctrl = !frame_input::HELD.slot() && (down(Key::LeftControl) || down(Key::RightControl));
    if (!focused(id)) {
        if ((ctrl && frame_input::is_key_pressed(uint16_t(Key::F))) || press_inside(r)) {
            widgets::take_focus(field);
            return {};
        }
        bool reserved_pressed = false;
        for (uint16_t k : reserved) reserved_pressed = reserved_pressed || frame_input::is_key_pressed(k);
        const std::vector<char32_t> typed = widgets::typed_chars();
        if (letters_focus && !reserved_pressed && !ctrl && !typed.empty() && letter_or_digit(typed.front())) {
            widgets::take_focus(field);
            text_edit::TextEdit s = caret_of(id, text);
            s.type_chars(text, typed, MAX_CHARS);
            keep_caret(id, s);
            return {false, true};
        }
        if (widgets::esc_pressed() && !text.empty()) {
            text.clear();
            return {false, true};
        }
        return {};
    }
    text_edit::TextEdit s = caret_of(id, text);
    widgets::EditOptions options = widgets::text_options(false);
    options.max_chars = MAX_CHARS;
    const widgets::EditResult res = widgets::edit_keys(text, s, widgets::typed_chars(), options);
    keep_caret(id, s);
    if (widgets::esc_pressed()) {
        text.clear();
        widgets::clear_focus();
        return {false, true};
    }
    if (res.enter || widgets::enter_pressed()) return {!blank(text), true};
    if (widgets::clicked() && !widgets::pointer_in(r.x, r.y, r.w, r.h)) {
        if (display::DP > 0) widgets::note_finger_target(r);
        widgets::clear_focus();
    }
    return {false, true};
}

Keys field_hinted(std::string_view field, std::string& text, Rect r, const std::vector<uint16_t>& reserved,
                  size_t found, size_t of, bool always, std::string_view placeholder, bool letters_focus) {
    const Keys keys = handle_keys(field, text, r, reserved, letters_focus);
    const uint64_t id = widgets::field_id(field);
    const bool f = focused(id);
    if (!always && !f && text.empty()) return keys;
    const float k = chrome::k();
    chrome::fill(r, {0.03f, 0.03f, 0.03f, 0.75f});
    if (f) chrome::outline(r, 2, GOLD);
    else chrome::outline(r, 1, {0.3f, 0.31f, 0.34f, 1});
    const float s = std::min(std::round(0.72f * r.h), 16 * k);
    const float base = r.y + r.h / 2 + 0.36f * s;
    float count_w = 0;
    if (!blank(text)) {
        const std::string count = i18n::fill(i18n::tr("{found} of {of}"), {{"found", found}, {"of", of}});
        count_w = widgets::measure(count, s).width;
        widgets::text_exact(count, found > 0 ? DIM : RED, r.x + r.w - 6 * k - count_w, base, s);
    }
    const Rect area{r.x + 6 * k, r.y, r.w - count_w - 18 * k, r.h};
    if (f || !text.empty()) {
        text_edit::TextEdit st = caret_of(id, text);
        widgets::edit_line_kb(id, text, st, f, true, area, {{0.93f, 0.9f, 0.82f, 1}, s, false, false}, base, f);
    } else {
        widgets::text_fit(placeholder, DIM, area.x, base, area.w, s);
    }
    return keys;
}

std::string_view order_name(uint8_t order, bool short_name) {
    static constexpr std::string_view LONG[5] = {"As found", "By name A–Z", "By name Z–A", "Price ↓", "Price ↑"};
    static constexpr std::string_view SHORT[5] = {"As found", "A–Z", "Z–A", "Price ↓", "Price ↑"};
    return i18n::tr((short_name ? SHORT : LONG)[(order > 4 ? uint8_t(4) : order)]);
}

Keys search_button(std::string_view field, std::string& text, Rect r, const std::vector<uint16_t>& reserved,
                   size_t found, size_t of, uint8_t order) {
    const Keys keys = handle_keys(field, text, r, reserved);
    const uint64_t id = widgets::field_id(field);
    const bool f = focused(id);
    const float k = chrome::k(), T = std::max(display::TEXT_SIZE, 1.0f);
    const uint32_t state = widgets::button_state(r, true);
    const bool hovered = (state & widgets::HOVERED) != 0;
    row_face(r, f || !blank(text), hovered);
    const float factor = order != 0 ? 0.32f : 0.5f, base_factor = order != 0 ? 0.4f : 0.5f;
    const float start = std::min(std::round(factor * r.h), 16 * k * T);
    if (!f && text.empty()) {
        typography::with(typography::Role::Button, [&] {
            const std::string_view label = i18n::tr("Search");
            const float size = widgets::fit_size(label, r.w - 6 * k, start);
            const float w = widgets::measure(label, size).width, base = r.y + r.h * base_factor + 0.36f * size;
            widgets::text_exact(label, {0, 0, 0, 0.35f}, r.x + (r.w - w) / 2 + 1, base + 1, size);
            widgets::text_exact(label, CREAM, r.x + (r.w - w) / 2, base, size);
        });
    } else {
        text_edit::TextEdit st = caret_of(id, text);
        widgets::edit_line_kb(id, text, st, f, true, {r.x + 4 * k, r.y, r.w - 8 * k, r.h}, {CREAM, start, false, false},
                              r.y + r.h * base_factor + 0.36f * start, f);
    }
    if (order != 0)
        typography::with(typography::Role::Search, [&] {
            const std::string_view name = order_name(order, true);
            const float size = widgets::fit_size(name, r.w - 6 * k, 10 * k * T);
            const std::string shown = widgets::ellipsize(name, r.w - 6 * k, size);
            widgets::text_centered(shown, CREAM, r.x + r.w / 2, r.y + 0.92f * r.h, size);
        });
    if (hovered && !f) {
        widgets::TipLines lines;
        if (!blank(text))
            lines.push_back({i18n::fill(i18n::tr("{found} of {of}"), {{"found", found}, {"of", of}}), HINT});
        lines.push_back({std::string(i18n::tr("Search: type a name (Ctrl+F)")), HINT});
        lines.push_back({i18n::fill(i18n::tr("Order: {order}"), {{"order", order_name(order, false)}}), HINT});
        lines.push_back({std::string(i18n::tr("Right click: order")), HINT});
        widgets::queue_later(false, lines);
    }
    return keys;
}

void row_face(Rect r, bool lit, bool hovered) {
    const std::string name = std::string(r.w < 110 ? "Btn1" : r.w < 145 ? "Btn2" : "Btn3") + (lit ? "Down" : "Up");
    if (auto t = chrome::win_fx(name, 0)) {
        chrome::three_slice(*t, r, {1, 1, 1, 1}, 14);
    } else {
        chrome::fill(r, lit ? Color{0.16f, 0.36f, 0.28f, 1} : Color{0.1f, 0.25f, 0.19f, 1});
        chrome::outline(r, 2, {0.8f, 0.8f, 0.84f, 1});
    }
    const Rect in{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    if (lit) chrome::outline(in, 2, GOLD);
    else if (hovered) chrome::outline(in, 1, HINT);
}

std::string_view group_name(uint8_t g) {
    static constexpr std::string_view NAMES[9] = {"All",   "Weapons", "Armour",  "Helms", "Shields",
                                                  "Rings", "Amulets", "Potions", "Other"};
    return i18n::tr(NAMES[(g > 8 ? uint8_t(8) : g)]);
}

std::optional<uint32_t> group_icon(const rules::content::Content& content, uint8_t group) {
    std::optional<uint32_t> any, preferred;
    for (const qm::data::ArtefactDef& d : content.items) {
        const uint8_t kind = uint8_t(qm::data::ArtefactType::Value(d.type));
        if (group > 8 || !rules::items::holds(rules::items::ItemGroup(group), d.type)) continue;
        const uint32_t id = d.global_index;
        if (!any || id < *any) any = id;
        bool better = false;
        if (group == 1) better = kind == 0;
        if (group == 4) better = search::unicode::lower(d.name).find("щит") != std::string::npos;
        if (better && (!preferred || id < *preferred)) preferred = id;
    }
    return preferred ? preferred : any;
}

uint8_t group_row(const rules::content::Content& content, const assets::Assets& assets, const std::vector<Rect>& rects,
                  size_t n, uint8_t current) {
    const float k = chrome::k();
    uint8_t result = current;
    const size_t count = std::min({n, rects.size(), ROW_ORDER.size()});
    for (size_t i = 0; i < count; ++i) {
        const uint8_t g = ROW_ORDER[i];
        const Rect r = rects[i];
        const uint32_t state = widgets::button_state(r, true);
        // HELD_DOWN only draws the pressed look.
        const bool lit = g == current || (state & widgets::HELD_DOWN);
        row_face(r, lit, (state & widgets::HOVERED) != 0);
        if (auto item = group_icon(content, g)) {
            const float side = std::max(std::min(r.h - 0.14f * r.h, r.w - 0.14f * r.h), 0.0f);
            assets.draw_item(*item, r.x + (r.w - side) / 2, r.y + (r.h - side) / 2 + (lit ? k : 0), side);
        }
        if (state & widgets::CLICKED) {
            widgets::CLAIMED.slot() = true;
            result = g == current ? 0 : g;
        }
        if (state & widgets::HOVERED) widgets::queue_later(false, {{std::string(group_name(g)), HINT}});
    }
    return result;
}

std::array<Rect, 9> row_cells(Rect r) {
    const float gap = 4 * chrome::k(), w = (r.w - 8 * gap) / 9;
    std::array<Rect, 9> out;
    for (size_t i = 0; i < 9; ++i) out[i] = {r.x + float(i) * (w + gap), r.y, w, r.h};
    return out;
}

}  // namespace ui::item_filter

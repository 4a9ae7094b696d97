#include "ui/screens/editor/form/form.hpp"

#include <algorithm>
#include <limits>

#include "authoring/editor/events.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"

namespace ui::editor::form {

namespace {

using shell::Rect;

constexpr float ROW = 28;

template <class T>
bool fits(int64_t v) {
    return v >= int64_t(std::numeric_limits<T>::min()) && v <= int64_t(std::numeric_limits<T>::max());
}

}  // namespace

float scale() { return std::max(display::TEXT_SIZE, 1.0f); }

bool window_escape() {
    const bool focused = widgets::FOCUS.with_borrow([](const auto& fo) { return fo.has_value(); });
    return widgets::esc_pressed() && !focused && !widgets::popup_open();
}

void window_frame(Rect r, std::string_view title, float title_y) {
    const shell::Size size = widgets::screen_size();
    chrome::fill({0, 0, float(size.w), float(size.h)}, {0, 0, 0, 0.55f});
    chrome::fill(r, look::alpha(look::PANEL, 0.98f));
    chrome::outline(r, 2, look::ACCENT);
    widgets::text(title, look::ACCENT, r.x + 14, title_y, 22);
}

Form Form::over(std::string prefix, Rect content, float scroll) {
    Form f;
    f.prefix = std::move(prefix);
    f.x = content.x;
    f.y = f.start = content.y - scroll;
    f.width = content.w;
    f.top = content.y;
    f.bottom = content.y + content.h;
    f.label_width = std::min(0.42f * content.w, 170.0f);
    return f;
}

std::string Form::id(std::string_view key) const {
    std::string out = prefix;
    out.append(":").append(key);
    return out;
}

bool Form::shows(float h) const { return y >= top - 0.5f && y + h <= bottom + 0.5f; }

void Form::label(std::string_view text, float row_y) const {
    widgets::text_fit(i18n::tr(text), look::DIM, x, row_y + 17, label_width - 6, 16);
}

template <class T>
void Form::num_of(std::string_view key, std::string_view text, T& v, int64_t min, int64_t max) {
    if (shows(ROW)) {
        label(text, y);
        const std::string ident = id(key);
        const auto got = widgets::number_field(ident, int64_t(v), min, std::max(min, max), x + label_width, y,
                                               std::min(width - label_width, 150.0f));
        if (got && fits<T>(*got)) {
            v = T(*got);
            changed = ident;
        }
    }
    y += ROW;
}

void Form::num(std::string_view k, std::string_view l, int8_t& v, int64_t a, int64_t b) { num_of(k, l, v, a, b); }
void Form::num(std::string_view k, std::string_view l, int16_t& v, int64_t a, int64_t b) { num_of(k, l, v, a, b); }
void Form::num(std::string_view k, std::string_view l, uint16_t& v, int64_t a, int64_t b) { num_of(k, l, v, a, b); }
void Form::num(std::string_view k, std::string_view l, uint32_t& v, int64_t a, int64_t b) { num_of(k, l, v, a, b); }
void Form::num(std::string_view k, std::string_view l, uint8_t& v, int64_t a, int64_t b) { num_of(k, l, v, a, b); }

template <class T>
void Form::pick_of(std::string_view key, std::string_view text, T& v, const Options& options, int64_t lo, int64_t hi) {
    if (shows(ROW)) {
        label(text, y);
        const std::string ident = id(key);
        const auto got = widgets::dropdown(ident, int64_t(v), options, x + label_width, y, width - label_width);
        if (got && *got >= lo && *got <= hi) {
            v = T(*got);
            changed = ident;
        }
    }
    y += ROW;
}

void Form::pick(std::string_view k, std::string_view l, uint8_t& v, const Options& o) { pick_of(k, l, v, o, 0, 255); }
void Form::pick(std::string_view k, std::string_view l, int16_t& v, const Options& o) {
    pick_of(k, l, v, o, -32768, 32767);
}
void Form::pick(std::string_view k, std::string_view l, uint16_t& v, const Options& o) {
    pick_of(k, l, v, o, 0, 65535);
}

void Form::flag(std::string_view key, std::string_view text, bool& v) {
    if (shows(ROW)) {
        if (const auto got = widgets::checkbox(i18n::tr(text), v, x, y + 2, width)) {
            v = *got;
            changed = id(key);
        }
    }
    y += ROW;
}

void Form::flag(std::string_view key, std::string_view text, uint8_t& v) {
    bool on = v != 0;
    const auto before = changed;
    flag(key, text, on);
    if (changed != before) v = on ? 1 : 0;
}

void Form::text(std::string_view key, std::string_view text, std::string& v) {
    if (shows(ROW)) {
        label(text, y);
        const std::string ident = id(key);
        if (widgets::text_field_sized(ident, v, false, {x + label_width, y, width - label_width, 24}, 17))
            changed = ident;
    }
    y += ROW;
}

void Form::memo(std::string_view key, std::string_view text, std::string& v, uint32_t lines) {
    const float h = 19 * float(lines) + 32;
    if (shows(h)) {
        widgets::text_fit(i18n::tr(text), look::DIM, x, y + 15, width, 16);
        const std::string ident = id(key);
        if (widgets::text_field_sized(ident, v, true, {x, y + 20, width, 19 * float(lines) + 8}, 17)) changed = ident;
    }
    y += h;
}

void Form::note(std::string_view text, shell::Color colour) {
    for (const std::string& line : widgets::wrap_cached(text, width, 16)) {
        if (shows(20)) widgets::text(line, colour, x, y + 15, 16);
        y += 20;
    }
}

bool Form::button(std::string_view text, bool enabled) {
    const float s = scale();
    const float h = 26 * s;
    bool clicked = false;
    if (shows(h + 4)) {
        const std::string shown(i18n::tr(text));
        const float w = std::min(s * (widgets::measure(shown, 17).width + 24), width);
        clicked = widgets::small_button(shown, enabled, {x, y, w, h});
    }
    y += h + 4;
    return clicked;
}

void Form::slot_header(std::string_view a, std::string_view b, std::string_view c) {
    if (shows(20)) {
        const float left = width - 156;
        widgets::text_fit(i18n::tr(a), look::DIM, x, y + 15, left, 15);
        widgets::text_fit(i18n::tr(b), look::DIM, x + left + 8, y + 15, 70, 15);
        widgets::text_fit(i18n::tr(c), look::DIM, x + left + 86, y + 15, 70, 15);
    }
    y += 20;
}

void Form::slot(std::string_view key, const Options& options, uint8_t& pick, uint8_t& a, int64_t max_a, uint8_t& b,
                int64_t max_b) {
    if (shows(ROW)) {
        const float left = width - 156;
        const std::string base = id(key);
        if (const auto got = widgets::dropdown(base + "u", pick, options, x, y, left); got && fits<uint8_t>(*got)) {
            pick = uint8_t(*got);
            changed = base + "u";
        }
        if (const auto got = widgets::number_field(base + "a", a, 0, max_a, x + left + 4, y, 74);
            got && fits<uint8_t>(*got)) {
            a = uint8_t(*got);
            changed = base + "a";
        }
        if (const auto got = widgets::number_field(base + "b", b, 0, max_b, x + left + 82, y, 74);
            got && fits<uint8_t>(*got)) {
            b = uint8_t(*got);
            changed = base + "b";
        }
    }
    y += ROW;
}

void Form::troops(std::string_view key, const Options& units, std::array<qm::qmm::TroopSlot, 6>& slots) {
    slot_header("Unit", "Level", "Count");
    for (size_t i = 0; i < slots.size(); ++i) {
        auto& t = slots[i];
        uint8_t unit = t.unit, level = uint8_t(std::min(t.level + 1, 255)), count = t.count;
        const auto before = changed;
        slot(std::string(key) + "s" + std::to_string(i), units, unit, level, 10, count, 255);
        if (changed == before) continue;
        const bool was_empty = t.unit == 0;
        t.unit = unit;
        if (unit == 0) {
            t.level = 0;
            t.count = 0;
        } else {
            t.level = level == 0 ? 0 : uint8_t(level - 1);
            // A unit picked into an empty slot comes one strong.
            t.count = count == 0 && was_empty ? 1 : count;
        }
    }
}

void Form::pick_row(std::string_view key, std::span<const Column> columns) {
    if (shows(ROW)) {
        const size_t n = columns.size();
        float total = 0;
        for (const Column& c : columns) total += c.weight;
        total = std::max(total, 0.01f);
        const float room = width - 4 * float(n > 0 ? n - 1 : 0);
        float cx = x;
        for (size_t i = 0; i < n; ++i) {
            const Column& c = columns[i];
            const float w = room * c.weight / total;
            const std::string ident = id(key) + "s" + std::to_string(i);
            if (const auto got = widgets::dropdown(ident, *c.value, *c.options, cx, y, w)) {
                *c.value = *got;
                changed = ident;
            }
            cx += w + 4;
        }
    }
    y += ROW;
}

void Form::relations(std::string_view key, std::array<int8_t, 4>& attitudes) {
    static constexpr std::string_view FACTIONS[] = {"Player (green)", "Ally (blue)", "Neighbour (yellow)",
                                                    "Enemy (red)"};
    for (size_t i = 0; i < 4; ++i) num(std::string(key) + "s" + std::to_string(i), FACTIONS[i], attitudes[i], -3, 3);
}

void Form::threshold(std::string_view key, std::string_view text, int16_t& v, uint16_t max) {
    const float s = scale();
    const float h = std::max(24 * s + 4, ROW);
    if (shows(h)) {
        widgets::text_fit(i18n::tr(text), look::DIM, x, y + 17 + (h - ROW) / 2, label_width - 6, 16);
        const bool at_least = v >= 0;
        const uint16_t magnitude = uint16_t(std::min(std::abs(int32_t(v)), 32767));
        const Rect dir{x + label_width, y + (h - 24 * s) / 2 - 2, 38 * s, 24 * s};
        if (widgets::small_button(at_least ? ">=" : "<=", v != 0, dir)) {
            v = ::editor::events::Threshold::raw(magnitude, !at_least);
            changed = id(key) + "s";
        }
        const std::string ident = id(key);
        const auto got =
            widgets::number_field(ident, magnitude, 0, max, x + label_width + 38 * s + 4, y + (h - 24) / 2 - 2, 110);
        if (got && *got >= 0) {
            v = ::editor::events::Threshold::raw(uint16_t(std::min<int64_t>(*got, 65535)), at_least);
            changed = ident;
        }
    }
    y += h;
}

ListAction Form::event_list(std::string_view key, std::span<const uint16_t> events, const Options& options) {
    const float s = scale();
    const float h = std::max(24 * s + 4, ROW);
    std::optional<size_t> remove;
    for (size_t i = 0; i < events.size(); ++i) {
        if (shows(h)) {
            const uint16_t n = events[i];
            const std::string* found = label_of(options, n);
            const std::string missing = found ? std::string()
                                              : "#" + std::to_string(n) + " " + std::string(i18n::tr("(missing)"));
            const std::string& shown = found ? *found : missing;
            widgets::text(widgets::ellipsize(shown, width - 40, 16), look::TEXT, x, y + 17 + (h - ROW) / 2, 16);
            const Rect r{x + width - 26 * s, y + (h - 24 * s) / 2 - 2, 26 * s, 24 * s};
            const uint32_t st = widgets::button_state(r, true);
            chrome::fill(r, st & widgets::HOVERED ? look::BUTTON_HOVER : look::BUTTON);
            chrome::outline(r, 1, look::DIM);
            widgets::text_centered("x", look::TEXT, r.x + r.w / 2, r.y + r.h / 2 + 5, 15);
            if (st & widgets::CLICKED) {
                widgets::CLAIMED.slot() = true;
                remove = i;
            }
        }
        y += h;
    }
    std::optional<int64_t> added;
    if (shows(ROW)) {
        Options offer{{0, std::string(i18n::tr("Add an event..."))}};
        offer.reserve(options.size() + 1);
        for (const auto& o : options)
            if (std::find(events.begin(), events.end(), o.first) == events.end()) offer.push_back(o);
        added = widgets::dropdown(id(key) + "add", 0, offer, x, y, width);
    }
    y += ROW;
    if (added && *added > 0 && *added <= 65535) return list_action::Add{uint16_t(*added)};
    if (remove) return list_action::Remove{*remove};
    return std::monostate{};
}

void Form::section(std::string_view title) {
    if (y >= top - 0.5f && y + 28 <= bottom + 0.5f) {
        widgets::text_fit(i18n::tr(title), look::ACCENT, x, y + 20, width, 19);
        chrome::fill({x, y + 25, width, 1}, look::SECTION_LINE);
    }
    y += 30;
}

}  // namespace ui::editor::form

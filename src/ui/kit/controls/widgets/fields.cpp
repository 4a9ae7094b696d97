#include "ui/kit/controls/widgets/fields.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/utf8.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {

namespace {
using shell::Color;
using shell::Key;
using shell::Rect;
using text_edit::TextEdit;
using text_edit::byte_of;
using text_edit::char_count;

constexpr uint16_t K(Key k) { return uint16_t(k); }
constexpr uint16_t letter(char c) { return uint16_t(c); }

bool pressed_now() { return press_allowed() && frame_input::is_mouse_button_pressed(0); }

std::string selection_of(const std::string& text, const TextEdit& s) {
    const auto [a, b] = s.selected_bytes(text);
    return text.substr(a, b - a);
}
std::string accepted(std::string_view piece, const EditOptions& o) {
    std::string out;
    for (size_t i = 0; i < piece.size();) {
        const char32_t c = text::next_utf8(piece, i);
        if (!o.accept || o.accept(c)) text::append_utf8(out, c);
    }
    return out;
}
void paste(std::string& text, TextEdit& s, const EditOptions& o) {
    const shell::Shell* sh = shell::active();
    if (!sh) return;
    const std::string piece =
        text_edit::clean(accepted(text_edit::clean(sh->clipboard(), o.multiline), o), o.multiline);
    s.replace(text, piece, o.max_chars);
}
void copy(const std::string& text, const TextEdit& s) {
    shell::Shell* sh = shell::active();
    const std::string sel = selection_of(text, s);
    if (sh && !sel.empty()) sh->set_clipboard(sel);
}

bool inside_closed(Rect r, mapped::Point p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

// The visible position nearest to x (the first of equally near ones).
size_t nearest(const std::vector<float>& xs, size_t c, size_t e, float origin, float x) {
    size_t best = c;
    float d = std::numeric_limits<float>::infinity();
    for (size_t i = c; i <= e && i < xs.size(); ++i) {
        const float di = std::abs(origin + xs[i] - xs[c] - x);
        if (di < d) d = di, best = i;
    }
    return best;
}


// The pointer's caret handling of a focused field; `at` gives the caret
// index under the pointer.
void pointer_caret(uint64_t id, TextEdit& s, Rect box, const std::function<size_t(mapped::Point)>& at) {
    const mapped::Point p = frame_input::pointer();
    if (pressed_now() && inside_closed(box, p)) {
        s.caret = at(p);
        if (!shift_held()) s.anchor = s.caret;
        DRAG.slot() = id;
    } else if (frame_input::is_mouse_button_down(0) && DRAG.slot() == id) {
        s.caret = at(p);
    }
    if (!frame_input::is_mouse_button_down(0) && DRAG.slot() == id) DRAG.slot().reset();
}

std::optional<Focus> focus_of(uint64_t id) {
    return FOCUS.with_borrow([&](const std::optional<Focus>& f) -> std::optional<Focus> {
        if (f && f->id == id) return f;
        return std::nullopt;
    });
}
void save_focus(uint64_t id, const TextEdit& s, const std::string* buffer) {
    FOCUS.with_borrow_mut([&](std::optional<Focus>& f) {
        if (!f || f->id != id) return;
        f->caret = s.caret;
        f->anchor = s.anchor;
        if (buffer) f->text = *buffer;
    });
}
TextEdit edit_of(const Focus& f) { return TextEdit{f.caret, f.anchor}; }

int64_t clamped(__int128 v, int64_t lo, int64_t hi) { return int64_t(std::clamp<__int128>(v, lo, hi)); }
}  // namespace

bool caret_blink_on() { return int64_t(std::floor(2 * clock::now())) % 2 == 0; }

void draw_caret(float x, float baseline, float size, Color color) {
    chrome::fill({std::round(x), baseline - 0.8f * size, std::max(size / 12, 1.0f), 0.95f * size}, color);
}

std::pair<size_t, size_t> visible_range(const std::vector<float>& xs, size_t keep, float width) {
    const size_t n = xs.size() - 1;
    size_t c = 0;
    if (xs[n] > width)
        while (c < keep && xs[keep] - xs[c] > width) ++c;
    size_t e = c;
    while (e < n && xs[e + 1] - xs[c] <= width) ++e;
    return {c, e};
}

EditOptions text_options(bool multiline) { return {nullptr, TEXT_FIELD_CHARS, multiline}; }
EditOptions number_options(int64_t min) {
    if (min >= 0) return {[](char32_t c) { return c >= '0' && c <= '9'; }, NUMBER_FIELD_CHARS, false};
    return {[](char32_t c) { return (c >= '0' && c <= '9') || c == '-'; }, NUMBER_FIELD_CHARS, false};
}

std::vector<char32_t> typed_chars() {
    std::vector<char32_t> out;
    const shell::Shell* s = shell::active();
    if (!s || shortcut_held()) return out;
    const std::string& t = s->input().text;
    for (size_t i = 0; i < t.size();) out.push_back(text::next_utf8(t, i));
    return out;
}

EditResult edit_keys(std::string& text, TextEdit& s, const std::vector<char32_t>& typed, const EditOptions& o) {
    const std::string before = text;
    const size_t n0 = char_count(text);
    s.caret = std::min(s.caret, n0);
    s.anchor = std::min(s.anchor, n0);
    const bool shift = shift_held();
    if (shortcut_held()) {
        if (frame_input::is_key_pressed(letter('A'))) s.caret = char_count(text), s.anchor = 0;
        if (frame_input::is_key_pressed(letter('C')) || frame_input::is_key_pressed(K(Key::Insert))) copy(text, s);
        if (frame_input::is_key_pressed(letter('X')) && s.caret != s.anchor) {
            copy(text, s);
            s.replace(text, "", o.max_chars);
        }
        if (frame_input::is_key_pressed(letter('V'))) paste(text, s, o);
    } else if (shift && frame_input::is_key_pressed(K(Key::Insert))) {
        paste(text, s, o);
    }
    std::vector<char32_t> chars;
    for (char32_t c : typed)
        if (!o.accept || o.accept(c)) chars.push_back(c);
    s.type_chars(text, chars, o.max_chars);
    for (uint64_t i = key_repeat(K(Key::Backspace)); i > 0; --i) {
        if (s.caret == s.anchor && s.caret == 0) continue;
        if (s.caret == s.anchor) s.anchor = s.caret - 1;
        s.replace(text, "", o.max_chars);
    }
    for (uint64_t i = key_repeat(K(Key::Delete)); i > 0; --i) {
        const size_t n = char_count(text);
        if (s.caret == s.anchor && s.caret == n) continue;
        if (s.caret == s.anchor) s.anchor = s.caret + 1;
        s.replace(text, "", o.max_chars);
    }
    for (uint64_t i = key_repeat(K(Key::Left)); i > 0; --i) {
        if (shift || s.caret == s.anchor) s.caret = s.caret > 0 ? s.caret - 1 : 0;
        else s.caret = std::min(s.caret, s.anchor);
        if (!shift) s.anchor = s.caret;
    }
    for (uint64_t i = key_repeat(K(Key::Right)); i > 0; --i) {
        const size_t n = char_count(text);
        if (shift || s.caret == s.anchor) s.caret = std::min(s.caret + 1, n);
        else s.caret = std::max(s.caret, s.anchor);
        if (!shift) s.anchor = s.caret;
    }
    if (frame_input::is_key_pressed(K(Key::Home))) {
        s.caret = 0;
        if (!shift) s.anchor = 0;
    }
    if (frame_input::is_key_pressed(K(Key::End))) {
        s.caret = char_count(text);
        if (!shift) s.anchor = s.caret;
    }
    const bool enter = enter_pressed();
    if (enter && o.multiline) s.replace(text, "\n", o.max_chars);
    return {text != before, enter};
}

std::vector<float> char_xs(std::string_view text, float size) {
    const float n = qm_font::native_size(qm_font::FACE.slot(), size);
    return text_edit::caret_xs(text, n, [](std::string_view ch, float s) { return measure(ch, s).width; });
}

void edit_line_kb(uint64_t id, std::string_view text, TextEdit& s, bool focused, bool interactive, Rect box,
                  const LineStyle& style, float baseline, bool keyboard) {
    const size_t n = char_count(text);
    s.caret = std::min(s.caret, n);
    s.anchor = std::min(s.anchor, n);
    if (focused && keyboard) ask_keyboard(text, id, s.caret);
    const std::vector<float> xs = char_xs(text, style.size);
    const float W = box.w;
    const auto [c, e] = visible_range(xs, focused ? s.caret : n, W);
    const float x = style.centred ? box.x + W / 2 - (xs[e] - xs[c]) / 2 : box.x;
    if (focused && interactive)
        pointer_caret(id, s, box,
                      [&, c = c, e = e](mapped::Point p) { return std::min(nearest(xs, c, e, x, p.x), n); });
    const size_t lo = std::max(std::min(s.caret, s.anchor), c), hi = std::min(std::max(s.caret, s.anchor), e);
    if (lo < hi)
        chrome::fill({x + xs[lo] - xs[c], baseline - 0.82f * style.size, xs[hi] - xs[lo], 1.05f * style.size},
                     SELECTION);
    const std::string_view shown = text.substr(byte_of(text, c), byte_of(text, e) - byte_of(text, c));
    const float native = qm_font::native_size(qm_font::FACE.slot(), style.size);
    if (style.shadow) widgets::shadow_text(shown, style.color, x, baseline, style.size);
    else text_exact(shown, style.color, x, baseline, native);
    if (focused && caret_blink_on() && s.caret >= c && s.caret <= e)
        draw_caret(x + xs[s.caret] - xs[c], baseline, style.size, style.color);
}

std::vector<TextRow> text_rows(std::string_view text, float width, float size) {
    const std::vector<float> xs = char_xs(text, size);
    std::vector<char32_t> chars;
    for (size_t i = 0; i < text.size();) chars.push_back(text::next_utf8(text, i));
    const size_t n = chars.size();
    std::vector<TextRow> rows;
    size_t start = 0;
    for (size_t i = 0; i < n;) {
        if (chars[i] == '\n') {
            rows.push_back({start, i});
            start = ++i;
            continue;
        }
        if (xs[i + 1] - xs[start] > width && i > start) {
            size_t end = i;
            for (size_t j = i; j > start; --j)
                if (chars[j - 1] == ' ') {
                    end = j;
                    break;
                }
            rows.push_back({start, end});
            start = end;
            i = std::max(i, start);
            continue;
        }
        ++i;
    }
    rows.push_back({start, n});
    return rows;
}

size_t first_row(const std::vector<TextRow>& rows, size_t caret, size_t visible) {
    size_t row = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].start <= caret) row = i;
    return row < visible ? 0 : row - visible + 1;
}

size_t edit_rows(std::string_view text, const std::vector<TextRow>& rows, size_t first, Rect inner, float size,
                 float px, float py) {
    if (rows.empty()) return 0;
    size_t row = first + size_t(std::max(std::floor((py - inner.y) / ROW_HEIGHT), 0.0f));
    row = std::min(row, rows.size() - 1);
    const TextRow& r = rows[row];
    const size_t b0 = byte_of(text, r.start), b1 = byte_of(text, r.end);
    const std::vector<float> xs = char_xs(text.substr(b0, b1 - b0), size);
    return r.start + nearest(xs, 0, xs.size() - 1, 0, px - inner.x);
}

bool text_field_sized(std::string_view label, std::string& text, bool multiline, Rect r, float size) {
    const uint64_t id = field_id(label);
    if (display::DP > 0) note_finger_target(r);
    const bool hovered = pointer_in(r.x, r.y, r.w, r.h);
    if (hovered && pressed_now()) {
        CLAIMED.slot() = true;
        if (!focus_of(id)) take_focus(label);
    }
    std::optional<Focus> f = focus_of(id);
    TextEdit s = f ? edit_of(*f) : TextEdit{};
    bool changed = false;
    if (f && !BLOCKED.slot()) {
        const EditResult res = edit_keys(text, s, typed_chars(), text_options(multiline));
        changed = res.changed;
        if (esc_pressed() || (!multiline && res.enter)) {
            clear_focus();
            f.reset();
        }
    }
    const bool focused = f.has_value();
    chrome::fill(r, FIELD);
    if (focused) chrome::outline(r, 2, GOLD);
    else chrome::outline(r, 1, hovered ? LIGHT : OUTLINE);
    const LineStyle style{LIGHT, size, false, false};
    if (!multiline) {
        edit_line_kb(id, text, s, focused, true, {r.x + 5, r.y, r.w - 10, r.h}, style, r.y + r.h / 2 + 0.35f * size,
                     focused);
    } else {
        const Rect inner{r.x + 5, r.y + 3, r.w - 10, r.h - 6};
        const size_t visible = size_t(std::max(std::floor((r.h - 6) / ROW_HEIGHT), 1.0f));
        const size_t n = char_count(text);
        s.caret = std::min(s.caret, n);
        s.anchor = std::min(s.anchor, n);
        const std::vector<TextRow> rows = text_rows(text, inner.w, size);
        const size_t first = focused ? first_row(rows, s.caret, visible) : 0;
        if (focused) {
            ask_keyboard(text, id, s.caret);
            pointer_caret(id, s, inner,
                          [&](mapped::Point p) { return edit_rows(text, rows, first, inner, size, p.x, p.y); });
        }
        const float native = qm_font::native_size(qm_font::FACE.slot(), size);
        const size_t lo = std::min(s.caret, s.anchor), hi = std::max(s.caret, s.anchor);
        for (size_t k = 0; k < visible && first + k < rows.size(); ++k) {
            const TextRow& row = rows[first + k];
            const float baseline = r.y + 3 + 0.82f * size + ROW_HEIGHT * float(k);
            const size_t b0 = byte_of(text, row.start), b1 = byte_of(text, row.end);
            const std::string_view piece = std::string_view(text).substr(b0, b1 - b0);
            const std::vector<float> xs = char_xs(piece, size);
            const size_t a = std::max(lo, row.start), b = std::min(hi, row.end);
            if (a < b)
                chrome::fill({inner.x + xs[a - row.start], baseline - 0.82f * size,
                              xs[b - row.start] - xs[a - row.start], 1.05f * size},
                             SELECTION);
            text_exact(piece, LIGHT, inner.x, baseline, native);
            const bool caret_row = s.caret >= row.start && s.caret <= row.end &&
                                   (first + k + 1 >= rows.size() || rows[first + k + 1].start > s.caret);
            if (focused && caret_blink_on() && caret_row)
                draw_caret(inner.x + xs[s.caret - row.start], baseline, size, LIGHT);
        }
    }
    if (focused) save_focus(id, s, nullptr);
    return changed;
}

std::optional<int64_t> parse_whole(std::string_view t) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    __int128 v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > (__int128(1) << 63)) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min()) return std::nullopt;
    return int64_t(v);
}

std::optional<int64_t> number_field(std::string_view label, int64_t value, int64_t min, int64_t max, float x, float y,
                                    float w) {
    const int64_t step = shift_held() ? 10 : 1;
    const uint64_t id = field_id(label);
    int64_t nv = value;
    if (small_button("-", value > min, {x, y, 22, 24})) {
        CLAIMED.slot() = true;
        nv = clamped(__int128(value) - step, min, max);
    }
    if (small_button("+", value < max, {x + w - 22, y, 22, 24})) {
        CLAIMED.slot() = true;
        nv = clamped(__int128(value) + step, min, max);
    }
    const Rect box{x + 24, y, w - 48, 24};
    if (display::DP > 0) note_finger_target(box);
    const bool hovered = pointer_in(box.x, box.y, box.w, box.h);
    if (hovered && !BLOCKED.slot() && !frame_input::HELD.slot()) {
        const float wy = frame_input::mouse_wheel().y;
        if (wy > 0) nv = clamped(__int128(nv) + step, min, max);
        else if (wy < 0) nv = clamped(__int128(nv) - step, min, max);
    }
    bool just_focused = false;
    if (hovered && pressed_now()) {
        CLAIMED.slot() = true;
        if (!focus_of(id)) {
            just_focused = true;
            const std::string digits = std::to_string(value);
            FOCUS.with_borrow_mut([&](std::optional<Focus>& f) { f = Focus{digits, id, char_count(digits), 0}; });
        }
    }
    std::optional<Focus> f = focus_of(id);
    std::string buffer = f ? f->text : std::string();
    TextEdit s = f ? edit_of(*f) : TextEdit{};
    if (f && !BLOCKED.slot()) {
        const EditResult res = edit_keys(buffer, s, typed_chars(), number_options(min));
        const bool outside = frame_input::is_mouse_button_pressed(0) && !hovered;
        if (outside || res.enter) {
            if (const auto parsed = parse_whole(buffer)) nv = std::clamp(*parsed, min, max);
            clear_focus();
            f.reset();
        } else if (esc_pressed()) {
            clear_focus();
            f.reset();
        } else {
            save_focus(id, s, &buffer);
        }
    }
    const bool focused = f.has_value();
    chrome::fill(box, FIELD);
    if (focused) chrome::outline(box, 2, GOLD);
    else chrome::outline(box, 1, hovered ? LIGHT : OUTLINE);
    const std::string shown = focused ? buffer : std::to_string(nv);
    // The press that gave the focus leaves the whole number selected, so
    // that typing replaces it; later presses place the caret.
    edit_line_kb(id, shown, s, focused, !just_focused, {x + 28, y, w - 56, 24}, {LIGHT, 17, true, false}, y + 17,
                 focused);
    if (focused) save_focus(id, s, nullptr);
    if (nv != value) return nv;
    return std::nullopt;
}

}  // namespace ui::widgets

// Typing in the interface: the key handling every field shares, the
// one-line edited text drawn inside any box (scrolling, selection, blinking
// caret, caret placement by pointer), the text field of one or several lines
// and the whole-number field with minus and plus buttons. The focused field
// is named in FOCUS, which keeps its caret and anchor between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/shell/geometry.hpp"
#include "ui/kit/base/text_edit/text_edit.hpp"

namespace ui::widgets {

struct EditOptions {
    std::function<bool(char32_t)> accept;
    size_t max_chars = 0;
    bool multiline = false;
};
inline constexpr size_t TEXT_FIELD_CHARS = 2000;
inline constexpr size_t NUMBER_FIELD_CHARS = 7;
inline constexpr size_t FILTER_CHARS = 40;
EditOptions text_options(bool multiline);
EditOptions number_options(int64_t min);

struct EditResult {
    bool changed = false;
    bool enter = false;
};
// This frame's typing and editing keys applied to the text.
EditResult edit_keys(std::string& text, text_edit::TextEdit& state, const std::vector<char32_t>& typed,
                     const EditOptions& options);
// The window shell's characters of this frame (none while a shortcut is held).
std::vector<char32_t> typed_chars();

// Caret positions of a text at a size: each character measured alone at the
// native size.
std::vector<float> char_xs(std::string_view text, float size);

// The shown range [c, e] of caret positions in a box `width` wide: from 0
// when everything fits, else from the smallest start that keeps `keep` in view.
std::pair<size_t, size_t> visible_range(const std::vector<float>& xs, size_t keep, float width);
// The caret blinks: shown while floor(2 x now) is even.
bool caret_blink_on();
void draw_caret(float x, float baseline, float size, shell::Color color);

struct LineStyle {
    shell::Color color;
    float size = 16;
    bool centred = false;
    bool shadow = false;
};
void edit_line_kb(uint64_t id, std::string_view text, text_edit::TextEdit& state, bool focused, bool interactive,
                  shell::Rect box, const LineStyle& style, float baseline, bool keyboard);

inline constexpr float ROW_HEIGHT = 19;
// A row of a multi-line field: characters [start, end).
struct TextRow {
    size_t start = 0, end = 0;
    bool operator==(const TextRow&) const = default;
};
// Rows at a width: "\n" ends a row; an overflowing row ends after its last
// space, else before the overflowing character (at least one character).
std::vector<TextRow> text_rows(std::string_view text, float width, float size);
// The first shown row that keeps the caret's row among `visible` rows.
size_t first_row(const std::vector<TextRow>& rows, size_t caret, size_t visible);
// The character index under a point of a multi-line field.
size_t edit_rows(std::string_view text, const std::vector<TextRow>& rows, size_t first, shell::Rect inner, float size,
                 float px, float py);

bool text_field_sized(std::string_view label, std::string& text, bool multiline, shell::Rect r, float size);
// "+" or "-" then digits only, trimmed, within 64 bits.
std::optional<int64_t> parse_whole(std::string_view text);
// The new value when it changed this frame. min <= max.
std::optional<int64_t> number_field(std::string_view label, int64_t value, int64_t min, int64_t max, float x, float y,
                                    float w);

}  // namespace ui::widgets

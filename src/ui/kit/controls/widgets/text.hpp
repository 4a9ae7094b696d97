// Every interface text is measured and drawn here: in the current face's
// bitmap font when it has one and no TrueType font serves it, else in
// TrueType with the fallback chain; and everything built on measuring:
// centring, shrinking to fit, ellipsis, word wrapping with a small cache.
// Positions are the left edge (or centre) and the baseline.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"

namespace ui::widgets {

using shell::Color;

struct Measured {
    float width = 0, height = 0, offset_y = 0;
    bool operator==(const Measured&) const = default;
};

// Sizes that are not finite or lie outside 1 .. 65,535 are taken to that range.
float clamp_size(float size);
// The TrueType pixel size: whole, at most 65,535, even from 15 up.
uint16_t pixel_size(float size);
// Cyrillic to Latin for the shell's ASCII font; other non-ASCII becomes "?".
std::string transliterate(std::string_view text);
// "→" becomes "->" in the body and bold slots.
std::string replace_for_slot(int slot, std::string_view text);

Measured measure_ttf(std::string_view text, float size);
// Answers the drawn width. The text probe hears of the text from its caller
// (text_exact), which reports a text once whichever font draws it.
float text_ttf(std::string_view text, Color color, float x, float y, float size);

// Draws the current face's shadow sheet under a text; false when nothing was drawn.
bool draw_shadow(std::string_view text, float x, float y, float size, float alpha);
// Direct questions about a face's bitmap font, for other modules.
// 2: the face has no bitmap font; 1 drawn; 0 the shadow sheet is missing.
int draw_bitmap_shadow(qm_font::Face face, qm_font::Face shadow_face, std::string_view text, float x, float y,
                       float size, float alpha);
struct BitmapMeasure {
    float width = 0, height = 0, cell_offset = 0;
};
std::optional<BitmapMeasure> measure_bitmap(qm_font::Face face, std::string_view text, float size);

// The same with a given font (none: the shell's ASCII font).
Measured measure_in(const std::optional<qm_font::Font>& font, std::string_view text, float size);
float draw_in(const std::optional<qm_font::Font>& font, std::string_view text, Color color, float x, float y,
              float size);

Measured measure(std::string_view text, float size);
void text(std::string_view text, Color color, float x, float y, float size);
void text_exact(std::string_view text, Color color, float x, float y, float size);
// The drop shadow's offset for a native size: s / 14, between 1 and 2 pixels.
float shadow_offset(float native);
void shadow_text(std::string_view text, Color color, float x, float y, float size);
void text_centered(std::string_view text, Color color, float centre_x, float y, float size);
void text_fit(std::string_view text, Color color, float x, float y, float width, float size);
// As text_fit, but a text that does not fit even at the smallest size takes
// two lines, broken after its last space or hyphen, the second on y.
void text_fit_lines(std::string_view text, Color color, float x, float y, float width, float size);
// `mark` is a byte range; an invalid one draws the text unmarked.
void text_marked(std::string_view text, std::optional<std::pair<size_t, size_t>> mark, Color normal, Color marked,
                 float x, float y, float size);
float glyph_width(char32_t c, float size);

float fit_size(std::string_view text, float width, float size);
// The byte length of the most whole characters from the start whose width,
// `suffix` after them, is at most `width`; found by halving, so a long
// title costs a few measures, not one a character.
size_t fitting_prefix(std::string_view text, float width, float size, std::string_view suffix = {});
// The text cut at its end to that prefix.
std::string cut_to_width(std::string_view text, float width, float size);
std::string ellipsize(std::string_view text, float width, float size);
std::vector<std::string> wrap(std::string_view text, float width, float size);
// The words of a text, cut at any Unicode white space.
std::vector<std::string> words_of(std::string_view text);
// Greedy lines of words: a word joins the line while the line measures at
// most `width`; a word wider than that stands alone.
using Measurer = float (*)(const std::string& candidate, void* context);
std::vector<std::string> greedy_lines(std::vector<std::string> words, float width, Measurer measure, void* context);
// `wrap` with its own measurer (paragraphs at "\n", blank ones dropped).
std::vector<std::string> wrap_with(std::string_view text, float width, Measurer measure, void* context);

// What a text measures in besides itself and its size: the face, the font
// mode, the metrics and, under the bitmap fonts' native metrics, the scale.
// A cache of measured text keys on it.
struct MeasureLook {
    float scale = 0;
    uint8_t face = 0, mode = 0;
    bool native = false;
    bool operator==(const MeasureLook&) const = default;
    static MeasureLook now();
};
struct WrapEntry {
    std::string text;
    std::vector<std::string> lines;
    float width = 0, size = 0;
    MeasureLook look;
};
inline constinit local::Local<std::vector<WrapEntry>> WRAPS{[] { return std::vector<WrapEntry>(); }};
inline constexpr size_t WRAP_CACHE = 16;
std::vector<std::string> wrap_cached(std::string_view text, float width, float size);
// A text area's lines: split at line feeds, an empty piece one empty line,
// every other piece wrapped to the width less the margin.
std::vector<std::string> paragraph_lines(std::string_view text, float width, float margin, float size);

using Run = std::pair<std::string, Color>;
std::vector<std::vector<Run>> wrap_coloured(const std::vector<Run>& runs, float width, float size);
// Cut at "\r\n" and "#\"; empty pieces stay.
std::vector<std::string> plain_pieces(std::string_view text);
void shadow_coloured(const std::vector<Run>& runs, bool centred, float x, float y, float size);

// The widest of the lines at a size, starting from `minimum`.
float widest_line(const std::vector<std::string>& lines, float size, float minimum);

// Makes the text editor measure its characters with this text layer.
void install_shell_text();

}  // namespace ui::widgets

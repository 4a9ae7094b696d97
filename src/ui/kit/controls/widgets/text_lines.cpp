#include "ui/kit/controls/widgets/text_lines.hpp"

#include <algorithm>

#include "formats/qm/text/markup.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {

namespace {
float row_width(std::string_view row, float size) {
    float t = 0;
    for (size_t i = 0; i < row.size();) t += glyph_width(::text::next_utf8(row, i), size);
    return t;
}
}  // namespace

std::vector<MarkupRow> markup_lines(std::string_view text, float width, float size) {
    std::vector<MarkupRow> out;
    const auto measure = [](char32_t c, float s) { return glyph_width(c, s); };
    for (const auto& line : qm::text::markup::parse(text))
        for (auto& row : qm::text::markup::wrap(line.text, width, size, measure))
            out.push_back({std::move(row.text), line.paragraph, row.last, line.style});
    return out;
}

shell::Color markup_colour(uint8_t style) {
    constexpr float S = 1 / 255.0f;
    constexpr shell::Color STYLES[4] = {{255 * S, 255 * S, 155 * S, 1},
                                        {254 * S, 254 * S, 254 * S, 1},
                                        {55 * S, 180 * S, 255 * S, 1},
                                        {255 * S, 175 * S, 85 * S, 1}};
    return STYLES[style < 4 ? style : 0];
}

float widest_markup_row(const std::vector<MarkupRow>& rows, float size, float minimum) {
    float widest = minimum;
    for (const MarkupRow& r : rows) widest = std::max(widest, row_width(r.text, size));
    return widest;
}

void draw_markup_row_face(const MarkupRow& row, shell::Color color, float x, float y, float width, float size) {
    const float n = qm_font::native_size(qm_font::FACE.slot(), size);
    draw_markup_row_in_face(
        row, [&](std::string_view piece, float px, float py) { text_exact(piece, color, px, py, n); }, x, y, width,
        size);
}

void draw_markup_row_shadowed(const MarkupRow& row, shell::Color color, float x, float y, float width, float size) {
    draw_markup_row_in_face(
        row, [&](std::string_view piece, float px, float py) { widgets::shadow_text(piece, color, px, py, size); }, x,
        y, width, size);
}

}  // namespace ui::widgets

#include "ui/kit/controls/widgets/markup_row.hpp"

#include <cmath>

#include "formats/qm/text/markup.hpp"
#include "formats/qm/text/text.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "core/text/utf8.hpp"

namespace ui::widgets {

namespace {
std::string shown(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}
}  // namespace

float centred_row_x(std::string_view row, float x, float width, float size) {
    float t = 0;
    for (size_t i = 0; i < row.size();) t += glyph_width(::text::next_utf8(row, i), size);
    return x + std::trunc((width - t) / 2);
}

void draw_markup_row_in_face(const MarkupRow& row, const DrawPiece& draw, float x, float y, float width, float size) {
    const bool spaced = row.text.find(' ') != std::string::npos;
    if (row.justify && !row.last && spaced) {
        const auto positions =
            qm::text::markup::justify(row.text, size, width, [](char32_t c, float s) { return glyph_width(c, s); });
        size_t start = 0, char_index = 0;
        // Walk characters, cutting words at spaces; each word starts at its
        // first character's position.
        size_t word_start_char = 0;
        bool in_word = false;
        for (size_t i = 0; i <= row.text.size();) {
            const bool end = i == row.text.size();
            const size_t at = i;
            const char32_t c = end ? U' ' : ::text::next_utf8(row.text, i);
            if (c == U' ') {
                if (in_word && word_start_char < positions.size())
                    draw(shown(std::string_view(row.text).substr(start, at - start)), x + positions[word_start_char],
                         y);
                in_word = false;
                if (end) break;
            } else if (!in_word) {
                in_word = true;
                start = at;
                word_start_char = char_index;
            }
            ++char_index;
        }
        return;
    }
    if (row.justify) {
        draw(shown(row.text), x, y);
        return;
    }
    draw(shown(row.text), centred_row_x(row.text, x, width, size), y);
}

}  // namespace ui::widgets

#include "formats/qm/text/markup.hpp"

#include <cmath>
#include <optional>

#include "formats/qm/text/text.hpp"
#include "core/text/utf8.hpp"

namespace qm::text::markup {

namespace {

std::vector<char32_t> chars_of(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) out.push_back(::text::next_utf8(text, i));
    return out;
}

std::string utf8_of(const std::vector<char32_t>& cs, size_t from, size_t to) {
    while (to > from && cs[to - 1] == U' ') --to;
    std::string out;
    for (size_t k = from; k < to; ++k) ::text::append_utf8(out, cs[k]);
    return out;
}

}  // namespace

std::vector<Line> parse(std::string_view text) {
    std::vector<Line> out;
    if (text.empty()) return out;
    while (true) {
        size_t crlf = text.find("\r\n");
        size_t mark = text.find("#\\");
        size_t cut = std::min(crlf, mark);
        if (cut == std::string_view::npos) {
            out.push_back(line(text));
            return out;
        }
        out.push_back(line(text.substr(0, cut)));
        text = text.substr(cut + 2);
    }
}

Line line(std::string_view s) {
    Line l;
    l.style = s.find('@') != std::string_view::npos   ? 3
              : s.find('|') != std::string_view::npos ? 2
              : s.find('*') != std::string_view::npos ? 1
                                                      : 0;
    std::string t;
    t.reserve(s.size());
    for (char c : s)
        if (c != '#' && c != '*' && c != '@' && c != '^' && c != '|') t += c;
    l.paragraph = s.find('^') == std::string_view::npos;
    l.text = l.paragraph ? "______" + t : std::move(t);
    return l;
}

std::vector<Row> wrap_by(std::string_view text, const RowWidth& width, float size, const Measure& measure) {
    std::vector<char32_t> cs = chars_of(text);
    std::vector<Row> rows;
    if (cs.empty()) {
        rows.push_back({"", true});
        return rows;
    }
    size_t start = 0;
    while (true) {
        const float w = width(rows.size());
        float running = 0;
        std::optional<size_t> space;
        size_t end = cs.size();
        bool last = true;
        for (size_t k = start; k < cs.size(); ++k) {
            if (cs[k] == U' ') space = k;
            running += measure(cs[k], size);
            if (running > w) {
                end = space ? *space + 1 : start + 1;
                last = false;
                break;
            }
        }
        rows.push_back({utf8_of(cs, start, end), last});
        if (last) return rows;
        start = end;
        if (start == cs.size()) {
            rows.push_back({"", true});
            return rows;
        }
    }
}

std::vector<Row> wrap(std::string_view text, float width, float size, const Measure& measure) {
    return wrap_by(
        text, [width](size_t) { return width; }, size, measure);
}

std::vector<float> justify(std::string_view row, float size, float target, const Measure& measure) {
    std::vector<char32_t> cs = chars_of(row);
    std::vector<float> widths(cs.size());
    uint32_t spaces = 0;
    float glyphs = 0;
    for (size_t k = 0; k < cs.size(); ++k) {
        if (cs[k] == U' ') {
            ++spaces;
        } else {
            widths[k] = measure(cs[k], size);
            glyphs += widths[k];
        }
    }
    const float gap = spaces ? (target - glyphs) / static_cast<float>(spaces) : 0.0f;
    std::vector<float> out;
    out.reserve(cs.size());
    float x = 0, a = 0;
    for (size_t k = 0; k < cs.size(); ++k) {
        out.push_back(x);
        if (cs[k] != U' ') {
            a += widths[k];
            x += widths[k];
        } else {
            a += gap;
            float t = std::trunc(a);
            x = std::trunc((a - t) * 10.0f) >= 5.0f ? t + 1.0f : t;
        }
    }
    return out;
}

}  // namespace qm::text::markup

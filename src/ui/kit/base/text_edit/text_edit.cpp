#include "ui/kit/base/text_edit/text_edit.hpp"

#include <algorithm>

namespace ui::text_edit {

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
// The scalar value of the character starting at i (valid UTF-8 assumed);
// moves i past it.
char32_t next(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t v = c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size() && continuation(static_cast<unsigned char>(s[i])); ++k)
        v = (v << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return v;
}
}  // namespace

size_t char_count(std::string_view text) {
    return size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuation(static_cast<unsigned char>(c)); }));
}

size_t byte_of(std::string_view text, size_t pos) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (continuation(static_cast<unsigned char>(text[i]))) continue;
        if (n == pos) return i;
        ++n;
    }
    return text.size();
}

bool TextEdit::replace(std::string& text, std::string_view piece, size_t limit) {
    const size_t n = char_count(text);
    caret = std::min(caret, n);
    anchor = std::min(anchor, n);
    const size_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    const size_t kept = n - (hi - lo);
    const size_t room = limit >= kept ? limit - kept : 0;
    const std::string_view inserted = piece.substr(0, byte_of(piece, room));
    if (lo == hi && inserted.empty()) return false;
    const size_t b0 = byte_of(text, lo), b1 = byte_of(text, hi);
    const bool changed = std::string_view(text).substr(b0, b1 - b0) != inserted;
    text.replace(b0, b1 - b0, inserted);
    caret = anchor = lo + char_count(inserted);
    return changed;
}

bool TextEdit::type_chars(std::string& text, const std::vector<char32_t>& chars, size_t limit) {
    std::string typed;
    for (char32_t c : chars)
        if (!control(c) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) append_utf8(typed, c);
    if (typed.empty()) return false;
    return replace(text, typed, limit);
}

std::pair<size_t, size_t> TextEdit::selected_bytes(std::string_view text) const {
    return {byte_of(text, std::min(caret, anchor)), byte_of(text, std::max(caret, anchor))};
}

std::string clean(std::string_view text, bool multi_line) {
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lf += '\n';
        } else {
            lf += text[i];
        }
    }
    if (!multi_line)
        while (!lf.empty() && lf.back() == '\n') lf.pop_back();
    std::string out;
    out.reserve(lf.size());
    for (size_t i = 0; i < lf.size();) {
        const size_t start = i;
        const char32_t c = next(lf, i);
        if (c == '\t') out += ' ';
        else if (c == '\n') out += multi_line ? '\n' : ' ';
        else if (!control(c)) out.append(lf, start, i - start);
    }
    return out;
}

std::vector<float> caret_xs(std::string_view text, float size, const Measure& measure) {
    std::vector<float> xs{0.0f};
    float x = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        next(text, i);
        x += measure(text.substr(start, i - start), size);
        xs.push_back(x);
    }
    return xs;
}

}  // namespace ui::text_edit

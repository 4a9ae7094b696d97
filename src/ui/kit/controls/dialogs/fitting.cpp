#include "ui/kit/controls/dialogs/fitting.hpp"

#include "core/text/utf8.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::dialog {

namespace {

// Byte offsets of every character start, and the end.
std::vector<size_t> char_starts(std::string_view s) {
    std::vector<size_t> at;
    for (size_t i = 0; i < s.size();) {
        at.push_back(i);
        ::text::next_utf8(s, i);
    }
    at.push_back(s.size());
    return at;
}

// The end of s[0, end) with its trailing white space left out.
size_t trimmed_end(std::string_view s, const std::vector<size_t>& at, size_t n) {
    while (n > 0 && widgets::words_of(s.substr(at[n - 1], at[n] - at[n - 1])).empty()) --n;
    return at[n];
}

}  // namespace

float text_width(std::string_view text, float size) {
    // measure takes the face's native size itself.
    return widgets::measure(text, size).width;
}

std::string ellipsize_by(std::string_view text, float width, const Width& measure) {
    if (measure(text) <= width) return std::string(text);
    const std::vector<size_t> at = char_starts(text);
    const size_t chars = at.size() - 1;
    for (size_t n = chars; n-- > 0;) {
        std::string candidate(text.substr(0, trimmed_end(text, at, n)));
        candidate += "…";
        if (measure(candidate) <= width) return candidate;
    }
    return "…";
}

std::vector<std::string> caption_lines_by(std::string_view text, float width, const Width& measure) {
    struct Context {
        const Width* measure;
    } context{&measure};
    std::vector<std::string> lines = widgets::greedy_lines(
        widgets::words_of(text), width,
        [](const std::string& candidate, void* c) { return (*static_cast<Context*>(c)->measure)(candidate); },
        &context);
    if (lines.size() > 3) {
        for (size_t i = 3; i < lines.size(); ++i) lines[2] += " " + lines[i];
        lines.resize(3);
    }
    for (std::string& l : lines) l = ellipsize_by(l, width, measure);
    return lines;
}

std::vector<std::string> caption_lines(std::string_view text, float size, float width) {
    return caption_lines_by(text, width, [size](std::string_view t) { return text_width(t, size); });
}

}  // namespace ui::dialog

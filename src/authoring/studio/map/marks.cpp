#include "authoring/studio/map/marks.hpp"

#include <algorithm>

#include "authoring/studio/map/locate.hpp"

namespace studio::map {

namespace {

// 1-based: the number of line starts at or before the byte.
std::size_t line_of_byte(const std::vector<std::size_t>& starts, std::size_t at) {
    return std::size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
}

}  // namespace

std::optional<std::string> quoted_after(std::string_view message, std::string_view marker) {
    const std::size_t at = message.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t open = at + marker.size();
    if (open >= message.size() || message[open] != '`') return std::nullopt;
    const std::size_t close = message.find('`', open + 1);
    const std::string_view inside =
        message.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    if (inside.empty()) return std::nullopt;
    return std::string(inside);
}

std::vector<std::size_t> line_starts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    return starts;
}

void targets_in(std::vector<Selection>& out, const pack::diag::Diagnostic& d, std::string_view path,
                const std::vector<std::size_t>& starts, const edit::SpanList& spans) {
    const bool here = d.file == path;
    if (here && d.line) {
        const std::size_t line = *d.line;
        for (const auto& [at, range] : spans) {
            const std::size_t first = line_of_byte(starts, range.start);
            const std::size_t last = line_of_byte(starts, std::max(range.end == 0 ? 0 : range.end - 1, range.start));
            if (first <= line && line <= last)
                if (auto s = selection_of(at)) out.push_back(std::move(*s));
        }
    }
    if (auto id = quoted_after(d.message, "overlaps building "))
        out.push_back(Selection{Selection::Building{std::move(*id)}});
    if (here && !d.line) {
        if (auto id = quoted_after(d.message, "building "))
            out.push_back(Selection{Selection::Building{std::move(*id)}});
        else if (auto army = quoted_after(d.message, "army "))
            out.push_back(Selection{Selection::Army{std::move(*army)}});
    }
}

std::vector<Selection> targets(const pack::diag::Diagnostic& diagnostic, std::string_view path, std::string_view text,
                               const edit::SpanList& spans) {
    std::vector<Selection> out;
    targets_in(out, diagnostic, path, line_starts(text), spans);
    return out;
}

std::vector<Mark> marks(std::string_view path, std::string_view text, const edit::SpanList& spans,
                        const std::vector<pack::diag::Diagnostic>& diagnostics) {
    const auto starts = line_starts(text);
    std::vector<Mark> out;
    std::vector<Selection> found;
    for (const auto& d : diagnostics) {
        found.clear();
        targets_in(found, d, path, starts, spans);
        for (Selection& s : found) out.push_back(Mark{std::move(s), d.message, d.severity});
    }
    return out;
}

}  // namespace studio::map

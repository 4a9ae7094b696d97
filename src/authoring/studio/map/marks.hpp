// Which entries of the shown map a build diagnostic points at: those whose
// text spans its line in the map file, and the ids its message quotes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/edit/spans.hpp"
#include "authoring/studio/map/selection.hpp"
#include "packages/pack/diag/report.hpp"

namespace studio::map {

struct Mark {
    Selection target;
    std::string message;
    pack::diag::Severity level = pack::diag::Severity::Error;
    bool operator==(const Mark&) const = default;
};

// The text between backquotes right after the marker; none when empty.
std::optional<std::string> quoted_after(std::string_view message, std::string_view marker);

// 0 and every place just after a line break.
std::vector<std::size_t> line_starts(std::string_view text);

void targets_in(std::vector<Selection>& out, const pack::diag::Diagnostic& diagnostic, std::string_view path,
                const std::vector<std::size_t>& starts, const edit::SpanList& spans);
std::vector<Selection> targets(const pack::diag::Diagnostic& diagnostic, std::string_view path, std::string_view text,
                               const edit::SpanList& spans);
std::vector<Mark> marks(std::string_view path, std::string_view text, const edit::SpanList& spans,
                        const std::vector<pack::diag::Diagnostic>& diagnostics);

}  // namespace studio::map

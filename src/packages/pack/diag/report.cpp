#include "packages/pack/diag/report.hpp"

#include <algorithm>

namespace pack::diag {

void Report::push(Severity s, std::string_view file, std::optional<std::uint32_t> line, std::string message,
                  std::optional<std::string> hint) {
    diagnostics.push_back(
        {s, std::nullopt, std::string(file), line, std::nullopt, std::move(message), std::move(hint)});
}

void Report::push_at(Severity s, std::string code, std::string_view file, std::optional<std::uint32_t> line,
                     std::optional<std::string> key, std::string message, std::optional<std::string> hint) {
    diagnostics.push_back(
        {s, std::move(code), std::string(file), line, std::move(key), std::move(message), std::move(hint)});
}

void Report::error_hint(std::string_view file, std::optional<std::uint32_t> line, std::string message,
                        std::string_view hint) {
    push(Severity::Error, file, line, std::move(message), std::string(hint));
}

void Report::warning_hint(std::string_view file, std::optional<std::uint32_t> line, std::string message,
                          std::string_view hint) {
    push(Severity::Warning, file, line, std::move(message), std::string(hint));
}

std::size_t Report::error_count() const {
    return static_cast<std::size_t>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                                  [](const Diagnostic& d) { return d.severity == Severity::Error; }));
}

std::size_t Report::warning_count() const { return diagnostics.size() - error_count(); }

namespace {

std::string counted(std::size_t n, const char* word) {
    std::string out = std::to_string(n) + " " + word;
    if (n != 1) out += "s";
    return out;
}

}  // namespace

std::string Report::to_text() const {
    return lines_text() + counted(error_count(), "error") + ", " + counted(warning_count(), "warning") + "\n";
}

std::string Report::lines_text() const {
    std::string out;
    for (const Diagnostic& d : diagnostics) {
        out += d.severity == Severity::Error ? "error" : "warning";
        if (d.code) out += "[" + *d.code + "]";
        out += ": ";
        if (!d.file.empty()) {
            out += d.file;
            if (d.line) out += ":" + std::to_string(*d.line);
            if (d.key) out += " [" + *d.key + "]";
            out += ": ";
        } else if (d.key) {
            out += "[" + *d.key + "]: ";
        }
        out += d.message;
        if (d.hint) out += " (hint: " + *d.hint + ")";
        out += "\n";
    }
    return out;
}

void ImportedWarnings::record(std::string_view what, std::string_view hint, std::optional<std::uint32_t> line,
                              std::string_view place, std::string message) {
    for (Group& g : groups) {
        if (g.what == what) {
            ++g.count;
            return;
        }
    }
    groups.push_back({std::string(place), std::move(message), line, std::string(what), std::string(hint), 1});
}

void ImportedWarnings::flush(std::string_view file, Report& report) {
    for (Group& g : groups) {
        std::string message = g.count == 1 ? std::move(g.message)
                                           : "map `" + map + "`: " + std::to_string(g.count) + " " + g.what +
                                                 ", as in the original map (first at " + g.first_at + ")";
        report.push(Severity::Warning, file, g.line, std::move(message), std::move(g.hint));
    }
    groups.clear();
}

}  // namespace pack::diag

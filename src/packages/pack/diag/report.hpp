// The one list of problems that every package reader, checker and compiler
// fills: findings keep the order of the work that made them, and the caller
// decides afterwards what the errors mean.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack::diag {

enum class Severity : std::uint8_t { Error, Warning };

struct Diagnostic {
    Severity severity = Severity::Error;
    std::optional<std::string> code;  // four characters, such as T004
    std::string file;                 // package path; empty for no single file
    std::optional<std::uint32_t> line;
    std::optional<std::string> key;  // dotted key path inside the file
    std::string message;
    std::optional<std::string> hint;
    bool operator==(const Diagnostic&) const = default;
};

struct Report {
    std::vector<Diagnostic> diagnostics;

    void push(Severity s, std::string_view file, std::optional<std::uint32_t> line, std::string message,
              std::optional<std::string> hint = std::nullopt);
    void push_at(Severity s, std::string code, std::string_view file, std::optional<std::uint32_t> line,
                 std::optional<std::string> key, std::string message, std::optional<std::string> hint);
    void error_hint(std::string_view file, std::optional<std::uint32_t> line, std::string message,
                    std::string_view hint);
    void warning_hint(std::string_view file, std::optional<std::uint32_t> line, std::string message,
                      std::string_view hint);

    std::size_t error_count() const;
    std::size_t warning_count() const;
    bool has_errors() const { return error_count() > 0; }
    // A line a diagnostic, then the line that counts them.
    std::string to_text() const;
    // The diagnostics' lines alone: what a caller that counts them itself
    // reports.
    std::string lines_text() const;
    bool operator==(const Report&) const = default;
};

struct Group {
    std::string first_at;
    std::string message;
    std::optional<std::uint32_t> line;
    std::string what;
    std::string hint;
    std::uint32_t count = 1;
};

// Findings in data the map importer carried over unchanged from the original
// map: not the author's work, so each kind is folded into one warning.
struct ImportedWarnings {
    std::string map;
    std::vector<Group> groups;

    void record(std::string_view what, std::string_view hint, std::optional<std::uint32_t> line, std::string_view place,
                std::string message);
    void flush(std::string_view file, Report& report);
};

}  // namespace pack::diag

// Map entries of a map.toml: the [hero] table and the members of [[building]],
// [[army]], [[point]] and [[object]], each named by a locator and found in
// the text by its byte span, header to last key or value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/toml/document.hpp"
#include "core/toml/edit.hpp"

namespace studio::edit {

enum class Kind : std::uint8_t { Hero = 0, Building = 1, Army = 2, Point = 3, Object = 4 };

// "hero", "building", "army", "point", "object".
std::string_view kind_name(Kind kind);

struct Locator {
    std::string file;
    Kind kind = Kind::Hero;
    std::optional<std::string> id;
    std::size_t index = 0;

    // "hero", "army guards", "army #3".
    std::string name() const;
    bool operator==(const Locator&) const = default;
};

struct Range {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const Range&) const = default;
};

using SpanList = std::vector<std::pair<Locator, Range>>;

// "line {n}: {message}" when the text does not parse.
base::Result<SpanList, std::string> spans(const std::string& file, std::string_view text);
SpanList spans_in(const std::string& file, toml_doc::Value root);
std::size_t body_end(toml_doc::Value table, std::size_t end);
std::optional<std::pair<Locator, Range>> spans_of_one(const std::string& file, std::string_view text);

struct ParseError {
    std::uint32_t line = 1;
    std::string message;
};
std::optional<ParseError> parse_error(std::string_view text);
// 1 + the line breaks before the error's start, capped at the text's length.
std::uint32_t line_of(std::string_view text, const toml_doc::SyntaxError& error);

// Where the line holding `at` ends, past its line break.
std::size_t past_line(std::string_view text, std::size_t at);

// The entry's table in a parsed document.
base::Result<toml_doc::Value, std::string> table_ref(const toml_doc::Document& doc, const Locator& at);
base::Result<toml_doc::edit::Table*, std::string> table_mut(toml_doc::edit::Document& doc, const Locator& at);

// The listed entry a locator names: by kind and index, or by kind and id.
std::optional<std::size_t> find_span(const SpanList& spans, const Locator& at);

}  // namespace studio::edit

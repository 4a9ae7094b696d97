// Edits of a map.toml that keep its layout: a moved entry changes only the
// inside of its cell's brackets, a set key keeps the space and comment
// around its value, new entries go after the last of their kind, and a
// deleted entry takes its own lines and no more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "authoring/studio/edit/spans.hpp"
#include "core/toml/edit.hpp"

namespace studio::edit {

struct Edit {
    struct Move {
        Locator at;
        std::int32_t x = 0, y = 0;
    };
    struct Set {
        Locator at;
        std::string key;
        toml_doc::edit::Value value;
    };
    struct SetList {
        Locator at;
        std::string key;
        std::vector<toml_doc::edit::Value> values;
    };
    struct RemoveKey {
        Locator at;
        std::string key;
    };
    // One or more new entries of the kind of `at`, as TOML text.
    struct Add {
        Locator at;
        std::string fragment;
    };
    struct Delete {
        Locator at;
    };
    std::variant<Move, Set, SetList, RemoveKey, Add, Delete> what;

    const Locator& at() const;
    // "move army #3", "set gold of hero", "delete army guards", "add object ".
    std::string label() const;
};

// The keys an edit may set or remove on an entry of the kind.
bool has_key(Kind kind, std::string_view key);

base::Result<std::string, std::string> apply_to_text(std::string_view text, const Edit& edit);

// The value under the key: an old value's decoration stays, a new key goes
// after the table's last key.
void put(toml_doc::edit::Table& table, std::string_view key, toml_doc::edit::Value value);
toml_doc::edit::Value cell_value(std::int64_t x, std::int64_t y);
// Multi-line: each element on its own line after four spaces with a comma,
// `]` at the start of a line. An empty list is [].
toml_doc::edit::Value array_value(std::vector<toml_doc::edit::Value> values, bool multi_line);

// The inserted text with the file's line endings: CRLF when the file has
// any, else LF.
std::string with_eol(std::string_view file, std::string_view inserted);

struct Spliced {
    std::string text;
    std::size_t point = 0;   // where the fragment went in the old text
    std::size_t offset = 0;  // where it stands in the new text
};
base::Result<Spliced, std::string> splice_table(std::string_view text, const SpanList& spans, const Locator& at,
                                                std::string_view fragment);

// The whole lines of [start, end), with one of two blank lines around them.
Range removed_lines(std::string_view text, std::size_t start, std::size_t end);
std::string remove_lines(std::string_view text, std::size_t start, std::size_t end);

// Whether a key holds a value of its own line: a table or an array of
// tables lies on other lines, and cutting its key's line would hand its keys
// to the table above.
bool holds_value(toml_doc::Key key);

// The line cut that removes a key: from its line's start to the line break
// after the later of the key's end and the value's end.
Range key_lines(std::string_view text, std::size_t key_start, std::size_t end);

}  // namespace studio::edit

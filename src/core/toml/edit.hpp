// The editable form of a document: tables holding their entries in file
// order, every header line and key/value line with the text around it, so a
// document changed in one place writes every other byte back as it was read
// (comments, blank lines, quoting, CRLF).
//
// Tables are written in the order of their positions (their place in the
// text); a table without one follows the table met before it in a walk of
// the tree, so members of an array of tables whose positions are cleared
// come out in array order. A table's keys stand under its header in their
// order of reading, new keys after them. An implicit table has no header
// while no key of its own is in it. Inline tables are values here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "core/toml/document.hpp"

namespace toml_doc::edit {

class Value {
public:
    // Out of line: the members hold pairs with Value itself, which clang
    // cannot complete while it checks an inline constructor.
    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    static Value string(std::string_view text);
    static Value integer(long long n);
    static Value boolean(bool b);
    // Written on one line: [a, b, c].
    static Value array(std::vector<Value> values);
    // Written { k = v, k2 = v2 }, or {} when empty.
    static Value inline_table(std::vector<std::pair<std::string, Value>> entries);
    // One value from its TOML text; none when the text is not exactly one value.
    static std::optional<Value> parse(std::string_view text);

    Kind kind = Kind::String;
    // A value as read, and every scalar: its text as written.
    std::string repr;
    // String: the text with its escapes resolved.
    std::string text;
    // Containers made here are written from these; a container as read is
    // written from `repr`.
    bool built = false;
    std::vector<Value> elements;
    std::vector<std::pair<std::string, Value>> entries;
    std::string trailing;  // built arrays: the text before `]`
    bool trailing_comma = false;
    // The text before and after the value: after `=` up to it and from it to
    // the line's end for a key's value, around it up to the comma or bracket
    // for an element. None: the default form.
    std::optional<std::string> before, after;

    // The value's own text, without its decoration (built containers write
    // their line breaks as `newline`).
    std::string written(std::string_view newline = "\n") const;
};

struct Table;

struct ArrayOfTables {
    std::vector<std::unique_ptr<Table>> members;
};

struct Item {
    std::variant<Value, std::unique_ptr<Table>, ArrayOfTables> what;

    Value* value() { return std::get_if<Value>(&what); }
    const Value* value() const { return std::get_if<Value>(&what); }
    Table* table() {
        auto* t = std::get_if<std::unique_ptr<Table>>(&what);
        return t ? t->get() : nullptr;
    }
    const Table* table() const {
        auto* t = std::get_if<std::unique_ptr<Table>>(&what);
        return t ? t->get() : nullptr;
    }
    ArrayOfTables* tables() { return std::get_if<ArrayOfTables>(&what); }
    const ArrayOfTables* tables() const { return std::get_if<ArrayOfTables>(&what); }
};

// A line as read: what stood before it (blank lines, comments, indentation),
// its header or key text (a key's up to the `=`), what follows a header on
// its line, and its line break ("" on a last line without one).
struct Line {
    std::string prefix, head, suffix, eol;
};

inline constexpr std::size_t NEW_LINE = ~std::size_t{0};

struct Entry {
    std::string name;
    Item item;
    // A key/value as read; none: written "key = value" on a line of its own.
    std::optional<Line> line;
    // Its place among the lines under its table's header.
    std::size_t order = NEW_LINE;
};

enum class Form : std::uint8_t { Root, Header, Member, Implicit, Dotted };

struct Table {
    Form form = Form::Header;
    std::optional<std::size_t> position;
    std::optional<Line> header;  // as read; none: written from the table's path
    std::vector<Entry> entries;

    Entry* find(std::string_view name);
    const Entry* find(std::string_view name) const;
    // Appends; pointers to entries may move, tables stay where they are.
    Entry& insert(std::string name, Item item);
    // Whether the table holds a value of its own or in a dotted table.
    bool has_values() const;
};

class Document {
public:
    Table root{Form::Root, 0, std::nullopt, {}};
    std::string trailer;  // comments and blank lines after the last line
    bool bom = false;
    std::string newline = "\n";  // "\r\n" when the text has any

    std::string write() const;
};

base::Result<Document, SyntaxError> parse(std::string_view text);

// A key as written in new text: bare when it is only ASCII letters, digits,
// `_` and `-`, else a quoted string.
std::string key_text(std::string_view name);
// A basic string: quote, backslash and control characters escaped; bytes
// that are not UTF-8 become U+FFFD.
std::string quoted(std::string_view text);

}  // namespace toml_doc::edit

// A TOML 1.1.0 document as read: a tree of values in which every key and
// every value knows its bytes in the text, plus the order of the text's
// lines, so the document writes back byte for byte and a later edit can
// change one piece and keep the rest (comments, blank lines, quoting, CRLF).
//
// Spans count bytes from 0, the end excluded. A scalar's span is its literal,
// an array's or inline table's runs from its opening bracket to its closing
// one, a table opened by a header is spanned by the header, the top-level
// table by the empty range at 0, and a table that only dotted keys or a
// deeper header made by the key part that made it. Numbers keep their
// literal (number.hpp converts them); keys of a table are iterated in
// ascending byte order. The tree is no deeper than MAX_DEPTH.
#pragma once

#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace toml_doc {

inline constexpr std::size_t MAX_TEXT = 4u << 20;  // bytes
inline constexpr std::uint32_t MAX_DEPTH = 128;    // header parts, dotted parts and brackets together

struct Span {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool operator==(const Span&) const = default;
};

// A text that is not TOML: one sentence, shown to the user as it stands,
// with the place of the offending text.
struct SyntaxError {
    std::string message;
    Span span;
    bool operator==(const SyntaxError&) const = default;
};

enum class Kind : std::uint8_t { String, Integer, Float, Boolean, DateTime, Array, Table };

enum class TimeKind : std::uint8_t { OffsetDateTime, LocalDateTime, LocalDate, LocalTime };

// How a table came to be.
enum class TableForm : std::uint8_t {
    Root,
    Header,    // [a]
    Member,    // one [[a]] of an array of tables
    Implicit,  // named on the way to a deeper header: [a.b] makes a
    Dotted,    // made by a dotted key: a.b = 1 makes a
    Inline,    // { ... }, sealed once closed
};

using Id = std::uint32_t;
inline constexpr Id NONE = ~Id{0};

class Document;
class Key;
namespace edit {
class Reader;
}

// A value of the tree: a light handle valid while its document lives.
class Value {
public:
    Value() = default;
    Value(const Document* doc, Id id) : doc_(doc), id_(id) {}

    Kind kind() const;
    Span span() const;
    // The value's own bytes as written (quotes, brackets and all).
    std::string_view raw() const;

    // String: the text with escapes resolved.
    std::string_view text() const;
    // Integer or Float: the literal as written; Boolean: its value.
    std::string_view literal() const { return raw(); }
    bool boolean() const;
    // DateTime: which kind; its text is raw().
    TimeKind time_kind() const;

    // Array and Table: the number of elements or keys.
    std::uint32_t size() const;
    // Array: the elements in order. Tables of an array of tables are its elements.
    class Elements;
    Elements elements() const;
    bool is_table_array() const;
    // Table: its keys in ascending byte order, one by name, how it was made.
    class Keys;
    Keys keys() const;
    Key find(std::string_view name) const;
    TableForm form() const;

    bool operator==(const Value& o) const { return doc_ == o.doc_ && id_ == o.id_; }
    Id id() const { return id_; }
    const Document* document() const { return doc_; }

private:
    const Document* doc_ = nullptr;
    Id id_ = NONE;
};

// One key of a table (one part of a dotted key or header, as written there).
class Key {
public:
    Key() = default;
    Key(const Document* doc, Id id) : doc_(doc), id_(id) {}

    explicit operator bool() const { return id_ != NONE; }
    // The key's text with quotes and escapes resolved.
    std::string_view name() const;
    Span span() const;
    std::string_view raw() const;
    Value value() const;
    Id id() const { return id_; }

private:
    const Document* doc_ = nullptr;
    Id id_ = NONE;
};

class Value::Elements {
public:
    class iterator {
    public:
        iterator(const Document* doc, Id id) : doc_(doc), id_(id) {}
        Value operator*() const { return {doc_, id_}; }
        iterator& operator++();
        bool operator==(const iterator& o) const { return id_ == o.id_; }

    private:
        const Document* doc_;
        Id id_;
    };
    Elements(const Document* doc, Id first) : doc_(doc), first_(first) {}
    iterator begin() const { return {doc_, first_}; }
    iterator end() const { return {doc_, NONE}; }

private:
    const Document* doc_;
    Id first_;
};

class Value::Keys {
public:
    Keys(const Document* doc, const Id* begin, const Id* end) : doc_(doc), begin_(begin), end_(end) {}
    class iterator {
    public:
        iterator(const Document* doc, const Id* at) : doc_(doc), at_(at) {}
        Key operator*() const { return {doc_, *at_}; }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }
        const Id* at() const { return at_; }

    private:
        const Document* doc_;
        const Id* at_;
    };
    iterator begin() const { return {doc_, begin_}; }
    iterator end() const { return {doc_, end_}; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

private:
    const Document* doc_;
    const Id* begin_;
    const Id* end_;
};

namespace detail {

// Where a value stands, which decides what ends the text after it.
enum class Place : std::uint8_t { Line, Entry, Element, Header };

struct Node {
    Kind kind = Kind::String;
    std::uint8_t form = 0;  // TableForm, TimeKind, or for arrays 1 when made of [[...]]
    Place place = Place::Line;
    std::uint8_t flags = 0;
    std::uint32_t start = 0, end = 0;
    std::uint32_t pre = 0;  // where the decoration before it starts
    Id next = NONE;         // the next element of its array
    // String: offset and length of the text (in the source, or an index into
    // the owned texts); Array: first element, count, last element; Table:
    // first key, count, sorted keys' offset, first entry of an inline table.
    std::uint32_t a = 0, b = 0, c = 0, d = NONE;
};

struct KeyNode {
    std::uint32_t start = 0, end = 0, pre = 0;
    std::uint32_t text = 0, length = 0;
    std::uint8_t flags = 0;
    Place place = Place::Line;
    Id value = NONE;    // the value or table the key names
    Id sibling = NONE;  // the table's next key (file order), for the key that made the entry
    Id part = NONE;     // the next part of the same dotted key
    Id entry = NONE;    // on an inline table entry's first part: the next entry
};

// A character a bare key may hold.
inline bool is_bare(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

inline constexpr std::uint8_t OWNED = 1;  // the text is in the owned texts, not in the source

enum class Line : std::uint8_t { KeyValue, Table, TableArray };

// One line of the top level: a key/value or a header, in text order.
struct Statement {
    Line line = Line::KeyValue;
    Id key = NONE;    // the first part of its key
    Id table = NONE;  // the header's table
};

}  // namespace detail

class Document {
public:
    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    ~Document();

    Value root() const { return {this, 0}; }
    const std::string& source() const { return text_; }

private:
    friend class Value;
    friend class Key;
    friend class Parser;
    friend class WriteBack;  // the tests' write-back (support/core/toml/write_back.hpp)
    friend class edit::Reader;
    friend base::Result<Document, SyntaxError> parse(std::string_view text);

    // Blocks of 256, 512, ... 16384 values, then 16384 each: a small text
    // costs little, a large one never copies its values while it grows.
    static constexpr Id FIRST = 256, BIG = 16384, GROWN = 32512;  // GROWN: the values of the growing blocks
    Document() = default;
    static void place(Id id, std::size_t& block, Id& at) {
        if (id < GROWN) {
            const Id j = id + FIRST;
            const unsigned k = static_cast<unsigned>(std::bit_width(j)) - 9;  // FIRST is 1 << 8
            block = k;
            at = j - (FIRST << k);
        } else {
            block = 7 + (id - GROWN) / BIG;
            at = (id - GROWN) % BIG;
        }
    }
    const detail::Node& node(Id id) const {
        std::size_t b;
        Id at;
        place(id, b, at);
        return blocks_[b][at];
    }
    detail::Node& node(Id id) {
        std::size_t b;
        Id at;
        place(id, b, at);
        return blocks_[b][at];
    }
    Id add_node();
    std::string_view piece(std::uint8_t flags, std::uint32_t text, std::uint32_t length) const;

    std::string text_;
    bool bom_ = false;
    // Values in blocks, so a large array never copies them while it grows.
    std::vector<std::unique_ptr<detail::Node[]>> blocks_;
    Id nodes_ = 0;
    std::vector<detail::KeyNode> keys_;
    std::deque<std::string> owned_;  // texts with escapes resolved
    std::vector<Id> order_;          // each table's keys in byte order
    std::vector<detail::Statement> lines_;
};

// Reads a whole text. A text longer than MAX_TEXT, nesting deeper than
// MAX_DEPTH, a key defined twice in one table and every other departure
// from TOML 1.1.0 is one syntax error.
base::Result<Document, SyntaxError> parse(std::string_view text);

// A key or a text as a message shows it: quote, backslash and control
// characters escaped (\n, \r, \t, other controls as \u{hex}), cut after 200
// characters with "…".
std::string echo(std::string_view text);

}  // namespace toml_doc

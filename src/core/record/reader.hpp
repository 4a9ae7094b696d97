// The pull reader that record codecs read from. Text is first cut into a flat
// list of tokens (reader.cpp), so a malformed text fails before any record is
// filled and each token knows its byte position. Codecs return false on
// failure after recording the error in the reader through one of the fail
// helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/record/error.hpp"

namespace record {

class Value;

enum class Kind : std::uint8_t {
    Null,
    Bool,
    Int,
    Uint,
    Float,
    String,
    BeginObject,
    Key,
    EndObject,
    BeginArray,
    EndArray,
    End,  // after the one top-level value
};

struct Token {
    Kind kind = Kind::End;
    std::uint32_t pos = 0;  // byte offset just past the token in the text
    union {
        bool b;
        std::int64_t i;   // Int: negative integers only
        std::uint64_t u;  // Uint: non-negative integers
        double f;
        struct {
            std::uint32_t at, len;  // String and Key: a slice of the arena
        } s;
        std::uint32_t close;  // BeginObject and BeginArray: the index of the matching end
    };
    Token() : u(0) {}
};

struct Tokens {
    std::vector<Token> list;  // ends with one End token
    std::string arena;        // texts of strings and keys
    std::string_view text;    // the source, for line and column; empty for a value tree
};

// Cuts text into tokens. Fails on malformed JSON, trailing characters,
// nesting deeper than MAX_DEPTH and texts of 4 GiB or more.
inline constexpr std::size_t MAX_DEPTH = 512;
bool tokenize(std::string_view text, Tokens& out, Error& error);
// The same through the JSON library's parser alone, which tokenize() falls
// back on for every fault; tests hold the two to the same tokens.
bool tokenize_with_library(std::string_view text, Tokens& out, Error& error);
// The tokens of a value tree, for reading a record from it.
void tokenize(const Value& value, Tokens& out);

class Reader {
public:
    explicit Reader(const Tokens& t) : tokens_(&t), cur_(t.list.data()) {}

    Kind peek() const { return cur_->kind; }
    const Token& next() const { return *cur_; }
    const Token& take() { return cur_->kind == Kind::End ? *cur_ : *cur_++; }
    std::string_view str(const Token& t) const { return {tokens_->arena.data() + t.s.at, t.s.len}; }

    // Skips one whole value (a scalar, or an array or object with its contents).
    void skip() {
        const Kind k = cur_->kind;
        if (k == Kind::BeginObject || k == Kind::BeginArray) cur_ = tokens_->list.data() + cur_->close + 1;
        else if (k != Kind::End) ++cur_;
    }

    // Failure helpers: record the error (the first one wins) and return false.
    bool fail(ErrorKind kind, std::string message, const Token& at);
    bool invalid_type(const Token& got, std::string_view expected);
    bool invalid_value(const Token& got, std::string_view expected);
    bool invalid_length(std::size_t count, std::string_view expected, const Token& at);
    // What a token holds, as error messages name it: "integer 256", "string \"x\"".
    std::string describe(const Token& t) const;

    // Called by a record's reader when a field failed: names the innermost record.
    void in_record(std::string_view name, std::string_view field) {
        if (error_.record.empty()) {
            error_.record = name;
            error_.field = field;
        }
    }
    const Error& error() const { return error_; }
    Error& error() { return error_; }

private:
    const Tokens* tokens_;
    const Token* cur_;
    Error error_;
    bool failed_ = false;
};

}  // namespace record

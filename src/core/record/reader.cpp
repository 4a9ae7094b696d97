// Tokenizing: the quick scanner first (scan.hpp); what it leaves goes through
// the JSON library's event (SAX) parser. Unlike the library's value tree, the
// events show every key, so duplicates are seen by the readers.
#include "core/record/reader.hpp"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/record/scan.hpp"
#include "core/record/value.hpp"

namespace record {

namespace {

// An input iterator that reports how far the parser has read, so each event
// gets a byte position.
struct CountingIter {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p = nullptr;
    const char** probe = nullptr;

    reference operator*() const { return *p; }
    CountingIter& operator++() {
        *probe = ++p;
        return *this;
    }
    CountingIter operator++(int) {
        CountingIter old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIter& o) const { return p == o.p; }
    bool operator!=(const CountingIter& o) const { return p != o.p; }
};

// The offset the parser has reached in a whole text.
struct TextAt {
    const char* begin;
    const char* const* probe;
    std::size_t operator()() const { return static_cast<std::size_t>(*probe - begin); }
};

class Sax {
public:
    Sax(Tokens& out, TextAt at) : out_(out), at_(at) {}

    bool null() { return push(Kind::Null); }
    bool boolean(bool v) {
        push(Kind::Bool);
        out_.list.back().b = v;
        return true;
    }
    bool number_integer(std::int64_t v) {
        if (v >= 0) return number_unsigned(static_cast<std::uint64_t>(v));
        push(Kind::Int);
        out_.list.back().i = v;
        return true;
    }
    bool number_unsigned(std::uint64_t v) {
        push(Kind::Uint);
        out_.list.back().u = v;
        return true;
    }
    bool number_float(double v, const std::string&) {
        // 1e999 would become infinity, which no writer can give back.
        if (!std::isfinite(v)) {
            message_ = "syntax error: number out of range";
            error_pos_ = at_();
            return false;
        }
        push(Kind::Float);
        out_.list.back().f = v;
        return true;
    }
    bool string(std::string& s) { return text(Kind::String, s); }
    bool key(std::string& s) { return text(Kind::Key, s); }
    bool binary(nlohmann::json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Kind::BeginObject); }
    bool end_object() { return close(Kind::EndObject); }
    bool start_array(std::size_t) { return open(Kind::BeginArray); }
    bool end_array() { return close(Kind::EndArray); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        // Keep the library's description, drop its tags and position (ours follows).
        std::string what = ex.what();
        if (auto b = what.find("] "); b != std::string::npos) what.erase(0, b + 2);
        if (what.rfind("parse error", 0) == 0)
            if (auto c = what.find(": "); c != std::string::npos) what.erase(0, c + 2);
        message_ = what.rfind("syntax error", 0) == 0 ? what : "syntax error: " + what;
        error_pos_ = position == 0 ? 0 : position - 1;
        return false;
    }

    std::string message_;
    std::size_t error_pos_ = 0;
    bool too_deep_ = false;

private:
    bool push(Kind k) {
        Token t;
        t.kind = k;
        t.pos = static_cast<std::uint32_t>(at_());
        out_.list.push_back(t);
        return true;
    }
    bool open(Kind k) {
        if (open_.size() + 1 > MAX_DEPTH) {
            too_deep_ = true;
            error_pos_ = at_();
            return false;
        }
        open_.push_back(static_cast<std::uint32_t>(out_.list.size()));
        return push(k);
    }
    bool close(Kind k) {
        out_.list[open_.back()].close = static_cast<std::uint32_t>(out_.list.size());
        open_.pop_back();
        return push(k);
    }
    bool text(Kind k, const std::string& s) {
        push(k);
        Token& t = out_.list.back();
        t.s.at = static_cast<std::uint32_t>(out_.arena.size());
        t.s.len = static_cast<std::uint32_t>(s.size());
        out_.arena += s;
        return true;
    }

    Tokens& out_;
    TextAt at_;
    std::vector<std::uint32_t> open_;  // the open containers' Begin tokens
};

void locate(Error& e, std::string_view text, std::size_t offset) {
    e.offset = offset;
    e.line = 1;
    e.column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++e.line;
            e.column = 1;
        } else {
            ++e.column;
        }
    }
}

void flatten(const Value& v, Tokens& out) {
    const auto here = [&] { return static_cast<std::uint32_t>(out.list.size()); };
    const std::uint32_t begin = here();
    Token t;
    switch (v.type()) {
        case Value::Type::Null: t.kind = Kind::Null; break;
        case Value::Type::Bool:
            t.kind = Kind::Bool;
            t.b = v.as_bool();
            break;
        case Value::Type::Int:
            t.kind = Kind::Int;
            t.i = v.as_i64();
            break;
        case Value::Type::Uint:
            t.kind = Kind::Uint;
            t.u = v.as_u64();
            break;
        case Value::Type::Float:
            t.kind = Kind::Float;
            t.f = v.as_f64();
            break;
        case Value::Type::String:
            t.kind = Kind::String;
            t.s.at = static_cast<std::uint32_t>(out.arena.size());
            t.s.len = static_cast<std::uint32_t>(v.as_string().size());
            out.arena += v.as_string();
            break;
        case Value::Type::Array:
            t.kind = Kind::BeginArray;
            out.list.push_back(t);
            for (const Value& e : v.as_array()) flatten(e, out);
            t.kind = Kind::EndArray;
            out.list[begin].close = here();
            break;
        case Value::Type::Object:
            t.kind = Kind::BeginObject;
            out.list.push_back(t);
            for (const auto& [k, e] : v.as_object()) {
                Token key;
                key.kind = Kind::Key;
                key.s.at = static_cast<std::uint32_t>(out.arena.size());
                key.s.len = static_cast<std::uint32_t>(k.size());
                out.arena += k;
                out.list.push_back(key);
                flatten(e, out);
            }
            t.kind = Kind::EndObject;
            out.list[begin].close = here();
            break;
    }
    out.list.push_back(t);
}

void start(Tokens& out, std::size_t expected) {
    out.list.clear();
    out.arena.clear();
    out.text = {};
    // Compact documents of short numbers give a token for every two or three
    // bytes; pages of the reserve that are never written cost nothing.
    out.list.reserve(expected / 2 + 4);
}

}  // namespace

bool tokenize_with_library(std::string_view text, Tokens& out, Error& error) {
    start(out, text.size());
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        error = Error{ErrorKind::Syntax, "text of 4 GiB or more", {}, {}, 0, 0, 0};
        return false;
    }
    const char* probe = text.data();
    CountingIter first{text.data(), &probe};
    CountingIter last{text.data() + text.size(), &probe};
    Sax sax(out, TextAt{text.data(), &probe});
    const bool ok = nlohmann::json::sax_parse(first, last, &sax, nlohmann::json::input_format_t::json, true, false);
    out.text = text;
    if (!ok) {
        error = Error{};
        error.kind = ErrorKind::Syntax;
        error.message = sax.too_deep_ ? "nesting deeper than " + std::to_string(MAX_DEPTH) : sax.message_;
        locate(error, out.text, sax.error_pos_);
        out.list.clear();
        return false;
    }
    Token end;
    end.kind = Kind::End;
    end.pos = static_cast<std::uint32_t>(out.text.size());
    out.list.push_back(end);
    return true;
}

bool tokenize(std::string_view text, Tokens& out, Error& error) {
    start(out, text.size());
    if (scan::whole(text, out)) return true;
    return tokenize_with_library(text, out, error);
}

void tokenize(const Value& value, Tokens& out) {
    start(out, 0);
    flatten(value, out);
    out.list.push_back(Token{});
}

bool Reader::fail(ErrorKind kind, std::string message, const Token& at) {
    if (failed_) return false;
    failed_ = true;
    error_.kind = kind;
    error_.message = std::move(message);
    if (!tokens_->text.empty()) locate(error_, tokens_->text, at.pos);
    return false;
}

bool Reader::invalid_type(const Token& got, std::string_view expected) {
    return fail(ErrorKind::InvalidType, "invalid type: " + describe(got) + ", expected " + std::string(expected), got);
}

bool Reader::invalid_value(const Token& got, std::string_view expected) {
    return fail(ErrorKind::InvalidValue, "invalid value: " + describe(got) + ", expected " + std::string(expected),
                got);
}

bool Reader::invalid_length(std::size_t count, std::string_view expected, const Token& at) {
    return fail(ErrorKind::InvalidLength,
                "invalid length " + std::to_string(count) + ", expected " + std::string(expected), at);
}

std::string Reader::describe(const Token& t) const {
    switch (t.kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return t.b ? "boolean true" : "boolean false";
        case Kind::Int: return "integer " + std::to_string(t.i);
        case Kind::Uint: return "integer " + std::to_string(t.u);
        case Kind::Float: {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, t.f);
            return "floating point " + std::string(buf, r.ptr);
        }
        case Kind::String: {
            std::string s(str(t).substr(0, 64));
            return "string \"" + s + "\"";
        }
        case Kind::BeginObject: return "an object";
        case Kind::BeginArray: return "an array";
        case Kind::Key: return "a key";
        case Kind::EndObject:
        case Kind::EndArray: return "the end of a container";
        case Kind::End: return "the end of the text";
    }
    return "a value";
}

}  // namespace record

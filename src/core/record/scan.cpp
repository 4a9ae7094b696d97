#include "core/record/scan.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/text/utf8.hpp"

namespace record::scan {

namespace {

// Bytes a string scan stops at: the quote, the backslash, control bytes and
// the first byte of every multi-byte sequence.
constexpr std::array<bool, 256> STOP = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = true;
    t['"'] = t['\\'] = true;
    for (int c = 0x80; c < 0x100; ++c) t[c] = true;
    return t;
}();

bool digit(char c) { return c >= '0' && c <= '9'; }
bool space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Each scan takes the place it starts at and gives the place after what it
// read, or null on a fault, so the place stays in a register.
class Scanner {
public:
    Scanner(Tokens& out, std::string_view text) : out_(out), buf_(text.data()), end_(buf_ + text.size()) {}

    // False on a fault, or a form left to the library.
    bool run();

private:
    std::uint32_t at(const char* q) const { return static_cast<std::uint32_t>(q - buf_); }
    void push(Kind k, const char* after) {
        Token t;
        t.kind = k;
        t.pos = at(after);
        out_.list.push_back(t);
    }
    // The end of the innermost container, at its closing byte; its Begin
    // token learns where it is.
    const char* close(const char* p, Kind k) {
        out_.list[open_.back()].close = static_cast<std::uint32_t>(out_.list.size());
        open_.pop_back();
        push(k, ++p);
        return p;
    }
    const char* spaces(const char* p) const {
        while (p != end_ && space(*p)) ++p;
        return p;
    }
    const char* string(const char* p, Kind k);
    const char* literal(const char* p, std::string_view word, Kind k);
    const char* number(const char* p);
    const char* scalar(const char* p);
    // A key and its colon, at the key's first byte.
    const char* key(const char* p);

    Tokens& out_;
    const char* const buf_;
    const char* const end_;
    std::vector<std::uint32_t> open_;  // the open containers' Begin tokens
};

const char* Scanner::string(const char* p, Kind k) {
    const std::size_t mark = out_.arena.size();
    const char* q = p + 1;
    const char* run = q;  // plain bytes not yet copied
    for (;;) {
        while (q != end_ && !STOP[static_cast<unsigned char>(*q)]) ++q;
        if (q == end_) return nullptr;
        const unsigned char c = static_cast<unsigned char>(*q);
        if (c == '"') break;
        if (c == '\\') {
            out_.arena.append(run, q);
            if (end_ - q < 2) return nullptr;
            char plain = 0;
            switch (q[1]) {
                case '"': plain = '"'; break;
                case '\\': plain = '\\'; break;
                case '/': plain = '/'; break;
                case 'b': plain = '\b'; break;
                case 'f': plain = '\f'; break;
                case 'n': plain = '\n'; break;
                case 'r': plain = '\r'; break;
                case 't': plain = '\t'; break;
                case 'u': {
                    if (end_ - q < 6) return nullptr;
                    unsigned cp = 0;
                    const auto hex = std::from_chars(q + 2, q + 6, cp, 16);
                    if (hex.ec != std::errc{} || hex.ptr != q + 6) return nullptr;
                    if (cp >= 0xD800 && cp <= 0xDFFF) return nullptr;  // pairs are the library's
                    text::append_utf8(out_.arena, cp);
                    q += 6;
                    run = q;
                    continue;
                }
                default: return nullptr;
            }
            out_.arena += plain;
            q += 2;
            run = q;
            continue;
        }
        if (c < 0x20) return nullptr;
        const std::size_t n = text::utf8_size(std::string_view(q, static_cast<std::size_t>(end_ - q)), 0);
        if (n == 0) return nullptr;
        q += n;
    }
    out_.arena.append(run, q);
    ++q;
    Token t;
    t.kind = k;
    t.pos = at(q);
    t.s.at = static_cast<std::uint32_t>(mark);
    t.s.len = static_cast<std::uint32_t>(out_.arena.size() - mark);
    out_.list.push_back(t);
    return q;
}

const char* Scanner::literal(const char* p, std::string_view word, Kind k) {
    if (static_cast<std::size_t>(end_ - p) < word.size()) return nullptr;
    if (std::memcmp(p, word.data(), word.size()) != 0) return nullptr;
    p += word.size();
    push(k, p);
    if (k == Kind::Bool) out_.list.back().b = word[0] == 't';
    return p;
}

const char* Scanner::number(const char* p) {
    const char* q = p;
    const bool negative = *q == '-';
    bool integral = true;
    if (negative) ++q;
    if (q == end_) return nullptr;
    // The integer part's value on the way, for the common short integer.
    std::uint64_t magnitude = 0;
    const char* digits = q;
    if (*q == '0') {
        ++q;
    } else if (digit(*q)) {
        while (q != end_ && digit(*q)) magnitude = magnitude * 10 + static_cast<std::uint64_t>(*q++ - '0');
    } else {
        return nullptr;
    }
    const bool short_integer = q - digits <= 19;
    if (q != end_ && *q == '.') {
        integral = false;
        ++q;
        if (q == end_ || !digit(*q)) return nullptr;
        while (q != end_ && digit(*q)) ++q;
    }
    if (q != end_ && (*q == 'e' || *q == 'E')) {
        integral = false;
        ++q;
        if (q != end_ && (*q == '+' || *q == '-')) ++q;
        if (q == end_ || !digit(*q)) return nullptr;
        while (q != end_ && digit(*q)) ++q;
    }
    Token t;
    // The library has read one byte past the number, when there is one.
    t.pos = at(q) + (q != end_ ? 1 : 0);
    bool done = false;
    if (integral && short_integer && (!negative || magnitude <= std::uint64_t{1} << 63)) {
        // "-0" reads as the integer 0, which the events give unsigned.
        if (negative && magnitude != 0) {
            t.kind = Kind::Int;
            t.i = static_cast<std::int64_t>(~magnitude + 1);
        } else {
            t.kind = Kind::Uint;
            t.u = magnitude;
        }
        done = true;
    } else if (integral && !negative) {
        std::uint64_t v = 0;
        if (std::from_chars(p, q, v).ec == std::errc{}) {
            t.kind = Kind::Uint;
            t.u = v;
            done = true;
        }
    }
    if (!done) {
        // Integers too large for 64 bits read as floating point, as in the library.
        double d = 0;
        const auto r = std::from_chars(p, q, d);
        if (r.ec != std::errc{} || r.ptr != q || !std::isfinite(d)) return nullptr;
        t.kind = Kind::Float;
        t.f = d;
    }
    out_.list.push_back(t);
    return q;
}

const char* Scanner::scalar(const char* p) {
    switch (*p) {
        case '"': return string(p, Kind::String);
        case 't': return literal(p, "true", Kind::Bool);
        case 'f': return literal(p, "false", Kind::Bool);
        case 'n': return literal(p, "null", Kind::Null);
        default: return *p == '-' || digit(*p) ? number(p) : nullptr;
    }
}

const char* Scanner::key(const char* p) {
    if (*p != '"' || !(p = string(p, Kind::Key))) return nullptr;
    p = spaces(p);
    if (p == end_ || *p != ':') return nullptr;
    return p + 1;
}

bool Scanner::run() {
    const char* p = buf_;
    for (;;) {
        // A value.
        if ((p = spaces(p)) == end_) return false;
        const char c = *p;
        if (c == '[' || c == '{') {
            if (open_.size() + 1 > MAX_DEPTH) return false;
            open_.push_back(static_cast<std::uint32_t>(out_.list.size()));
            push(c == '[' ? Kind::BeginArray : Kind::BeginObject, ++p);
            if ((p = spaces(p)) == end_) return false;
            if (*p != (c == '[' ? ']' : '}')) {
                if (c == '{' && !(p = key(p))) return false;
                continue;
            }
            p = close(p, c == '[' ? Kind::EndArray : Kind::EndObject);
        } else if (!(p = scalar(p))) {
            return false;
        }
        // After a value: the next one, or the ends of containers.
        for (;;) {
            p = spaces(p);
            if (open_.empty()) {
                if (p != end_) return false;  // text after the one value
                push(Kind::End, p);
                return true;
            }
            if (p == end_) return false;
            const bool array = out_.list[open_.back()].kind == Kind::BeginArray;
            if (*p == ',') {
                ++p;
                if (!array && ((p = spaces(p)) == end_ || !(p = key(p)))) return false;
                break;
            }
            if (*p != (array ? ']' : '}')) return false;
            p = close(p, array ? Kind::EndArray : Kind::EndObject);
        }
    }
}

}  // namespace

bool whole(std::string_view text, Tokens& out) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return false;
    Scanner s(out, text);
    if (!s.run()) return false;
    out.text = text;
    return true;
}

}  // namespace record::scan

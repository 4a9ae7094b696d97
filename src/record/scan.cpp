#include "record/scan.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "text/utf8.hpp"

namespace record::scan {

namespace {

enum class R : std::uint8_t {
    Ok,
    More,  // the bytes ran out inside a token: read on and scan it again
    Fail,  // a fault, or a form left to the library
};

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

class Scanner {
public:
    Scanner(Tokens& out, Pieces* source) : out_(out), source_(source), eof_(source == nullptr) {}

    void begin(std::string_view text) {
        buf_ = p_ = text.data();
        end_ = p_ + text.size();
    }
    bool run();
    std::size_t total() const { return base_ + static_cast<std::size_t>(end_ - buf_); }

private:
    std::uint32_t at(const char* q) const { return static_cast<std::uint32_t>(base_ + static_cast<std::size_t>(q - buf_)); }
    void push(Kind k, const char* after) {
        Token t;
        t.kind = k;
        t.pos = at(after);
        out_.list.push_back(t);
    }
    // The end of the container opened at token `begin`, which learns where it is.
    void close(std::uint32_t begin, Kind k, const char* after) {
        out_.list[begin].close = static_cast<std::uint32_t>(out_.list.size());
        push(k, after);
    }
    // Keeps the bytes from p_ on and appends the next piece.
    void refill();
    template <class F>
    R retry(F scan) {
        for (;;) {
            const R r = scan();
            if (r != R::More) return r;
            refill();
        }
    }
    R spaces() {
        while (p_ != end_ && space(*p_)) ++p_;
        return p_ == end_ && !eof_ ? R::More : R::Ok;
    }
    // What a token scan gives when the bytes end inside the token.
    R cut() const { return eof_ ? R::Fail : R::More; }
    R string(Kind k);
    // A key and its colon, p_ at the key's quote.
    bool key();
    R literal(std::string_view word, Kind k);
    R number();
    R scalar();

    Tokens& out_;
    Pieces* source_;
    bool eof_;
    const char* buf_ = nullptr;  // the bytes at hand: a piece, or carry_
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    std::size_t base_ = 0;  // offset of buf_ in the whole text
    std::string carry_;     // a token cut by a piece's end, with the next piece
    std::vector<std::uint32_t> open_;  // the open containers' Begin tokens
};

void Scanner::refill() {
    const std::size_t used = static_cast<std::size_t>(p_ - buf_);
    const bool in_carry = !carry_.empty() && buf_ == carry_.data();
    if (in_carry) carry_.erase(0, used);
    else carry_.assign(p_, end_);
    base_ += used;
    const std::string_view piece = source_->next();
    if (piece.empty()) eof_ = true;
    if (carry_.empty() && !piece.empty()) {
        // Nothing cut: read the piece where it is.
        buf_ = p_ = piece.data();
        end_ = p_ + piece.size();
        return;
    }
    carry_.append(piece);
    buf_ = p_ = carry_.data();
    end_ = p_ + carry_.size();
}

R Scanner::string(Kind k) {
    const std::size_t mark = out_.arena.size();
    const char* q = p_ + 1;
    const char* run = q;  // plain bytes not yet copied
    for (;;) {
        while (q != end_ && !STOP[static_cast<unsigned char>(*q)]) ++q;
        if (q == end_) {
            out_.arena.resize(mark);
            return cut();
        }
        const unsigned char c = static_cast<unsigned char>(*q);
        if (c == '"') break;
        if (c == '\\') {
            out_.arena.append(run, q);
            if (end_ - q < 2) {
                out_.arena.resize(mark);
                return cut();
            }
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
                    if (end_ - q < 6) {
                        out_.arena.resize(mark);
                        return cut();
                    }
                    unsigned cp = 0;
                    const auto hex = std::from_chars(q + 2, q + 6, cp, 16);
                    if (hex.ec != std::errc{} || hex.ptr != q + 6) return R::Fail;
                    if (cp >= 0xD800 && cp <= 0xDFFF) return R::Fail;  // pairs are the library's
                    text::append_utf8(out_.arena, cp);
                    q += 6;
                    run = q;
                    continue;
                }
                default: return R::Fail;
            }
            out_.arena += plain;
            q += 2;
            run = q;
            continue;
        }
        if (c < 0x20) return R::Fail;
        const std::size_t n = text::utf8_size(std::string_view(q, static_cast<std::size_t>(end_ - q)), 0);
        if (n == 0) {
            // A sequence cut by the piece's end is read again with the next piece.
            if (end_ - q < 4 && !eof_) {
                out_.arena.resize(mark);
                return R::More;
            }
            return R::Fail;
        }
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
    p_ = q;
    return R::Ok;
}

R Scanner::literal(std::string_view word, Kind k) {
    if (static_cast<std::size_t>(end_ - p_) < word.size()) return cut();
    if (std::memcmp(p_, word.data(), word.size()) != 0) return R::Fail;
    p_ += word.size();
    push(k, p_);
    if (k == Kind::Bool) out_.list.back().b = word[0] == 't';
    return R::Ok;
}

R Scanner::number() {
    const char* q = p_;
    const bool negative = *q == '-';
    bool integral = true;
    if (negative) ++q;
    if (q == end_) return cut();
    // The integer part's value on the way, for the common short integer.
    std::uint64_t magnitude = 0;
    const char* digits = q;
    if (*q == '0') {
        ++q;
    } else if (digit(*q)) {
        while (q != end_ && digit(*q)) magnitude = magnitude * 10 + static_cast<std::uint64_t>(*q++ - '0');
    } else {
        return R::Fail;
    }
    const bool short_integer = q - digits <= 19;
    if (q == end_ && !eof_) return R::More;
    if (q != end_ && *q == '.') {
        integral = false;
        ++q;
        if (q == end_) return cut();
        if (!digit(*q)) return R::Fail;
        while (q != end_ && digit(*q)) ++q;
        if (q == end_ && !eof_) return R::More;
    }
    if (q != end_ && (*q == 'e' || *q == 'E')) {
        integral = false;
        ++q;
        if (q == end_) return cut();
        if (*q == '+' || *q == '-') {
            ++q;
            if (q == end_) return cut();
        }
        if (!digit(*q)) return R::Fail;
        while (q != end_ && digit(*q)) ++q;
        if (q == end_ && !eof_) return R::More;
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
        if (std::from_chars(p_, q, v).ec == std::errc{}) {
            t.kind = Kind::Uint;
            t.u = v;
            done = true;
        }
    }
    if (!done) {
        // Integers too large for 64 bits read as floating point, as in the library.
        double d = 0;
        const auto r = std::from_chars(p_, q, d);
        if (r.ec != std::errc{} || r.ptr != q || !std::isfinite(d)) return R::Fail;
        t.kind = Kind::Float;
        t.f = d;
    }
    out_.list.push_back(t);
    p_ = q;
    return R::Ok;
}

R Scanner::scalar() {
    switch (*p_) {
        case '"': return string(Kind::String);
        case 't': return literal("true", Kind::Bool);
        case 'f': return literal("false", Kind::Bool);
        case 'n': return literal("null", Kind::Null);
        default: return *p_ == '-' || digit(*p_) ? number() : R::Fail;
    }
}

bool Scanner::key() {
    if (p_ == end_ || *p_ != '"' || retry([&] { return string(Kind::Key); }) != R::Ok) return false;
    if (retry([&] { return spaces(); }) != R::Ok || p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
}

bool Scanner::run() {
    auto ws = [&] { return retry([&] { return spaces(); }) == R::Ok && p_ != end_; };
    for (;;) {
        // A value.
        if (!ws()) return false;
        const char c = *p_;
        if (c == '[' || c == '{') {
            if (open_.size() + 1 > MAX_DEPTH) return false;
            ++p_;
            const auto begin = static_cast<std::uint32_t>(out_.list.size());
            push(c == '[' ? Kind::BeginArray : Kind::BeginObject, p_);
            if (!ws()) return false;
            if (*p_ == (c == '[' ? ']' : '}')) {
                ++p_;
                close(begin, c == '[' ? Kind::EndArray : Kind::EndObject, p_);
            } else {
                if (c == '{' && !key()) return false;
                open_.push_back(begin);
                continue;
            }
        } else if (retry([&] { return scalar(); }) != R::Ok) {
            return false;
        }
        // After a value: the next one, or the ends of containers.
        for (;;) {
            if (open_.empty()) {
                if (retry([&] { return spaces(); }) != R::Ok || p_ != end_) return false;
                Token end;
                end.kind = Kind::End;
                end.pos = at(p_);
                out_.list.push_back(end);
                return true;
            }
            if (!ws()) return false;
            const bool array = out_.list[open_.back()].kind == Kind::BeginArray;
            if (*p_ == ',') {
                ++p_;
                if (!array && (!ws() || !key())) return false;
                break;
            }
            if (*p_ != (array ? ']' : '}')) return false;
            ++p_;
            close(open_.back(), array ? Kind::EndArray : Kind::EndObject, p_);
            open_.pop_back();
        }
    }
}

}  // namespace

bool whole(std::string_view text, Tokens& out) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return false;
    Scanner s(out, nullptr);
    s.begin(text);
    if (!s.run()) return false;
    out.text = text;
    return true;
}

bool pieces(Pieces& source, Tokens& out) {
    Scanner s(out, &source);
    if (!s.run()) return false;
    const std::string_view text = source.whole();
    if (text.size() != s.total() || text.size() >= std::numeric_limits<std::uint32_t>::max()) return false;
    out.text = text;
    return true;
}

}  // namespace record::scan

// Tokenizing text with the scanner and through the JSON library alone, and
// telling where two results part, for the scanner's test and fuzz target.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/record/reader.hpp"

namespace morvek_test {

struct Tokenized {
    bool ok = false;
    record::Tokens tokens;
    record::Error error;
};

inline Tokenized tokenized(std::string_view text) {
    Tokenized t;
    t.ok = record::tokenize(text, t.tokens, t.error);
    return t;
}
inline Tokenized by_library(std::string_view text) {
    Tokenized t;
    t.ok = record::tokenize_with_library(text, t.tokens, t.error);
    return t;
}

// Empty when every container's Begin token names its own end, walked by depth.
inline std::string unlinked(const record::Tokens& t) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < t.list.size(); ++i) {
        const record::Kind k = t.list[i].kind;
        if (k == record::Kind::BeginObject || k == record::Kind::BeginArray) open.push_back(i);
        if (k != record::Kind::EndObject && k != record::Kind::EndArray) continue;
        if (open.empty()) return "token " + std::to_string(i) + ": an end without a begin";
        if (t.list[open.back()].close != i)
            return "token " + std::to_string(open.back()) + ": closes at " + std::to_string(t.list[open.back()].close) +
                   ", not " + std::to_string(i);
        open.pop_back();
    }
    return open.empty() ? "" : "an unclosed container";
}

// Empty when the two agree, else the first difference.
inline std::string difference(const Tokenized& a, const Tokenized& b) {
    if (a.ok != b.ok) return std::string("ok ") + (a.ok ? "true" : "false") + " against " + (b.ok ? "true" : "false");
    if (!a.ok) return a.error == b.error ? "" : "error \"" + a.error.text() + "\" against \"" + b.error.text() + "\"";
    if (a.tokens.text != b.tokens.text) return "text";
    for (const Tokenized* t : {&a, &b})
        if (auto why = unlinked(t->tokens); !why.empty()) return why;
    const auto& x = a.tokens.list;
    const auto& y = b.tokens.list;
    if (x.size() != y.size()) return "count " + std::to_string(x.size()) + " against " + std::to_string(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::string at = "token " + std::to_string(i) + ": ";
        if (x[i].kind != y[i].kind) return at + "kind";
        if (x[i].pos != y[i].pos)
            return at + "pos " + std::to_string(x[i].pos) + " against " + std::to_string(y[i].pos);
        if (x[i].kind == record::Kind::String || x[i].kind == record::Kind::Key) {
            const std::string_view sx(a.tokens.arena.data() + x[i].s.at, x[i].s.len);
            const std::string_view sy(b.tokens.arena.data() + y[i].s.at, y[i].s.len);
            if (sx != sy) return at + "text \"" + std::string(sx) + "\" against \"" + std::string(sy) + "\"";
        } else if (x[i].kind == record::Kind::Bool) {
            if (x[i].b != y[i].b) return at + "boolean";
        } else if (std::memcmp(&x[i].u, &y[i].u, sizeof x[i].u) != 0) {
            return at + "value";
        }
    }
    return "";
}

}  // namespace morvek_test

#include "packages/pack/read/read.hpp"

namespace pack::read {

using toml_doc::Kind;
using toml_doc::Value;

Error syntax(const toml_doc::SyntaxError& e) { return {e.message, e.span}; }

namespace detail {

namespace {

std::string integer_text(const toml_doc::Integer& n) {
    std::string out = "integer `" + toml_doc::decimal(n) + "`";
    if (n.width == toml_doc::Integer::Width::I128) out += " as i128";
    else if (n.width == toml_doc::Integer::Width::U128) out += " as u128";
    return out;
}

}  // namespace

// Numbers convert before anything looks at what was expected.
bool convertible(Ctx& c, Value v) {
    if (v.kind() == Kind::Integer && !toml_doc::to_integer(v.literal()))
        return c.fail("integer number overflowed", v.span());
    if (v.kind() == Kind::Float && !toml_doc::to_float(v.literal()))
        return c.fail("floating-point number overflowed", v.span());
    return true;
}

bool found(Ctx& c, Value v, std::string& out) {
    if (!convertible(c, v)) return false;
    switch (v.kind()) {
        case Kind::String: out = "string \"" + toml_doc::echo(v.text()) + "\""; break;
        case Kind::Integer: out = integer_text(*toml_doc::to_integer(v.literal())); break;
        case Kind::Float:
            out = "floating point `" + toml_doc::float_text(*toml_doc::to_float(v.literal())) + "`";
            break;
        case Kind::Boolean: out = v.boolean() ? "boolean `true`" : "boolean `false`"; break;
        case Kind::DateTime:
        case Kind::Table: out = "map"; break;
        case Kind::Array: out = "sequence"; break;
    }
    return true;
}

bool invalid_type(Ctx& c, Value v, std::string_view expected) {
    std::string what;
    if (!found(c, v, what)) return false;
    return c.fail("invalid type: " + what + ", expected " + std::string(expected), v.span());
}

std::string key_list(const std::vector<std::string_view>& names) {
    auto quoted = [](std::string_view n) { return "`" + std::string(n) + "`"; };
    if (names.size() == 1) return quoted(names[0]);
    if (names.size() == 2) return quoted(names[0]) + " or " + quoted(names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += quoted(names[i]);
    }
    return out;
}

bool read_string(Ctx& c, Value v, std::string& out) {
    if (v.kind() != Kind::String) return invalid_type(c, v, "a string");
    out.assign(v.text());
    return true;
}

bool read_bool(Ctx& c, Value v, bool& out) {
    if (v.kind() != Kind::Boolean) return invalid_type(c, v, "a boolean");
    out = v.boolean();
    return true;
}

bool read_integer(Ctx& c, Value v, __int128 lo, __int128 hi, const char* type, __int128& out) {
    if (v.kind() != Kind::Integer) return invalid_type(c, v, type);
    // Converted once: the literal is the slow part of a number.
    const auto parsed = toml_doc::to_integer(v.literal());
    if (!parsed) return c.fail("integer number overflowed", v.span());
    const toml_doc::Integer n = *parsed;
    using W = toml_doc::Integer::Width;
    if (n.width == W::I128 || n.width == W::U128)
        return c.fail("invalid type: " + integer_text(n) + ", expected " + type, v.span());
    const __int128 x = n.negative ? -static_cast<__int128>(n.magnitude) : static_cast<__int128>(n.magnitude);
    if (x < lo || x > hi) return c.fail("invalid value: " + integer_text(n) + ", expected " + type, v.span());
    out = x;
    return true;
}

// Walks no deeper than the document, which the reader bounds at MAX_DEPTH.
bool plain(Ctx& c, Value v, Plain& out) {
    if (!convertible(c, v)) return false;
    switch (v.kind()) {
        case Kind::String: out.value = std::string(v.text()); return true;
        case Kind::Integer: out.value = *toml_doc::to_integer(v.literal()); return true;
        case Kind::Float: out.value = *toml_doc::to_float(v.literal()); return true;
        case Kind::Boolean: out.value = v.boolean(); return true;
        case Kind::DateTime: out.value = DateTime{v.time_kind(), std::string(v.raw())}; return true;
        case Kind::Array: {
            PlainArray list;
            list.reserve(v.size());
            for (Value e : v.elements()) {
                list.emplace_back();
                if (!plain(c, e, list.back())) return false;
            }
            out.value = std::move(list);
            return true;
        }
        case Kind::Table: {
            FreeTable t;
            if (!read_free(c, v, t)) return false;
            out.value = std::move(t);
            return true;
        }
    }
    return false;
}

bool read_free(Ctx& c, Value v, FreeTable& out) {
    if (!convertible(c, v)) return false;
    out.clear();
    // A date-time reaches readers of tables as a table of its one private key.
    if (v.kind() == Kind::DateTime) {
        out["$__toml_private_datetime"].value = std::string(v.raw());
        return true;
    }
    if (v.kind() != Kind::Table) return invalid_type(c, v, "a map");
    auto hint = out.end();
    for (toml_doc::Key k : v.keys()) {
        hint = out.emplace_hint(out.end(), std::string(k.name()), Plain{});
        if (!plain(c, k.value(), hint->second)) return false;
    }
    return true;
}

}  // namespace detail

}  // namespace pack::read

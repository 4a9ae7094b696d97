#include "core/record/codec.hpp"

#include <charconv>

namespace record::detail {

bool read_value(Reader& r, Value& out) {
    const Token& t = r.take();
    switch (t.kind) {
        case Kind::Null: out = Value(); return true;
        case Kind::Bool: out = Value(t.b); return true;
        case Kind::Int: out = Value(t.i); return true;
        case Kind::Uint: out = Value(t.u); return true;
        case Kind::Float: out = Value(t.f); return true;
        case Kind::String: out = Value(r.str(t)); return true;
        case Kind::BeginArray: {
            Array a;
            while (r.peek() != Kind::EndArray) {
                if (!read_value(r, a.emplace_back())) return false;
            }
            r.take();
            out = Value(std::move(a));
            return true;
        }
        case Kind::BeginObject: {
            Object o;
            while (r.peek() == Kind::Key) {
                const Token& kt = r.take();
                auto [it, fresh] = o.try_emplace(std::string(r.str(kt)));
                if (!fresh) return duplicate(r, r.str(kt), kt);
                if (!read_value(r, it->second)) return false;
            }
            r.take();
            out = Value(std::move(o));
            return true;
        }
        default: return r.invalid_type(t, "a value");
    }
}

void write_value(Writer& w, const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: w.null(); break;
        case Value::Type::Bool: w.boolean(v.as_bool()); break;
        case Value::Type::Int: w.integer(v.as_i64()); break;
        case Value::Type::Uint: w.unsigned_integer(v.as_u64()); break;
        case Value::Type::Float: w.f64(v.as_f64()); break;
        case Value::Type::String: w.string(v.as_string()); break;
        case Value::Type::Array:
            w.begin_array();
            for (const Value& e : v.as_array()) write_value(w, e);
            w.end_array();
            break;
        case Value::Type::Object:
            w.begin_object();
            for (const auto& [k, e] : v.as_object()) {
                w.key(k);
                write_value(w, e);
            }
            w.end_object();
            break;
    }
}

std::string tuple_name(std::size_t n) { return "a tuple of size " + std::to_string(n); }

bool fixed_end(Reader& r, std::size_t n) {
    if (r.peek() == Kind::EndArray) {
        r.take();
        return true;
    }
    std::size_t count = n;
    while (r.peek() != Kind::EndArray && r.peek() != Kind::End) {
        r.skip();
        ++count;
    }
    return r.invalid_length(count, tuple_name(n), r.next());
}

bool duplicate(Reader& r, std::string_view key, const Token& at) {
    return r.fail(ErrorKind::DuplicateField, "duplicate field \"" + std::string(key) + "\"", at);
}

namespace {
bool bad_int(Reader& r, const Token& at) {
    return r.fail(ErrorKind::InvalidValue,
                  "invalid value: \"" + std::string(r.str(at).substr(0, 64)) + "\", expected a decimal integer", at);
}
}  // namespace

bool uint_text(Reader& r, const Token& at, std::uint64_t& out) {
    std::string_view s = r.str(at);
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || s.empty()) return bad_int(r, at);
    // The written form only: no "+", no leading zeros.
    if (s[0] == '0' && s.size() > 1) return bad_int(r, at);
    return true;
}

std::string_view uint_chars(char (&buf)[24], std::uint64_t v) {
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return {buf, static_cast<std::size_t>(res.ptr - buf)};
}

}  // namespace record::detail

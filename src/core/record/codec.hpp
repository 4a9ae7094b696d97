// Codecs: how one C++ type reads from a Reader and writes to a Writer.
// Codec<T> exists for bool, every integer width (range-checked, no floats),
// float and double (f32 and f64 forms; null reads as the value already
// there, which is the record's default), std::string, std::optional,
// std::vector, std::set, std::array, C arrays, std::pair, std::tuple,
// std::map keyed by text or by integers (decimal keys), and record::Value.
// Records, enums and variants get theirs from their declaration (describe.hpp).
// A hand-written codec is a struct with
//     static void write(Writer&, const T&);
//     static bool read(Reader&, T&);   // false after a Reader fail helper
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/record/reader.hpp"
#include "core/record/value.hpp"
#include "core/record/writer.hpp"

namespace record {

template <class T>
struct Of {};

// Primary template: types declared with record::fields, enum_names or
// variant_names (describe.hpp).
template <class T, class = void>
struct Codec;

namespace detail {

template <class T>
constexpr const char* int_name() {
    constexpr bool s = std::is_signed_v<T>;
    switch (sizeof(T)) {
        case 1: return s ? "i8" : "u8";
        case 2: return s ? "i16" : "u16";
        case 4: return s ? "i32" : "u32";
        default: return s ? "i64" : "u64";
    }
}

bool read_value(Reader& r, Value& out);
void write_value(Writer& w, const Value& v);
bool fixed_end(Reader& r, std::size_t n);  // after n elements: the array must end
bool duplicate(Reader& r, std::string_view key, const Token& at);
// A decimal unsigned integer in a key token, in its written form only.
bool uint_text(Reader& r, const Token& at, std::uint64_t& out);
std::string_view uint_chars(char (&buf)[24], std::uint64_t v);

template <class T>
bool parse_int(Reader& r, const Token& at, T& out) {
    std::uint64_t v;
    if (!uint_text(r, at, v)) return false;
    if (v > std::numeric_limits<T>::max()) return r.invalid_value(at, int_name<T>());
    out = static_cast<T>(v);
    return true;
}
std::string tuple_name(std::size_t n);

inline bool open(Reader& r, Kind k, const char* expected) {
    if (r.peek() == k) {
        r.take();
        return true;
    }
    return r.invalid_type(r.take(), expected);
}

template <class T>
void write_key(Writer& w, const T& k) {
    if constexpr (std::is_same_v<T, std::string>) {
        w.key(k);
    } else {
        char buf[24];
        w.key(uint_chars(buf, k));
    }
}

template <class T, std::size_t N>
bool read_fixed(Reader& r, T* items) {
    if (!open(r, Kind::BeginArray, "an array")) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (r.peek() == Kind::EndArray) return r.invalid_length(i, tuple_name(N), r.next());
        if (!Codec<T>::read(r, items[i])) return false;
    }
    return fixed_end(r, N);
}

template <class T, std::size_t N>
void write_fixed(Writer& w, const T* items) {
    w.begin_array();
    for (std::size_t i = 0; i < N; ++i) Codec<T>::write(w, items[i]);
    w.end_array();
}

}  // namespace detail

template <>
struct Codec<bool> {
    static void write(Writer& w, bool v) { w.boolean(v); }
    static bool read(Reader& r, bool& out) {
        const Token& t = r.take();
        if (t.kind != Kind::Bool) return r.invalid_type(t, "a boolean");
        out = t.b;
        return true;
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void write(Writer& w, T v) {
        if constexpr (std::is_signed_v<T>) w.integer(v);
        else w.unsigned_integer(v);
    }
    static bool read(Reader& r, T& out) {
        const Token& t = r.take();
        if (t.kind == Kind::Uint) {
            if (t.u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return r.invalid_value(t, detail::int_name<T>());
            out = static_cast<T>(t.u);
            return true;
        }
        if (t.kind == Kind::Int) {
            if constexpr (std::is_signed_v<T>) {
                if (t.i >= static_cast<std::int64_t>(std::numeric_limits<T>::min())) {
                    out = static_cast<T>(t.i);
                    return true;
                }
            }
            return r.invalid_value(t, detail::int_name<T>());
        }
        return r.invalid_type(t, detail::int_name<T>());
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static_assert(sizeof(T) <= sizeof(double), "long double has no JSON form");
    static void write(Writer& w, T v) {
        if constexpr (sizeof(T) == sizeof(float)) w.f32(v);
        else w.f64(v);
    }
    static bool read(Reader& r, T& out) {
        const Token& t = r.take();
        constexpr const char* name = sizeof(T) == sizeof(float) ? "f32" : "f64";
        switch (t.kind) {
            case Kind::Null: return true;  // what a non-finite value was written as
            case Kind::Int: out = static_cast<T>(t.i); return true;
            case Kind::Uint: out = static_cast<T>(t.u); return true;
            case Kind::Float:
                if constexpr (sizeof(T) == sizeof(float)) {
                    if (t.f > std::numeric_limits<float>::max() || t.f < -std::numeric_limits<float>::max())
                        return r.invalid_value(t, name);
                }
                out = static_cast<T>(t.f);
                return true;
            default: return r.invalid_type(t, name);
        }
    }
};

template <>
struct Codec<std::string> {
    static void write(Writer& w, const std::string& v) { w.string(v); }
    static bool read(Reader& r, std::string& out) {
        const Token& t = r.take();
        if (t.kind != Kind::String) return r.invalid_type(t, "a string");
        out.assign(r.str(t));
        return true;
    }
};

template <>
struct Codec<Value> {
    static void write(Writer& w, const Value& v) { detail::write_value(w, v); }
    static bool read(Reader& r, Value& out) { return detail::read_value(r, out); }
};

template <class T>
struct Codec<std::optional<T>> {
    static void write(Writer& w, const std::optional<T>& v) {
        if (v) Codec<T>::write(w, *v);
        else w.null();
    }
    static bool read(Reader& r, std::optional<T>& out) {
        if (r.peek() == Kind::Null) {
            r.take();
            out.reset();
            return true;
        }
        return Codec<T>::read(r, out.emplace());
    }
};

template <class T, class A>
struct Codec<std::vector<T, A>> {
    static void write(Writer& w, const std::vector<T, A>& v) {
        w.begin_array();
        for (const auto& e : v) Codec<T>::write(w, e);
        w.end_array();
    }
    static bool read(Reader& r, std::vector<T, A>& out) {
        if (!detail::open(r, Kind::BeginArray, "an array")) return false;
        out.clear();
        while (r.peek() != Kind::EndArray) {
            if (!Codec<T>::read(r, out.emplace_back())) return false;
        }
        r.take();
        return true;
    }
};

// Written ascending; repeats collapse on reading.
template <class T, class C, class A>
struct Codec<std::set<T, C, A>> {
    static void write(Writer& w, const std::set<T, C, A>& v) {
        w.begin_array();
        for (const auto& e : v) Codec<T>::write(w, e);
        w.end_array();
    }
    static bool read(Reader& r, std::set<T, C, A>& out) {
        if (!detail::open(r, Kind::BeginArray, "an array")) return false;
        out.clear();
        while (r.peek() != Kind::EndArray) {
            T e{};
            if (!Codec<T>::read(r, e)) return false;
            out.insert(std::move(e));
        }
        r.take();
        return true;
    }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static void write(Writer& w, const std::array<T, N>& v) { detail::write_fixed<T, N>(w, v.data()); }
    static bool read(Reader& r, std::array<T, N>& out) { return detail::read_fixed<T, N>(r, out.data()); }
};

template <class T, std::size_t N>
struct Codec<T[N]> {
    static void write(Writer& w, const T (&v)[N]) { detail::write_fixed<T, N>(w, v); }
    static bool read(Reader& r, T (&out)[N]) { return detail::read_fixed<T, N>(r, out); }
};

template <class... T>
struct Codec<std::tuple<T...>> {
    static void write(Writer& w, const std::tuple<T...>& v) {
        w.begin_array();
        std::apply([&](const auto&... e) { (Codec<std::decay_t<decltype(e)>>::write(w, e), ...); }, v);
        w.end_array();
    }
    static bool read(Reader& r, std::tuple<T...>& out) {
        if (!detail::open(r, Kind::BeginArray, "an array")) return false;
        return read_items(r, out, std::index_sequence_for<T...>{}) && detail::fixed_end(r, sizeof...(T));
    }

private:
    template <std::size_t... I>
    static bool read_items(Reader& r, std::tuple<T...>& out, std::index_sequence<I...>) {
        std::size_t n = 0;
        return ((r.peek() == Kind::EndArray ? r.invalid_length(n, detail::tuple_name(sizeof...(T)), r.next())
                                            : (++n, Codec<T>::read(r, std::get<I>(out)))) &&
                ...);
    }
};

template <class A, class B>
struct Codec<std::pair<A, B>> {
    static void write(Writer& w, const std::pair<A, B>& v) {
        w.begin_array();
        Codec<A>::write(w, v.first);
        Codec<B>::write(w, v.second);
        w.end_array();
    }
    static bool read(Reader& r, std::pair<A, B>& out) {
        if (!detail::open(r, Kind::BeginArray, "an array")) return false;
        if (r.peek() == Kind::EndArray) return r.invalid_length(0, detail::tuple_name(2), r.next());
        if (!Codec<A>::read(r, out.first)) return false;
        if (r.peek() == Kind::EndArray) return r.invalid_length(1, detail::tuple_name(2), r.next());
        return Codec<B>::read(r, out.second) && detail::fixed_end(r, 2);
    }
};

// Objects; unsigned integer keys are written in decimal, in numeric order.
template <class K, class T, class C, class A>
struct Codec<std::map<K, T, C, A>> {
    static_assert(std::is_same_v<K, std::string> || (std::is_unsigned_v<K> && !std::is_same_v<K, bool>),
                  "map keys are text or unsigned integers");
    static void write(Writer& w, const std::map<K, T, C, A>& v) {
        w.begin_object();
        for (const auto& [k, e] : v) {
            detail::write_key(w, k);
            Codec<T>::write(w, e);
        }
        w.end_object();
    }
    static bool read(Reader& r, std::map<K, T, C, A>& out) {
        if (!detail::open(r, Kind::BeginObject, "an object")) return false;
        out.clear();
        while (r.peek() == Kind::Key) {
            const Token& kt = r.take();
            K key{};
            if constexpr (std::is_same_v<K, std::string>) key.assign(r.str(kt));
            else if (!detail::parse_int(r, kt, key)) return false;
            auto [it, fresh] = out.try_emplace(std::move(key));
            if (!fresh) return detail::duplicate(r, r.str(kt), kt);
            if (!Codec<T>::read(r, it->second)) return false;
        }
        r.take();
        return true;
    }
};

}  // namespace record

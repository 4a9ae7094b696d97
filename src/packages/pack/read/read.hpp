// The one layer that reads every package TOML file into its record: a
// record declares its key table once (name, keys in declaration order, each
// with its presence rule), and the layer gives the whole record or exactly
// one error with its message and the span of the text at fault.
//
//   struct TroopSpec { std::string unit; std::uint8_t level = 1; std::uint16_t count = 0; };
//   inline const auto& keys(pack::read::Of<TroopSpec>) {
//       using namespace pack::read;
//       static const auto k = record<TroopSpec>("TroopSpec", required("unit", &TroopSpec::unit),
//           defaulted("level", &TroopSpec::level), required("count", &TroopSpec::count));
//       return k;
//   }
//   auto troop = pack::read::read_file<TroopSpec>(text);
//
// Value types: std::string, the fixed-width integers, bool, std::vector<T>
// (a list), std::array<T, N> (at least N values, the rest ignored),
// FreeTable, a record, Spanned<T> (the value kept with its span), and
// std::optional<T> for optional keys and defaults that may be no value.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "core/toml/document.hpp"
#include "core/toml/number.hpp"

namespace pack::read {

using toml_doc::Span;

struct Error {
    std::string message;
    std::optional<Span> span;
    bool operator==(const Error&) const = default;
};

template <class T>
using Read = base::Result<T, Error>;

template <class T>
struct Spanned {
    Span span;
    T value{};
    bool operator==(const Spanned&) const = default;
};

// A value of a free table: any TOML value, numbers converted.
struct DateTime {
    toml_doc::TimeKind kind = toml_doc::TimeKind::LocalDate;
    std::string text;
    bool operator==(const DateTime&) const = default;
};
struct Plain;
using FreeTable = std::map<std::string, Plain>;
using PlainArray = std::vector<Plain>;
struct Plain {
    std::variant<std::string, toml_doc::Integer, double, bool, DateTime, PlainArray, FreeTable> value;
    bool operator==(const Plain&) const = default;
};

template <class T>
struct Of {};

enum class Presence : std::uint8_t { Required, Optional, Defaulted };

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct Stored {
    using type = T;
};
template <class T>
struct Stored<std::optional<T>> {
    using type = T;
};

// The reading state of one call: the document and the first error.
struct Ctx {
    Error error;
    bool fail(std::string message, Span at) {
        error = {std::move(message), at};
        return false;
    }
};

// The found-value text of a value ("integer `5`", "map", ...), numbers
// converted; false with the overflow error when a number does not convert.
bool found(Ctx& c, toml_doc::Value v, std::string& out);
bool invalid_type(Ctx& c, toml_doc::Value v, std::string_view expected);
bool convertible(Ctx& c, toml_doc::Value v);
std::string key_list(const std::vector<std::string_view>& names);
bool read_string(Ctx& c, toml_doc::Value v, std::string& out);
bool read_bool(Ctx& c, toml_doc::Value v, bool& out);
bool read_integer(Ctx& c, toml_doc::Value v, __int128 lo, __int128 hi, const char* type, __int128& out);
bool read_free(Ctx& c, toml_doc::Value v, FreeTable& out);
bool plain(Ctx& c, toml_doc::Value v, Plain& out);

template <class T>
struct Reader;

template <class M>
bool read_value(Ctx& c, toml_doc::Value v, M& out) {
    return Reader<M>::read(c, v, out);
}

template <>
struct Reader<std::string> {
    static bool read(Ctx& c, toml_doc::Value v, std::string& out) { return read_string(c, v, out); }
};
template <>
struct Reader<bool> {
    static bool read(Ctx& c, toml_doc::Value v, bool& out) { return read_bool(c, v, out); }
};
template <>
struct Reader<FreeTable> {
    static bool read(Ctx& c, toml_doc::Value v, FreeTable& out) { return read_free(c, v, out); }
};
template <>
struct Reader<Plain> {
    static bool read(Ctx& c, toml_doc::Value v, Plain& out) { return plain(c, v, out); }
};

template <class I>
constexpr const char* integer_name() {
    if constexpr (std::is_same_v<I, std::uint8_t>) return "u8";
    else if constexpr (std::is_same_v<I, std::uint16_t>) return "u16";
    else if constexpr (std::is_same_v<I, std::uint32_t>) return "u32";
    else if constexpr (std::is_same_v<I, std::uint64_t>) return "u64";
    else if constexpr (std::is_same_v<I, std::int8_t>) return "i8";
    else if constexpr (std::is_same_v<I, std::int16_t>) return "i16";
    else if constexpr (std::is_same_v<I, std::int32_t>) return "i32";
    else return "i64";
}

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && sizeof(I) <= 8) struct Reader<I> {
    static bool read(Ctx& c, toml_doc::Value v, I& out) {
        __int128 n = 0;
        if (!read_integer(c, v, static_cast<__int128>(std::numeric_limits<I>::min()),
                          static_cast<__int128>(std::numeric_limits<I>::max()), integer_name<I>(), n))
            return false;
        out = static_cast<I>(n);
        return true;
    }
};

template <class T>
struct Reader<std::vector<T>> {
    static bool read(Ctx& c, toml_doc::Value v, std::vector<T>& out) {
        if (!convertible(c, v)) return false;
        if (v.kind() != toml_doc::Kind::Array) return invalid_type(c, v, "a sequence");
        out.clear();
        out.reserve(v.size());
        for (toml_doc::Value e : v.elements()) {
            out.emplace_back();
            if (!read_value(c, e, out.back())) return false;
        }
        return true;
    }
};

template <class T, std::size_t N>
struct Reader<std::array<T, N>> {
    static bool read(Ctx& c, toml_doc::Value v, std::array<T, N>& out) {
        if (!convertible(c, v)) return false;
        auto expected = [] { return "an array of length " + std::to_string(N); };
        if (v.kind() != toml_doc::Kind::Array) return invalid_type(c, v, expected());
        if (v.size() < N)
            return c.fail("invalid length " + std::to_string(v.size()) + ", expected " + expected(), v.span());
        std::size_t i = 0;
        for (toml_doc::Value e : v.elements()) {
            if (i == N) break;
            if (!read_value(c, e, out[i++])) return false;
        }
        return true;
    }
};

template <class T>
struct Reader<Spanned<T>> {
    static bool read(Ctx& c, toml_doc::Value v, Spanned<T>& out) {
        out.span = v.span();
        return read_value(c, v, out.value);
    }
};

// A member written as a key: only optional keys and defaults may hold no value.
template <class T>
struct Reader<std::optional<T>> {
    static bool read(Ctx& c, toml_doc::Value v, std::optional<T>& out) {
        out.emplace();
        return read_value(c, v, *out);
    }
};

// Records: found through keys(Of<T>) by argument-dependent lookup.
template <class T>
concept Declared = requires {
    keys(Of<T>{});
};

template <class T>
requires Declared<T>
struct Reader<T> {
    static bool read(Ctx& c, toml_doc::Value v, T& out) { return keys(Of<T>{}).read(c, v, out); }
};

}  // namespace detail

template <class T, class M>
struct KeyOf {
    using Record = T;
    using Member = M;
    const char* name = nullptr;
    M T::*member = nullptr;
    Presence presence = Presence::Required;
    std::optional<M> fallback;  // a default other than the member's own

    void settle(T& out) const {
        if (fallback) out.*member = *fallback;
    }
};

template <class T, class M>
KeyOf<T, M> required(const char* name, M T::*member) {
    return {name, member, Presence::Required, std::nullopt};
}
// Absent from a table: no value; an array in place of the record must still
// hold its position.
template <class T, class M>
KeyOf<T, M> optional(const char* name, M T::*member) {
    static_assert(detail::IsOptional<M>::value, "an optional key is a std::optional member");
    return {name, member, Presence::Optional, std::nullopt};
}
// Absent: the member's value in a default-made record, or the value given.
template <class T, class M>
KeyOf<T, M> defaulted(const char* name, M T::*member) {
    return {name, member, Presence::Defaulted, std::nullopt};
}
template <class T, class M, class V>
KeyOf<T, M> defaulted(const char* name, M T::*member, V value) {
    return {name, member, Presence::Defaulted, M(std::move(value))};
}

template <class T, class... K>
class Record {
public:
    static constexpr std::size_t N = sizeof...(K);
    static_assert(N > 0 && N <= 64, "a record has 1 to 64 keys");
    static_assert((std::is_same_v<typename K::Record, T> && ...), "keys of another record");

    Record(const char* name, K... keys) : name_(name), keys_(std::move(keys)...) {
        std::apply([&](const auto&... k) { (names_.push_back(k.name), ...); }, keys_);
        expected_ = detail::key_list(names_);
    }

    const char* name() const { return name_; }
    const std::vector<std::string_view>& names() const { return names_; }

    bool read(detail::Ctx& c, toml_doc::Value v, T& out) const {
        if (!detail::convertible(c, v)) return false;
        if (v.kind() == toml_doc::Kind::Table) return table(c, v, out);
        if (v.kind() == toml_doc::Kind::Array) return sequence(c, v, out);
        if (v.kind() == toml_doc::Kind::DateTime)
            return c.fail("unknown field `$__toml_private_datetime`, expected " + expected_, v.span());
        return detail::invalid_type(c, v, std::string("struct ") + name_);
    }

private:
    template <std::size_t I>
    bool read_key(detail::Ctx& c, toml_doc::Value v, T& out) const {
        const auto& k = std::get<I>(keys_);
        return detail::read_value(c, v, out.*(k.member));
    }
    template <std::size_t... I>
    bool read_at(detail::Ctx& c, std::size_t i, toml_doc::Value v, T& out, std::index_sequence<I...>) const {
        bool ok = true;
        (void)((i == I && (ok = read_key<I>(c, v, out), true)) || ...);  // the one key at position i
        return ok;
    }
    template <std::size_t... I>
    bool settle(detail::Ctx& c, const std::bitset<N>& seen, Span at, T& out, std::index_sequence<I...>) const {
        bool ok = true;
        auto one = [&](const auto& k, std::size_t i) {
            if (!ok || seen[i]) return;
            if (k.presence == Presence::Required) ok = c.fail("missing field `" + std::string(k.name) + "`", at);
            else k.settle(out);
        };
        (one(std::get<I>(keys_), I), ...);
        return ok;
    }
    template <std::size_t... I>
    bool fill(detail::Ctx& c, std::size_t given, Span at, T& out, std::index_sequence<I...>) const {
        bool ok = true;
        auto one = [&](const auto& k, std::size_t i) {
            if (!ok || i < given) return;
            if (k.presence == Presence::Defaulted) {
                k.settle(out);
            } else {
                ok = c.fail("invalid length " + std::to_string(i) + ", expected struct " + name_ + " with " +
                                std::to_string(N) + " elements",
                            at);
            }
        };
        (one(std::get<I>(keys_), I), ...);
        return ok;
    }

    bool table(detail::Ctx& c, toml_doc::Value v, T& out) const {
        std::bitset<N> seen;
        for (toml_doc::Key key : v.keys()) {
            const std::string_view name = key.name();
            std::size_t i = 0;
            while (i < N && names_[i] != name) ++i;
            if (i == N)
                return c.fail("unknown field `" + toml_doc::echo(name) + "`, expected " + expected_, key.span());
            seen[i] = true;
            if (!read_at(c, i, key.value(), out, std::make_index_sequence<N>{})) return false;
        }
        return settle(c, seen, v.span(), out, std::make_index_sequence<N>{});
    }

    bool sequence(detail::Ctx& c, toml_doc::Value v, T& out) const {
        std::size_t i = 0;
        for (toml_doc::Value e : v.elements()) {
            if (i == N) break;  // values past the last key are ignored
            if (!read_at(c, i, e, out, std::make_index_sequence<N>{})) return false;
            ++i;
        }
        return fill(c, i, v.span(), out, std::make_index_sequence<N>{});
    }

    const char* name_;
    std::tuple<K...> keys_;
    std::vector<std::string_view> names_;
    std::string expected_;
};

template <class T, class... K>
Record<T, K...> record(const char* name, K... keys) {
    return Record<T, K...>(name, std::move(keys)...);
}

// Error of the TOML reader, as the layer gives it.
Error syntax(const toml_doc::SyntaxError& e);

// A value of the tree read as a record or any value type.
template <class T>
Read<T> read_value(toml_doc::Value v) {
    detail::Ctx c;
    T out{};
    if (!detail::read_value(c, v, out)) return base::err(std::move(c.error));
    return out;
}

// A whole file read as its top-level record.
template <class T>
Read<T> read_file(std::string_view text) {
    auto doc = toml_doc::parse(text);
    if (!doc.ok()) return base::err(syntax(doc.error()));
    return read_value<T>(doc->root());
}

}  // namespace pack::read

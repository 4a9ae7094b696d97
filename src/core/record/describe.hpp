// Declaring records, enums and variants once, so each gets its reader and
// writer. See record.hpp for the overview and an example.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/record/codec.hpp"

namespace record {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

bool missing(Reader& r, std::string_view record, std::string_view field);
bool unknown_variant(Reader& r, const Token& at, const std::vector<std::string_view>& names);
[[noreturn]] void bad_enum(std::string_view name, long long value);
[[noreturn]] void bad_declaration(std::string_view what);

struct NoSkip {
    template <class M>
    bool operator()(const M&) const {
        return false;
    }
};
}  // namespace detail

// One field: its key, member and reading rules. Built with record::field and
// refined with the chained calls below.
template <class T, class M, class C = Codec<M>, class Skip = detail::NoSkip>
struct Field {
    using Record = T;
    using Member = M;

    const char* name = nullptr;
    M T::*member = nullptr;
    std::array<const char*, 3> legacy{};            // other keys that read into this field
    bool required = !detail::IsOptional<M>::value;  // in the object form
    bool defaulted = false;                         // given a default explicitly
    bool written = true;
    std::optional<M> fallback;  // the value when missing; none keeps the record's default
    std::optional<M> on_null;   // the value a null reads as, where the type refuses null
    Skip skip{};

    // Missing reads as the member's value in a default-constructed record;
    // in the array form only such fields may be left off the end.
    Field or_default() const {
        Field f = *this;
        f.required = false;
        f.defaulted = true;
        return f;
    }
    // Missing reads as v.
    Field or_value(M v) const {
        Field f = or_default();
        f.fallback = std::move(v);
        return f;
    }
    // Missing is an error, also for std::optional members.
    Field needed() const {
        Field f = *this;
        f.required = true;
        f.defaulted = false;
        return f;
    }
    // An older key that reads into this field; giving both is a duplicate.
    Field legacy_name(const char* key) const {
        Field f = *this;
        for (auto& l : f.legacy)
            if (!l) {
                l = key;
                return f;
            }
        detail::bad_declaration("more than three legacy names");
    }
    Field null_as(M v) const {
        Field f = *this;
        f.on_null = std::move(v);
        return f;
    }
    // Read, never written (keys kept only for older files).
    Field read_only() const {
        Field f = or_default();
        f.written = false;
        return f;
    }
    // Left out of the written form when pred(value) holds.
    template <class P>
    Field<T, M, C, P> skip_if(P pred) const {
        return rebind<C>(pred);
    }
    // Another codec for this field (a number as text, a narrower range, ...).
    template <class C2>
    Field<T, M, C2, Skip> as() const {
        return rebind<C2>(skip);
    }

    template <class C2, class P>
    Field<T, M, C2, P> rebind(P pred) const {
        Field<T, M, C2, P> f{};
        f.name = name;
        f.member = member;
        f.legacy = legacy;
        f.required = required;
        f.defaulted = defaulted;
        f.written = written;
        f.fallback = fallback;
        f.on_null = on_null;
        f.skip = pred;
        return f;
    }

    bool read(Reader& r, T& out) const {
        if (on_null && r.peek() == Kind::Null) {
            r.take();
            out.*member = *on_null;
            return true;
        }
        return C::read(r, out.*member);
    }
    void write(Writer& w, const T& in) const { C::write(w, in.*member); }
    bool writes(const T& in) const { return written && !skip(in.*member); }
};

template <class T, class M>
Field<T, M> field(const char* name, M T::*member) {
    Field<T, M> f{};
    f.name = name;
    f.member = member;
    return f;
}

// Common skip predicates.
inline constexpr auto when_false = [](bool v) { return !v; };
inline constexpr auto when_empty = [](const auto& v) { return v.empty(); };
inline constexpr auto when_none = [](const auto& v) { return !v.has_value(); };

enum class Form : std::uint8_t {
    Object,       // an object; an array of the values in field order is read too
    ObjectOnly,   // an object only
    Tuple,        // an array of the values in field order, written so too
    Transparent,  // the one field's value itself
};

template <class T, class... F>
class RecordDesc {
public:
    static constexpr std::size_t N = sizeof...(F);
    static constexpr bool UNIT = N == 0;
    static_assert((std::is_same_v<typename F::Record, T> && ...), "fields of another record");

    RecordDesc(const char* name, F... fields) : fields_(std::move(fields)...), expecting_("struct ") {
        expecting_ += name;
        index_names(std::index_sequence_for<F...>{});
    }

    RecordDesc object_only() const { return with_form(Form::ObjectOnly); }
    RecordDesc tuple() const { return with_form(Form::Tuple); }
    RecordDesc transparent() const {
        if (N != 1) detail::bad_declaration("a transparent record has one field");
        return with_form(Form::Transparent);
    }
    // Keys the record does not declare are kept in this member and written back.
    RecordDesc extra(Members T::*member) const {
        RecordDesc d = *this;
        d.extra_ = member;
        return d;
    }

    const std::string& expecting() const { return expecting_; }
    Form form() const { return form_; }

    bool read(Reader& r, T& out) const {
        if constexpr (N == 1) {
            if (form_ == Form::Transparent) return read_one<0>(*this, r, out) || fail_in(r, 0);
        }
        Kind k = r.peek();
        if (k == Kind::BeginObject && form_ != Form::Tuple) return read_object(r, out);
        if (k == Kind::BeginArray && form_ != Form::ObjectOnly) return read_array(r, out);
        return r.invalid_type(r.take(), expecting_);
    }

    void write(Writer& w, const T& in) const {
        if constexpr (N == 1) {
            if (form_ == Form::Transparent) {
                std::get<0>(fields_).write(w, in);
                return;
            }
        }
        if (form_ == Form::Tuple) {
            w.begin_array();
            std::apply([&](const auto&... f) { (f.write(w, in), ...); }, fields_);
            w.end_array();
            return;
        }
        w.begin_object();
        std::apply([&](const auto&... f) { ((f.writes(in) ? (w.key(f.name), f.write(w, in)) : void()), ...); },
                   fields_);
        if (extra_) {
            for (const auto& [k, v] : in.*extra_) {
                if (find(k, 0) >= 0) continue;  // a declared key is written once, from its field
                w.key(k);
                Codec<Value>::write(w, v);
            }
        }
        w.end_object();
    }

private:
    using ReadFn = bool (*)(const RecordDesc&, Reader&, T&);
    using MissFn = bool (*)(const RecordDesc&, Reader&, T&);

    template <std::size_t I>
    static bool read_one(const RecordDesc& d, Reader& r, T& out) {
        return std::get<I>(d.fields_).read(r, out);
    }
    template <std::size_t I>
    static bool on_missing(const RecordDesc& d, Reader& r, T& out) {
        const auto& f = std::get<I>(d.fields_);
        if (f.required) return detail::missing(r, d.expecting_, f.name);
        if (f.fallback) out.*(f.member) = *f.fallback;
        return true;
    }
    template <std::size_t... I>
    static constexpr std::array<ReadFn, N> read_table(std::index_sequence<I...>) {
        return {&read_one<I>...};
    }
    template <std::size_t... I>
    static constexpr std::array<MissFn, N> miss_table(std::index_sequence<I...>) {
        return {&on_missing<I>...};
    }
    static constexpr std::array<ReadFn, N> READ = read_table(std::index_sequence_for<F...>{});
    static constexpr std::array<MissFn, N> MISS = miss_table(std::index_sequence_for<F...>{});

    template <std::size_t... I>
    void index_names(std::index_sequence<I...>) {
        (
            [&] {
                const auto& f = std::get<I>(fields_);
                names_[I] = f.name;
                for (const char* l : f.legacy)
                    if (l) aliases_.push_back({l, static_cast<std::uint16_t>(I)});
                if (!f.defaulted) min_len_ = I + 1;
            }(),
            ...);
    }

    RecordDesc with_form(Form f) const {
        RecordDesc d = *this;
        d.form_ = f;
        return d;
    }

    // Fields mostly come in their declared order: try the next one first.
    int find(std::string_view key, std::size_t hint) const {
        if (hint < N && names_[hint] == key) return static_cast<int>(hint);
        for (std::size_t i = 0; i < N; ++i)
            if (names_[i] == key) return static_cast<int>(i);
        for (const auto& [name, i] : aliases_)
            if (name == key) return i;
        return -1;
    }

    bool fail_in(Reader& r, std::size_t i) const {
        r.in_record(expecting_, names_[i]);
        return false;
    }

    bool read_object(Reader& r, T& out) const {
        r.take();
        std::uint64_t seen[(N + 63) / 64 + 1] = {};
        std::vector<std::string_view> unknown;
        std::size_t hint = 0;
        while (r.peek() == Kind::Key) {
            const Token& kt = r.take();
            std::string_view key = r.str(kt);
            int found = find(key, hint);
            if (found >= 0) {
                auto i = static_cast<std::size_t>(found);
                if (seen[i / 64] >> (i % 64) & 1) {
                    detail::duplicate(r, names_[i], kt);
                    r.in_record(expecting_, {});
                    return false;
                }
                seen[i / 64] |= std::uint64_t{1} << (i % 64);
                hint = i + 1;
                if (!READ[i](*this, r, out)) return fail_in(r, i);
            } else if (extra_) {
                auto [it, fresh] = (out.*extra_).try_emplace(std::string(key));
                if (!fresh || !Codec<Value>::read(r, it->second)) {
                    if (!fresh) detail::duplicate(r, key, kt);
                    r.in_record(expecting_, {});
                    return false;
                }
            } else {
                for (std::string_view u : unknown)
                    if (u == key) {
                        detail::duplicate(r, key, kt);
                        r.in_record(expecting_, {});
                        return false;
                    }
                unknown.push_back(key);
                r.skip();
            }
        }
        if (r.peek() != Kind::EndObject) detail::bad_declaration("a field codec read more or less than one value");
        for (std::size_t i = 0; i < N; ++i)
            if (!(seen[i / 64] >> (i % 64) & 1) && !MISS[i](*this, r, out)) return false;
        r.take();
        return true;
    }

    bool read_array(Reader& r, T& out) const {
        r.take();
        std::size_t i = 0;
        for (; i < N && r.peek() != Kind::EndArray; ++i)
            if (!READ[i](*this, r, out)) return fail_in(r, i);
        std::size_t count = i;
        while (r.peek() != Kind::EndArray && r.peek() != Kind::End) {
            r.skip();
            ++count;
        }
        if (count > N || i < min_len_) {
            r.invalid_length(count, expecting_ + " with " + std::to_string(N) + " elements", r.next());
            r.in_record(expecting_, {});
            return false;
        }
        for (; i < N; ++i)
            if (!MISS[i](*this, r, out)) return false;
        r.take();
        return true;
    }

    std::tuple<F...> fields_;
    std::string expecting_;
    std::array<std::string_view, N> names_{};
    std::vector<std::pair<std::string_view, std::uint16_t>> aliases_;
    std::size_t min_len_ = 0;  // an array form must reach the last field without a default
    Form form_ = Form::Object;
    Members T::*extra_ = nullptr;
};

// Declares record T: its name as errors show it ("Unit" gives "struct Unit")
// and its fields in written order.
template <class T, class... F>
RecordDesc<T, F...> fields(const char* name, F... f) {
    return RecordDesc<T, F...>(name, std::move(f)...);
}

// A C++ enum whose values are 0, 1, 2, ... written by these names.
template <class E>
class EnumDesc {
public:
    static_assert(std::is_enum_v<E>);
    static constexpr bool UNIT = false;
    EnumDesc(const char* name, std::initializer_list<const char*> names)
        : expecting_(std::string("enum ") + name), names_(names.begin(), names.end()) {}

    const std::vector<std::string_view>& names() const { return names_; }
    const std::string& expecting() const { return expecting_; }

    void write(Writer& w, E v) const {
        auto i = static_cast<long long>(v);
        if (i < 0 || static_cast<std::size_t>(i) >= names_.size()) detail::bad_enum(expecting_, i);
        w.string(names_[static_cast<std::size_t>(i)]);
    }
    // The name as a string, or {"Name": null}.
    bool read(Reader& r, E& out) const {
        const Token& t = r.take();
        if (t.kind == Kind::String) return pick(r, t, out);
        if (t.kind == Kind::BeginObject && r.peek() == Kind::Key) {
            const Token& k = r.take();
            if (!pick(r, k, out)) return false;
            const Token& v = r.take();
            if (v.kind != Kind::Null) return r.invalid_type(v, "null (a variant without data)");
            if (r.peek() != Kind::EndObject) return r.invalid_type(t, expecting_ + " (one key)");
            r.take();
            return true;
        }
        return r.invalid_type(t, expecting_);
    }

private:
    bool pick(Reader& r, const Token& t, E& out) const {
        std::string_view s = r.str(t);
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == s) {
                out = static_cast<E>(i);
                return true;
            }
        return detail::unknown_variant(r, t, names_);
    }

    std::string expecting_;
    std::vector<std::string_view> names_;
};

template <class E>
EnumDesc<E> enum_names(const char* name, std::initializer_list<const char*> names) {
    return EnumDesc<E>(name, names);
}

// Whether a variant alternative carries no data: std::monostate or a record
// declared with no fields. Those are written as the bare name.
template <class A, class = void>
struct IsUnit : std::false_type {};
template <>
struct IsUnit<std::monostate> : std::true_type {};
template <class A>
struct IsUnit<A, std::enable_if_t<std::is_class_v<std::decay_t<decltype(describe(Of<A>{}))>>>>
    : std::bool_constant<std::decay_t<decltype(describe(Of<A>{}))>::UNIT> {};

template <class V>
class VariantDesc;

// A std::variant whose alternatives are written as {"Name": payload}, the
// payload in the alternative's own form (a transparent record for a single
// value, a tuple record for an array); alternatives without data as "Name".
template <class... A>
class VariantDesc<std::variant<A...>> {
public:
    using V = std::variant<A...>;
    static constexpr std::size_t N = sizeof...(A);
    static constexpr bool UNIT = false;

    VariantDesc(const char* name, std::initializer_list<const char*> names)
        : expecting_(std::string("enum ") + name), names_(names.begin(), names.end()) {
        if (names_.size() != N) detail::bad_declaration("variant names do not match the alternatives");
    }

    const std::vector<std::string_view>& names() const { return names_; }
    const std::string& expecting() const { return expecting_; }

    void write(Writer& w, const V& v) const {
        if (v.valueless_by_exception()) detail::bad_enum(expecting_, -1);
        WRITE[v.index()](w, v, names_[v.index()]);
    }

    bool read(Reader& r, V& out) const {
        const Token& t = r.take();
        if (t.kind == Kind::String) {
            int i = pick(t, r);
            if (i < 0) return detail::unknown_variant(r, t, names_);
            if (!ALT_UNIT[static_cast<std::size_t>(i)])
                return r.invalid_type(t, "{\"" + std::string(r.str(t)) + "\": ...}, the variant carries data");
            return READ[static_cast<std::size_t>(i)](r, out);
        }
        if (t.kind != Kind::BeginObject || r.peek() != Kind::Key) return r.invalid_type(t, expecting_);
        const Token& k = r.take();
        int i = pick(k, r);
        if (i < 0) return detail::unknown_variant(r, k, names_);
        auto u = static_cast<std::size_t>(i);
        if (ALT_UNIT[u]) {
            const Token& v = r.take();
            if (v.kind != Kind::Null) return r.invalid_type(v, "null (a variant without data)");
            if (!READ[u](r, out)) return false;
        } else if (!READ[u](r, out)) {
            return false;
        }
        if (r.peek() != Kind::EndObject) return r.invalid_type(t, expecting_ + " (one key)");
        r.take();
        return true;
    }

private:
    using WriteFn = void (*)(Writer&, const V&, std::string_view);
    using ReadFn = bool (*)(Reader&, V&);

    template <std::size_t I>
    static void write_alt(Writer& w, const V& v, std::string_view name) {
        using Alt = std::variant_alternative_t<I, V>;
        if constexpr (IsUnit<Alt>::value) {
            w.string(name);
        } else {
            w.begin_object();
            w.key(name);
            Codec<Alt>::write(w, std::get<I>(v));
            w.end_object();
        }
    }
    template <std::size_t I>
    static bool read_alt(Reader& r, V& out) {
        using Alt = std::variant_alternative_t<I, V>;
        if constexpr (IsUnit<Alt>::value) {
            out.template emplace<I>();
            return true;
        } else {
            return Codec<Alt>::read(r, out.template emplace<I>());
        }
    }
    template <std::size_t... I>
    static constexpr std::array<WriteFn, N> write_table(std::index_sequence<I...>) {
        return {&write_alt<I>...};
    }
    template <std::size_t... I>
    static constexpr std::array<ReadFn, N> read_table(std::index_sequence<I...>) {
        return {&read_alt<I>...};
    }
    static constexpr std::array<WriteFn, N> WRITE = write_table(std::index_sequence_for<A...>{});
    static constexpr std::array<ReadFn, N> READ = read_table(std::index_sequence_for<A...>{});
    static constexpr std::array<bool, N> ALT_UNIT = {IsUnit<A>::value...};

    int pick(const Token& t, Reader& r) const {
        std::string_view s = r.str(t);
        for (std::size_t i = 0; i < N; ++i)
            if (names_[i] == s) return static_cast<int>(i);
        return -1;
    }

    std::string expecting_;
    std::vector<std::string_view> names_;
};

template <class V>
VariantDesc<V> variant_names(const char* name, std::initializer_list<const char*> names) {
    return VariantDesc<V>(name, names);
}

// The codec of a declared type: found through describe(record::Of<T>) by
// argument-dependent lookup, so the declaration sits next to the type.
// write and read are defined outside the class so that a record family's
// explicit instantiation declaration (MORVEK_RECORD_FAMILY) keeps other files
// from compiling them again.
template <class T, class>
struct Codec {
    static const auto& desc() { return describe(Of<T>{}); }
    static void write(Writer& w, const T& v);
    static bool read(Reader& r, T& out);
};

template <class T, class U>
void Codec<T, U>::write(Writer& w, const T& v) {
    desc().write(w, v);
}

template <class T, class U>
bool Codec<T, U>::read(Reader& r, T& out) {
    return desc().read(r, out);
}

}  // namespace record

// The JSON record layer: every record the program saves, caches or exchanges
// declares its fields once and gets its reader and writers from that.
//
//   #include "core/record/record.hpp"
//
//   enum class WageKind { Leader, Recruit, Mercenary, Event };
//   inline const auto& describe(record::Of<WageKind>) {
//       static const auto d = record::enum_names<WageKind>("WageKind", {"Leader", "Recruit", "Mercenary", "Event"});
//       return d;
//   }
//
//   struct Unit {
//       bool battle_disabled = false;
//       std::uint32_t def = 0;
//       WageKind wage_kind = WageKind::Recruit;
//       std::optional<std::uint64_t> died_at;  // optional members may be missing (null)
//       float carry = 0;
//       bool sign_off = false;
//       bool operator==(const Unit&) const = default;
//   };
//   inline const auto& describe(record::Of<Unit>) {
//       using record::field;
//       static const auto d = record::fields<Unit>("Unit",
//           field("battle_disabled", &Unit::battle_disabled).or_default(),
//           field("def", &Unit::def),                      // required
//           field("wage_kind", &Unit::wage_kind),
//           field("died_at", &Unit::died_at),
//           field("carry", &Unit::carry).or_default(),     // null reads as the default too
//           field("sign_off", &Unit::sign_off).legacy_name("sign_off_level").or_default());
//       return d;
//   }
//
//   // Data-carrying enums are a std::variant of records: {"Arrived": 4},
//   // {"LevelUp": [1, 5]}, {"Tribute": {"at": 2, "mana": 3}}, "LoopGuard".
//   struct Arrived { std::uint64_t at = 0; };
//   inline const auto& describe(record::Of<Arrived>) {   // payload is the one value
//       static const auto d = record::fields<Arrived>("Arrived", record::field("at", &Arrived::at)).transparent();
//       return d;
//   }
//   struct LoopGuard {};                                   // no fields: written as "LoopGuard"
//   inline const auto& describe(record::Of<LoopGuard>) {
//       static const auto d = record::fields<LoopGuard>("LoopGuard");
//       return d;
//   }
//   using Event = std::variant<Arrived, LoopGuard>;
//   inline const auto& describe(record::Of<Event>) {      // in the alternatives' namespace
//       static const auto d = record::variant_names<Event>("Event", {"Arrived", "LoopGuard"});
//       return d;
//   }
//
//   // A file that keeps members it does not know (settings):
//   struct Settings { std::string language; record::Members extra; };
//   inline const auto& describe(record::Of<Settings>) {
//       static const auto d = record::fields<Settings>("Settings",
//           record::field("language", &Settings::language).or_default()).object_only().extra(&Settings::extra);
//       return d;
//   }
//
//   base::Result<Unit, record::Error> u = record::read<Unit>(text);   // or record::from_value<Unit>(tree)
//   if (!u) log(u.error().text());
//   std::string hash_form = record::to_text(*u);     // field order, no white space
//   record::Value tree = record::to_value(*u);       // keys byte-sorted, f32 widened to f64
//   std::string file = record::to_pretty(tree);      // two-space indent, sorted
//
// Declarations (describe.hpp): describe(record::Of<T>) is found by
// argument-dependent lookup, so put it in T's namespace, after T. In a
// header, declare it `template <class = void> const auto& describe(...)`:
// then only the files that read or write T compile its field list, not every
// file that includes the header.
//  - record::fields<T>(name, field...): object form; an array of the values
//    in field order is read as well (.object_only() refuses it; .tuple()
//    reads and writes only the array; .transparent() is a one-field record
//    written as that field's value; .extra(&T::members) keeps unknown keys in
//    a record::Members and writes them back after the fields).
//  - record::field(key, &T::member) is required, except std::optional members
//    (missing reads as none in the object form; the array form needs them);
//    .or_default() / .or_value(v) when missing (such fields may also end an
//    array form early), .legacy_name(k), .null_as(v),
//    .read_only(), .skip_if(pred) (record::when_false, when_empty, when_none;
//    a predicate may also consult a per-thread writing mode),
//    .as<Codec>() for another codec: a struct with static
//    write(Writer&, const M&) and read(Reader&, M&).
//  - record::enum_names<E>(name, {...}): enum values 0..n-1 by name; read from
//    "Name" or {"Name": null}.
//  - record::variant_names<std::variant<A...>>(name, {...}): {"Name": payload},
//    payload in A's own form; an A without fields (or std::monostate) is
//    written "Name" and read from "Name" or {"Name": null}.
// Reading rules: a key given twice fails ("duplicate field"), unknown keys are
// skipped, missing required fields fail ("missing field"), integers must fit
// their C++ type exactly, floats are shortest-form and non-finite ones null,
// and null in a float reads as the field's default. Errors name the record
// and the line and column (record::Error::text()).
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/record/codec.hpp"
#include "core/record/describe.hpp"
#include "core/record/error.hpp"
#include "core/record/reader.hpp"
#include "core/record/value.hpp"
#include "core/record/writer.hpp"

// A large record family read or written in many files (the world, a game
// event) is compiled once: its _json.hpp ends with MORVEK_RECORD_FAMILY(T)
// at global scope, and one source file of the family holds
// MORVEK_RECORD_FAMILY_DEFINE(T). Families nested inside T are compiled there
// too; a file that reads only a nested record compiles that one itself.
#define MORVEK_RECORD_FAMILY(...) extern template struct ::record::Codec<__VA_ARGS__>;
#define MORVEK_RECORD_FAMILY_DEFINE(...) template struct ::record::Codec<__VA_ARGS__>;

namespace record {

// Reads a T from tokens; never returns a partly read record.
template <class T>
base::Result<T, Error> read_tokens(const Tokens& tokens) {
    Reader r(tokens);
    T out{};
    if (!Codec<T>::read(r, out)) return base::err(std::move(r.error()));
    return out;
}

// "struct Unit" for a declared T, empty for others.
template <class T>
std::string expecting() {
    if constexpr (requires { describe(Of<T>{}).expecting(); }) return describe(Of<T>{}).expecting();
    else return {};
}

template <class T>
base::Result<T, Error> read(std::string_view text) {
    Tokens tokens;
    Error e;
    if (!tokenize(text, tokens, e)) {
        e.record = expecting<T>();  // text that is not JSON still names what was read
        return base::err(std::move(e));
    }
    return read_tokens<T>(tokens);
}

template <class T>
base::Result<T, Error> from_value(const Value& value) {
    Tokens tokens;
    tokenize(value, tokens);
    return read_tokens<T>(tokens);
}

template <class T>
void write(Writer& w, const T& v) {
    Codec<T>::write(w, v);
}

// The compact text in field order, appended to a growing buffer.
template <class T>
void append_text(std::string& out, const T& v) {
    TextWriter w(out);
    Codec<T>::write(w, v);
}

template <class T>
std::string to_text(const T& v) {
    std::string out;
    append_text(out, v);
    return out;
}

// Indented text (two spaces unless told otherwise), keys in the order written:
// field order for records, byte order for a Value.
template <class T>
std::string to_pretty(const T& v, int indent = 2) {
    std::string out;
    TextWriter w(out, indent);
    Codec<T>::write(w, v);
    return out;
}

template <class T>
Value to_value(const T& v) {
    ValueWriter w;
    Codec<T>::write(w, v);
    return w.take();
}

}  // namespace record

// The readers that the moment, condition and action readers share: one value
// or the first problem, never several. Tables are free tables, so their keys
// are always visited in ascending byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/read/read.hpp"
#include "packages/pack/refs/ref.hpp"
#include "packages/pack/triggers/names.hpp"
#include "packages/pack/triggers/value.hpp"

namespace pack::triggers {

// What a reader gives instead of a value; no position, the caller adds it.
struct Problem {
    std::string message, hint;
    std::optional<std::string> code;
    bool operator==(const Problem&) const = default;
};

template <class T>
using Parsed = base::Result<T, Problem>;

Problem bad(std::string message, std::string hint);
base::Err<Problem> fail(std::string message, std::string hint);
// A word as the messages quote it: in backticks.
std::string tick(std::string_view s);

// Takes a reader's value, or returns its problem from the calling reader.
#define MORVEK_TRY(name, ...) \
    auto name = (__VA_ARGS__); \
    if (!name) return ::base::err(std::move(name).error())

using Table = read::FreeTable;
using Value = read::Plain;

// One cell, or a rectangle of cells from its top-left cell.
namespace place {
struct Cell {
    std::int32_t x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};
struct Area {
    std::int32_t x = 0, y = 0, w = 1, h = 1;
    bool operator==(const Area&) const = default;
};
}  // namespace place
using Place = std::variant<place::Cell, place::Area>;

enum class Cmp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };
std::string_view cmp_text(Cmp c);

// Whose belongings a condition or action looks at.
namespace holder {
struct Player {
    bool operator==(const Player&) const = default;
};
struct Pack {
    bool operator==(const Pack&) const = default;
};
struct Army {
    std::string name;
    bool operator==(const Army&) const = default;
};
struct Named {
    std::string name;
    bool operator==(const Named&) const = default;
};
struct Garrison {
    std::string building;
    bool operator==(const Garrison&) const = default;
};
}  // namespace holder
using Holder = std::variant<holder::Player, holder::Pack, holder::Army, holder::Named, holder::Garrison>;

// The key words that moments, conditions and actions take as arguments.
extern const std::vector<std::string_view> ARGUMENT_WORDS;

// Texts joined with a separator.
std::string joined(const std::vector<std::string_view>& words, std::string_view sep);

Parsed<const Value*> need(const Table& t, std::string_view what, std::string_view key);
Parsed<base::Unit> check_args(const Table& t, std::string_view kind, const std::vector<std::string_view>& allowed);
Parsed<std::string> kind_of(const Table& t, const std::vector<std::string_view>& kinds, std::string_view noun);
Parsed<std::string> str_of(const Value& v, std::string_view what);
Parsed<std::int64_t> int_of(const Value& v, std::string_view what);
Parsed<std::string> name_of(const Value& v, std::string_view what);
Parsed<Place> place_of(const Value& v);
Parsed<Place> at_of(const Table& t, std::string_view what);
Parsed<Cmp> cmp_of(std::string_view text);
Parsed<VarValue> value2_of(const Value& v);
Parsed<bool> flag_of(const Table& t, std::string_view kind);
Parsed<std::uint8_t> faction_of(const Value& v);
Parsed<Holder> holder_key(const Table& t, std::string_view kind, std::string_view key, Holder fallback);
Parsed<Holder> holder_of(const Value& v, std::string_view what);
Parsed<refs::Ref> item_ref(const Value& v);
Parsed<refs::Ref> unit_ref(const Value& v);
Parsed<refs::Ref> spell_ref(const Value& v);

// The value under a key, or none.
const Value* find(const Table& t, std::string_view key);
const std::string* text_in(const Value& v);
const Table* table_in(const Value& v);
const read::PlainArray* array_in(const Value& v);
const bool* bool_in(const Value& v);

}  // namespace pack::triggers

#include "packages/pack/triggers/args.hpp"

#include <array>
#include <limits>

#include "packages/pack/vocab/words.hpp"

namespace pack::triggers {

namespace {

bool name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// A whole number that fits 64 bits signed; anything wider is not one here.
std::optional<std::int64_t> whole(const Value& v) {
    const auto* n = std::get_if<toml_doc::Integer>(&v.value);
    if (!n) return std::nullopt;
    const auto i = n->as_i64();
    if (!i) return std::nullopt;
    return static_cast<std::int64_t>(*i);
}

}  // namespace

Problem bad(std::string message, std::string hint) { return {std::move(message), std::move(hint), std::nullopt}; }

base::Err<Problem> fail(std::string message, std::string hint) {
    return base::err(bad(std::move(message), std::move(hint)));
}

std::string tick(std::string_view s) { return "`" + std::string(s) + "`"; }

std::string_view cmp_text(Cmp c) {
    static constexpr std::array<std::string_view, 6> NAMES{"==", "!=", "<", "<=", ">", ">="};
    return NAMES[static_cast<std::size_t>(c)];
}

const std::vector<std::string_view> ARGUMENT_WORDS{
    "value",  "op",    "at",       "faction", "to",       "of",      "in",    "unit",           "named",     "class",
    "spell",  "all",   "building", "army",    "item",     "min",     "max",   "minutes",        "permanent", "towards",
    "troops", "model", "choice",   "event",   "garrison", "percent", "go_to", "go_to_building", "follow",    "patrol",
    "attack", "clear", "next",     "var",     "title",    "text",    "rules"};

std::string joined(const std::vector<std::string_view>& words, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) out += sep;
        out += words[i];
    }
    return out;
}

const Value* find(const Table& t, std::string_view key) {
    const auto it = t.find(std::string(key));
    return it == t.end() ? nullptr : &it->second;
}
const std::string* text_in(const Value& v) { return std::get_if<std::string>(&v.value); }
const Table* table_in(const Value& v) { return std::get_if<Table>(&v.value); }
const read::PlainArray* array_in(const Value& v) { return std::get_if<read::PlainArray>(&v.value); }
const bool* bool_in(const Value& v) { return std::get_if<bool>(&v.value); }

Parsed<const Value*> need(const Table& t, std::string_view what, std::string_view key) {
    if (const Value* v = find(t, key)) return v;
    return fail(tick(what) + " needs " + tick(key), "add `" + std::string(key) + " = \u2026` to the table");
}

Parsed<base::Unit> check_args(const Table& t, std::string_view kind, const std::vector<std::string_view>& allowed) {
    for (const auto& [key, _] : t) {
        if (key == kind) continue;
        bool known = false;
        for (std::string_view a : allowed) known = known || a == key;
        if (known) continue;
        std::string hint;
        const std::vector<std::string> words(allowed.begin(), allowed.end());
        if (auto w = closest(key, words)) hint = "did you mean " + tick(*w) + "?";
        else if (!allowed.empty()) hint = tick(kind) + " takes: " + joined(allowed, ", ");
        else hint = tick(kind) + " takes no other keys";
        return fail(tick(key) + " is not a key of " + tick(kind), std::move(hint));
    }
    return base::Unit{};
}

Parsed<std::string> kind_of(const Table& t, const std::vector<std::string_view>& kinds, std::string_view noun) {
    std::vector<std::string_view> found;
    for (const auto& [key, _] : t)
        for (std::string_view k : kinds)
            if (k == key) found.push_back(key);
    if (found.size() == 1) return std::string(found[0]);
    if (found.size() > 1)
        return fail("a " + std::string(noun) + " names one kind, not " + joined(found, " and "),
                    "split it into one table per " + std::string(noun));
    std::string text;
    for (const auto& [key, _] : t) {
        bool argument = false;
        for (std::string_view a : ARGUMENT_WORDS) argument = argument || a == key;
        if (!argument) {
            text = key;
            break;
        }
    }
    const std::vector<std::string> words(kinds.begin(), kinds.end());
    std::string hint;
    if (auto w = vocab::nearest(text, words)) hint = "did you mean " + tick(*w) + "?";
    else hint = "the " + std::string(noun) + "s are: " + joined(kinds, ", ");
    return fail("unknown " + std::string(noun) + " " + tick(text), std::move(hint));
}

Parsed<std::string> str_of(const Value& v, std::string_view what) {
    if (const std::string* s = text_in(v)) return *s;
    return fail(std::string(what) + " must be text in quotes", "write it as a string");
}

Parsed<std::int64_t> int_of(const Value& v, std::string_view what) {
    if (auto n = whole(v)) return *n;
    return fail(std::string(what) + " must be a whole number", "write e.g. `" + std::string(what) + " = 3`");
}

Parsed<std::string> name_of(const Value& v, std::string_view what) {
    auto s = str_of(v, what);
    if (!s) return s;
    bool valid = !s->empty();
    for (char c : *s) valid = valid && name_char(c);
    if (!valid)
        return fail(tick(*s) + " is not a valid " + std::string(what) + " name", "use lowercase letters, digits and _");
    return s;
}

Parsed<Place> place_of(const Value& v) {
    const auto* a = array_in(v);
    if (!a) return fail("a place is [x, y] or [x, y, w, h]", "e.g. `at = [12, 7]`");
    std::vector<std::int64_t> n;
    for (const Value& e : *a) {
        auto i = int_of(e, "a coordinate");
        if (!i) return base::err(std::move(i).error());
        n.push_back(*i);
    }
    // Stored in 32 bits, so a value that would not survive is refused too.
    constexpr std::int64_t TOP = std::numeric_limits<std::int32_t>::max();
    auto in = [&](std::int64_t x, std::int64_t lo) { return x >= lo && x <= TOP; };
    auto i32 = [](std::int64_t x) { return static_cast<std::int32_t>(x); };
    if (n.size() == 2 && in(n[0], 0) && in(n[1], 0)) return Place{place::Cell{i32(n[0]), i32(n[1])}};
    if (n.size() == 4 && in(n[0], 0) && in(n[1], 0) && in(n[2], 1) && in(n[3], 1))
        return Place{place::Area{i32(n[0]), i32(n[1]), i32(n[2]), i32(n[3])}};
    return fail("a place is [x, y] (not negative) or [x, y, w, h] (w and h at least 1)",
                "e.g. `at = [12, 7]` or `at = [10, 5, 4, 3]`");
}

Parsed<Place> at_of(const Table& t, std::string_view what) {
    auto v = need(t, what, "at");
    if (!v) return base::err(std::move(v).error());
    return place_of(**v);
}

Parsed<Cmp> cmp_of(std::string_view text) {
    for (std::uint8_t i = 0; i < 6; ++i)
        if (cmp_text(static_cast<Cmp>(i)) == text) return static_cast<Cmp>(i);
    return fail(tick(text) + " is not a comparison", "use ==, !=, <, <=, >, or >=");
}

Parsed<VarValue> value2_of(const Value& v) {
    if (auto n = whole(v)) return VarValue{Int{*n}};
    if (const bool* b = bool_in(v)) return VarValue{Bool{*b}};
    return fail("a variable's value is a whole number or true/false", "e.g. `value = 3` or `value = true`");
}

Parsed<bool> flag_of(const Table& t, std::string_view kind) {
    const Value* v = find(t, "value");
    if (!v) return true;
    if (const bool* b = bool_in(*v)) return *b;
    return fail(tick(kind) + "'s `value` is true or false", "`value = false` for the absence");
}

Parsed<std::uint8_t> faction_of(const Value& v) {
    static constexpr std::array<std::string_view, 4> NAMES{"player", "ally", "neighbour", "enemy"};
    const std::string hint = "use one of player, ally, neighbour, enemy";
    if (const std::string* s = text_in(v)) {
        for (std::uint8_t i = 0; i < 4; ++i)
            if (NAMES[i] == *s) return static_cast<std::uint8_t>(i + 1);
        return fail(tick(*s) + " is not a faction", hint);
    }
    if (std::holds_alternative<toml_doc::Integer>(v.value)) {
        const auto n = whole(v);
        if (n && *n >= 1 && *n <= 4) return static_cast<std::uint8_t>(*n);
        return fail("a faction is 1 to 4", hint);
    }
    return fail("a faction must be a whole number", "write e.g. `a faction = 3`");
}

Parsed<Holder> holder_key(const Table& t, std::string_view kind, std::string_view key, Holder fallback) {
    const Value* h = find(t, key);
    const Value* g = find(t, "garrison");
    if (h && g) return fail(tick(kind) + " takes " + tick(key) + " or `garrison`, not both", "pick one holder");
    if (g) {
        auto b = name_of(*g, "building");
        if (!b) return base::err(std::move(b).error());
        return Holder{holder::Garrison{std::move(b).value()}};
    }
    if (h) return holder_of(*h, tick(key));
    return fallback;
}

Parsed<Holder> holder_of(const Value& v, std::string_view what) {
    auto s = str_of(v, what);
    if (!s) return base::err(std::move(s).error());
    if (*s == "player") return Holder{holder::Player{}};
    if (*s == "pack") return Holder{holder::Pack{}};
    if (s->starts_with("named:")) {
        auto n = name_of(Value{s->substr(6)}, "named character");
        if (!n) return base::err(std::move(n).error());
        return Holder{holder::Named{std::move(n).value()}};
    }
    auto a = name_of(v, "army");
    if (!a) return base::err(std::move(a).error());
    return Holder{holder::Army{std::move(a).value()}};
}

namespace {

Parsed<refs::Ref> ref_of(const Value& v, std::string_view label, const std::string& parse_hint,
                         bool (*fits)(const refs::Ref&), std::string_view what, const std::string& hint) {
    auto s = str_of(v, label);
    if (!s) return base::err(std::move(s).error());
    auto r = refs::Ref::parse(*s);
    if (!r) return fail(r.error(), parse_hint);
    if (!fits(*r)) return fail(tick(r->text()) + " is not " + std::string(what), hint);
    return std::move(r).value();
}

bool base_or_package(const refs::Ref& r, refs::Kind kind) { return !r.base() || r.base()->kind == kind; }

}  // namespace

Parsed<refs::Ref> item_ref(const Value& v) {
    return ref_of(
        v, "an item", "an item is qm:item/<alias> or a package's item id",
        [](const refs::Ref& r) { return base_or_package(r, refs::Kind::Item); }, "an item",
        "use qm:item/<alias> for an item");
}

Parsed<refs::Ref> unit_ref(const Value& v) {
    return ref_of(
        v, "a unit", "a unit is qm:<alias> or a package's unit id",
        [](const refs::Ref& r) { return base_or_package(r, refs::Kind::Unit); }, "a unit", "use qm:<alias> for a unit");
}

Parsed<refs::Ref> spell_ref(const Value& v) {
    return ref_of(
        v, "a spell", "a spell is qm:spell/<alias>",
        [](const refs::Ref& r) { return r.base() && r.base()->kind == refs::Kind::Spell; }, "a base spell",
        "spells of a package are not in format 1: use qm:spell/<alias>");
}

}  // namespace pack::triggers

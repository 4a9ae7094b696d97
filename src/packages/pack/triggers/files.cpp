#include "packages/pack/triggers/triggers.hpp"

namespace pack::triggers {

namespace {

bool id_ok(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

bool map_id_ok(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

const char* ID_HINT = "use lowercase letters, digits and _";

// Each table read in order; the first problem ends the list.
template <class T>
Parsed<std::vector<T>> all_of(const std::vector<read::FreeTable>& tables, Parsed<T> (*reader)(const Table&)) {
    std::vector<T> out;
    for (const auto& t : tables) {
        MORVEK_TRY(one, reader(t));
        out.push_back(std::move(one).value());
    }
    return out;
}

}  // namespace

Parsed<std::vector<Var>> parse_vars(const read::FreeTable& vars) {
    std::vector<Var> out;
    for (const auto& [name, v] : vars) {
        if (!id_ok(name)) return base::err(bad("`" + name + "` is not a valid variable name", ID_HINT));
        // A whole number beyond 64 bits is not one here: never cast.
        const auto* n = std::get_if<toml_doc::Integer>(&v.value);
        const auto i = n ? n->as_i64() : std::nullopt;
        if (i) out.push_back({name, Int{static_cast<std::int64_t>(*i)}, VarKind::Int});
        else if (const bool* b = bool_in(v)) out.push_back({name, Bool{*b}, VarKind::Bool});
        else
            return base::err(bad("variable `" + name + "` is a whole number or true/false",
                                 "e.g. `dread = 0` or `ford_held = false`"));
    }
    return out;
}

Parsed<Trigger> parse_trigger(const RawTrigger& raw) {
    if (!id_ok(raw.id)) return base::err(bad("trigger id `" + raw.id + "` is not valid", ID_HINT));
    std::uint8_t chance = 100;
    if (raw.chance) {
        if (static_cast<std::uint64_t>(*raw.chance) > 100)
            return base::err(bad("`chance` is a percent, 0 to 100", "e.g. `chance = 50`"));
        chance = static_cast<std::uint8_t>(*raw.chance);
    }
    if (raw.map && !map_id_ok(*raw.map))
        return base::err(bad("map `" + *raw.map + "` is not a map id",
                             "a map id is the name of its folder: maps/<id>/, lowercase letters, digits and -"));
    MORVEK_TRY(when, parse_event(raw.when));
    MORVEK_TRY(conds, all_of(raw.if_, &parse_cond));
    MORVEK_TRY(actions, all_of(raw.then, &parse_action));
    return Trigger{raw.id,   raw.map, std::move(when).value(), std::move(conds).value(), std::move(actions).value(),
                   raw.once, chance};
}

Parsed<Dialog> parse_dialog(const RawDialog& raw) {
    if (!id_ok(raw.id)) return base::err(bad("dialog id `" + raw.id + "` is not valid", ID_HINT));
    std::optional<refs::Ref> speaker;
    if (raw.speaker) {
        auto r = refs::Ref::parse(*raw.speaker);
        if (!r) return base::err(bad(r.error(), "a speaker is a unit: qm:<alias>"));
        speaker = std::move(r).value();
    }
    Dialog out{raw.id, raw.title, raw.text, std::move(speaker), {}};
    for (const RawChoice& c : raw.choice) {
        if (!id_ok(c.id)) return base::err(bad("choice id `" + c.id + "` is not valid", ID_HINT));
        MORVEK_TRY(conds, all_of(c.if_, &parse_cond));
        MORVEK_TRY(actions, all_of(c.then, &parse_action));
        out.choices.push_back({c.id, c.text, std::move(conds).value(), std::move(actions).value()});
    }
    return out;
}

}  // namespace pack::triggers

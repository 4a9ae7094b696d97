#include "packages/pack/triggers/triggers.hpp"

namespace pack::triggers {

const std::vector<std::string_view> COND_WORDS{"var",      "random", "hero_at",    "army_at",        "has_named_unit",
                                               "has_item", "gold",   "army_alive", "building_owner", "has_spell"};

namespace {

std::vector<std::string_view> condition_keys(std::string_view w) {
    if (w == "var") return {"op", "value"};
    if (w == "army_at") return {"at"};
    if (w == "has_named_unit") return {"unit", "in", "garrison", "value"};
    if (w == "has_item") return {"in", "garrison"};
    if (w == "gold") return {"op"};
    if (w == "army_alive") return {"value"};
    if (w == "building_owner") return {"faction"};
    if (w == "has_spell") return {"in", "all", "garrison"};
    return {};
}

Parsed<Cmp> op_of(const Table& t, Cmp fallback) {
    const Value* op = find(t, "op");
    if (!op) return fallback;
    MORVEK_TRY(text, str_of(*op, "`op`"));
    return cmp_of(*text);
}

template <class H>
bool is(const Holder& h) {
    return std::holds_alternative<H>(h);
}

}  // namespace

Parsed<Cond> parse_cond(const Table& t) {
    auto kind = kind_of(t, COND_WORDS, "condition");
    if (!kind) {
        Problem p = std::move(kind).error();
        p.code = "T002";
        return base::err(std::move(p));
    }
    const std::string& w = *kind;
    const Value& main = *find(t, w);
    MORVEK_TRY(keys_ok, check_args(t, w, condition_keys(w)));
    if (w == "var") {
        MORVEK_TRY(cmp, op_of(t, Cmp::Eq));
        MORVEK_TRY(name, name_of(main, "variable"));
        MORVEK_TRY(v, need(t, w, "value"));
        MORVEK_TRY(value, value2_of(**v));
        return Cond{cond::Var{std::move(name).value(), *cmp, *value}};
    }
    if (w == "random") {
        MORVEK_TRY(n, int_of(main, "`random`"));
        if (*n < 0 || *n > 100) return base::err(bad("`random` is a percent, 0 to 100", "e.g. `random = 30`"));
        return Cond{cond::Random{static_cast<std::uint8_t>(*n)}};
    }
    if (w == "hero_at") {
        MORVEK_TRY(at, place_of(main));
        return Cond{cond::HeroAt{*at}};
    }
    if (w == "army_at") {
        MORVEK_TRY(army, name_of(main, "army"));
        MORVEK_TRY(at, at_of(t, w));
        return Cond{cond::ArmyAt{std::move(army).value(), *at}};
    }
    if (w == "has_named_unit") {
        MORVEK_TRY(holder, holder_key(t, w, "in", holder::Player{}));
        if (is<holder::Pack>(*holder) || is<holder::Named>(*holder))
            return base::err(bad("`has_named_unit` looks in the player's army, an army or a garrison",
                                 "use `in = \"<army id>\"`, `garrison = \"<building>\"` or leave both out"));
        MORVEK_TRY(present, flag_of(t, w));
        MORVEK_TRY(name, name_of(main, "named character"));
        MORVEK_TRY(u, need(t, w, "unit"));
        MORVEK_TRY(unit, unit_ref(**u));
        return Cond{
            cond::HasNamedUnit{std::move(holder).value(), std::move(name).value(), std::move(unit).value(), *present}};
    }
    if (w == "has_item") {
        MORVEK_TRY(holder, holder_key(t, w, "in", holder::Player{}));
        if (is<holder::Named>(*holder))
            return base::err(bad("`has_item` looks in the player's pack and army, an army or a garrison",
                                 "use `in = \"player\"`, an army id or `garrison = \"<building>\"`"));
        MORVEK_TRY(item, item_ref(main));
        return Cond{cond::HasItem{std::move(holder).value(), std::move(item).value()}};
    }
    if (w == "gold") {
        MORVEK_TRY(cmp, op_of(t, Cmp::Ge));
        MORVEK_TRY(n, int_of(main, "`gold`"));
        return Cond{cond::Gold{*cmp, *n}};
    }
    if (w == "army_alive") {
        MORVEK_TRY(army, name_of(main, "army"));
        MORVEK_TRY(alive, flag_of(t, w));
        return Cond{cond::ArmyAlive{std::move(army).value(), *alive}};
    }
    if (w == "building_owner") {
        MORVEK_TRY(building, name_of(main, "building"));
        MORVEK_TRY(f, need(t, w, "faction"));
        MORVEK_TRY(faction, faction_of(**f));
        return Cond{cond::BuildingOwner{std::move(building).value(), *faction}};
    }
    MORVEK_TRY(holder, holder_key(t, w, "in", holder::Player{}));
    bool all = false;
    if (const Value* a = find(t, "all")) {
        const bool* b = bool_in(*a);
        if (!b) return base::err(bad("`all` is true or false", "e.g. `all = true`"));
        all = *b;
    }
    MORVEK_TRY(spell, spell_ref(main));
    return Cond{cond::HasSpell{std::move(holder).value(), std::move(spell).value(), all}};
}

}  // namespace pack::triggers

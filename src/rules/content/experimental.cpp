#include "rules/content/experimental.hpp"

#include "rules/content/experimental_json.hpp"

namespace rules::content {

using R = ExperimentalRules;

const std::array<Switch, 19> SWITCHES = {{
    {"fast_ai", "Faster AI", &R::fast_ai, 0, Group::Fix},
    {"bless_once", "Bless once a turn", &R::bless_once, INHERIT_BLESS_ONCE, Group::Fix},
    {"undead_poison_immune", "Poison spares the Undead", &R::undead_poison_immune, INHERIT_UNDEAD_POISON_IMMUNE,
     Group::Fix},
    {"unlimited_spells", "No spell book limit", &R::unlimited_spells, INHERIT_UNLIMITED_SPELLS, Group::Fix},
    {"merchant_item", "Merchant discount from an item", &R::merchant_item, INHERIT_MERCHANT_ITEM, Group::Fix},
    {"rear_service_flat", "Rear Service always \u221230%", &R::rear_service_flat, INHERIT_REAR_SERVICE_FLAT,
     Group::Fix},
    {"building_store", "Store in your own buildings", &R::building_store, INHERIT_BUILDING_STORE, Group::Fix},
    {"death_curse_counter", "Death curse on counter blows", &R::death_curse_counter, 0, Group::Fix},
    {"no_corpse_garrison", "No corpses in garrisons", &R::no_corpse_garrison, 0, Group::Fix},
    {"strict_initiative", "Strict initiative order", &R::strict_initiative, 0, Group::Fix},
    {"arrange_new_units", "Arrange new units", &R::arrange_new_units, 0, Group::Fix},
    {"keep_xp", "Experience kept on promotion", &R::keep_xp, 0, Group::Fix},
    {"simultaneous_bonuses", "All special bonuses simultaneously", &R::simultaneous_bonuses, 0, Group::Cheat},
    {"unlimited_items", "No item limits", &R::unlimited_items, 0, Group::Cheat},
    {"two_potions", "At most two potions per character", &R::two_potions, 0, Group::Cheat},
    {"six_cells", "Six equipment cells", &R::six_cells, 0, Group::Cheat},
    {"free_units", "Free units", &R::free_units, 0, Group::Cheat},
    {"auto_promotion", "Automatic promotion", &R::auto_promotion, 0, Group::Cheat},
    {"undying_units", "Units don't die", &R::undying_units, 0, Group::Cheat},
}};

void ExperimentalRules::set_fixes(bool on) {
    for (const Switch& s : SWITCHES)
        if (s.group == Group::Fix) s.set(*this, on);
}

Preset ExperimentalRules::preset() const {
    size_t fixes = 0, on = 0;
    for (const Switch& s : SWITCHES)
        if (s.group == Group::Fix) {
            ++fixes;
            on += s.get(*this);
        }
    if (on == 0) return Preset::Source;
    if (on == fixes) return Preset::Morvek;
    return Preset::Custom;
}

namespace {

// The six inheritable fixes in table order, with their wire fields.
struct Inheritable {
    std::optional<bool> RulesWire::*wire;
    const Switch* sw;
};

std::array<Inheritable, 6> inheritable() {
    return {{
        {&RulesWire::bless_once, &SWITCHES[1]},
        {&RulesWire::undead_poison_immune, &SWITCHES[2]},
        {&RulesWire::unlimited_spells, &SWITCHES[3]},
        {&RulesWire::merchant_item, &SWITCHES[4]},
        {&RulesWire::rear_service_flat, &SWITCHES[5]},
        {&RulesWire::building_store, &SWITCHES[6]},
    }};
}

}  // namespace

ExperimentalRules RulesWire::rules() const {
    ExperimentalRules r;
    bool allow = allow_duplicate_items ? *allow_duplicate_items
                 : no_duplicate_items  ? !*no_duplicate_items
                                       : false;
    r.six_cells = six_cells ? *six_cells : (multiple_rings || multiple_amulets);
    r.unlimited_items = unlimited_items || multiple_rings || multiple_amulets || multiple_weapons || allow;
    for (const Inheritable& f : inheritable()) {
        const std::optional<bool>& v = this->*f.wire;
        f.sw->set(r, v.value_or(true));
        bool listed = false;
        for (const std::string& k : inherited) listed = listed || k == f.sw->key;
        if (!v || listed) r.inherited |= f.sw->inherit_bit;
    }
    r.keep_xp = keep_xp.value_or(false);
    r.simultaneous_bonuses = simultaneous_bonuses;
    r.two_potions = two_potions;
    r.free_units = free_units;
    r.auto_promotion = auto_promotion;
    r.undying_units = undying_units;
    r.fast_ai = fast_ai;
    r.death_curse_counter = death_curse_counter;
    r.no_corpse_garrison = no_corpse_garrison;
    r.strict_initiative = strict_initiative;
    r.arrange_new_units = arrange_new_units;
    return r;
}

RulesWire RulesWire::of(const ExperimentalRules& r) {
    RulesWire w;
    w.simultaneous_bonuses = r.simultaneous_bonuses;
    w.two_potions = r.two_potions;
    w.six_cells = r.six_cells;
    w.unlimited_items = r.unlimited_items;
    w.free_units = r.free_units;
    w.auto_promotion = r.auto_promotion;
    w.undying_units = r.undying_units;
    w.fast_ai = r.fast_ai;
    for (const Inheritable& f : inheritable()) {
        w.*f.wire = f.sw->get(r);
        if (r.inherited & f.sw->inherit_bit) w.inherited.emplace_back(f.sw->key);
    }
    w.death_curse_counter = r.death_curse_counter;
    w.no_corpse_garrison = r.no_corpse_garrison;
    w.strict_initiative = r.strict_initiative;
    w.arrange_new_units = r.arrange_new_units;
    if (r.keep_xp) w.keep_xp = true;
    return w;
}

std::optional<HeroClass> hero_class_of_unit(uint32_t unit) {
    switch (unit) {
        case 1: return HeroClass::Knight;
        case 2: return HeroClass::Archmage;
        case 3: return HeroClass::Ranger;
        default: return std::nullopt;
    }
}

}  // namespace rules::content

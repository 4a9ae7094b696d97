#include "game/rules/content/experimental.hpp"

#include "game/rules/content/experimental_json.hpp"

namespace rules::content {

using R = ExperimentalRules;

namespace {

// The table in its own order, and each row's place on the screens.
#define MORVEK_RULE_ROW(name, title, group, place, form, bit) Switch{#name, title, &R::name, bit, Group::group},
constexpr Switch IN_RECORD_ORDER[] = {MORVEK_RULE_SWITCHES(MORVEK_RULE_ROW)};
#undef MORVEK_RULE_ROW
#define MORVEK_RULE_PLACE(name, title, group, place, form, bit) place,
constexpr size_t PLACE[] = {MORVEK_RULE_SWITCHES(MORVEK_RULE_PLACE)};
#undef MORVEK_RULE_PLACE

constexpr std::array<Switch, SWITCH_COUNT> in_screen_order() {
    std::array<Switch, SWITCH_COUNT> out{};
    std::array<bool, SWITCH_COUNT> taken{};
    for (size_t i = 0; i < SWITCH_COUNT; ++i) {
        // Two rows on one place would leave another empty: refuse to compile.
        if (PLACE[i] >= SWITCH_COUNT || taken[PLACE[i]]) throw "switch places must be 0 to n-1, each once";
        taken[PLACE[i]] = true;
        out[PLACE[i]] = IN_RECORD_ORDER[i];
    }
    return out;
}

}  // namespace

constinit const std::array<Switch, SWITCH_COUNT> SWITCHES = in_screen_order();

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

bool listed(const std::vector<std::string>& keys, std::string_view key) {
    for (const std::string& k : keys)
        if (k == key) return true;
    return false;
}

// One switch from its file form into the rules, and back.
template <WireForm F>
void from_wire(const WireType<F>& v, std::string_view key, uint32_t bit, const std::vector<std::string>& inherited,
               bool& on, uint32_t& inherited_bits) {
    if constexpr (F == WireForm::Plain || F == WireForm::WhenOn) {
        on = v;
    } else if constexpr (F == WireForm::Inherited) {
        on = v.value_or(true);
        if (!v || listed(inherited, key)) inherited_bits |= bit;
    } else {
        on = v.value_or(false);
    }
}

template <WireForm F>
void to_wire(bool on, std::string_view key, uint32_t bit, uint32_t inherited_bits, WireType<F>& v,
             std::vector<std::string>& inherited) {
    if constexpr (F == WireForm::OptionalWhenOn) {
        if (on) v = true;
    } else {
        v = on;
    }
    if constexpr (F == WireForm::Inherited)
        if (inherited_bits & bit) inherited.emplace_back(key);
}

}  // namespace

ExperimentalRules RulesWire::rules() const {
    ExperimentalRules r;
#define MORVEK_RULE_IN(name, title, group, place, form, bit) \
    from_wire<WireForm::form>(name, #name, bit, inherited, r.name, r.inherited);
    MORVEK_RULE_SWITCHES(MORVEK_RULE_IN)
#undef MORVEK_RULE_IN
    // Older records kept the item limits as separate switches.
    bool allow = allow_duplicate_items ? *allow_duplicate_items : no_duplicate_items ? !*no_duplicate_items : false;
    r.six_cells = six_cells ? *six_cells : (multiple_rings || multiple_amulets);
    r.unlimited_items = unlimited_items || multiple_rings || multiple_amulets || multiple_weapons || allow;
    return r;
}

RulesWire RulesWire::of(const ExperimentalRules& r) {
    RulesWire w;
#define MORVEK_RULE_OUT(name, title, group, place, form, bit) \
    to_wire<WireForm::form>(r.name, #name, bit, r.inherited, w.name, w.inherited);
    MORVEK_RULE_SWITCHES(MORVEK_RULE_OUT)
#undef MORVEK_RULE_OUT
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

#include "game/rules/marks/mark.hpp"

#include <algorithm>
#include <string_view>

#include "game/rules/content/experimental.hpp"

namespace rules::marks {

namespace {

constexpr std::string_view LEVEL_NAMES[] = {"green", "fixes", "grey", "yellow", "red"};

// Names of settings that do not change how the game plays.
constexpr std::string_view NOT_COUNTING[] = {
    "Battle AI strength",
    "Unit battle participation",
    "Keep formation after battle",
    "Automatically pursue the chosen army",
    "Impossible difficulty (needs a restart)",
    "Wide front row in battle (for new games)",
};

bool counts_not(std::string_view name) {
    return std::find(std::begin(NOT_COUNTING), std::end(NOT_COUNTING), name) != std::end(NOT_COUNTING);
}

// Whether a noted pair makes a fix of its own.
bool makes_fix(const SettingPair& p) {
    return p.first == "Experience on promotion: kept" || p.first == "Experience on promotion" ||
           (p.first == MAX_AI_SETTING && p.second == MAX_AI_VALUE);
}

}  // namespace

const RuleTitle RULE_TITLES[RULE_COUNT] = {
    {"All special bonuses simultaneously", -1},
    {"No item limits", -1},
    {"At most two potions per character", -1},
    {"Six equipment cells", -1},
    {"Free units", -1},
    {"Automatic promotion", -1},
    {"Units don't die", -1},
    {"Faster AI", -1},
    {"Bless once a turn", 0},
    {"Poison spares the Undead", 1},
    {"No spell book limit", 2},
    {"Merchant discount from an item", 3},
    {"Rear Service always \u221230%", 4},
    {"Store in your own buildings", 5},
    {"Death curse on counter blows", -1},
    {"No corpses in garrisons", -1},
    {"Strict initiative order", -1},
    {"Arrange new units", -1},
    {"Experience kept on promotion", -1},
};

std::array<bool, RULE_COUNT> rules_on(const content::ExperimentalRules& r) {
    return {r.simultaneous_bonuses, r.unlimited_items,   r.two_potions,       r.six_cells,      r.free_units,
            r.auto_promotion,       r.undying_units,     r.fast_ai,           r.bless_once,     r.undead_poison_immune,
            r.unlimited_spells,     r.merchant_item,     r.rear_service_flat, r.building_store, r.death_curse_counter,
            r.no_corpse_garrison,   r.strict_initiative, r.arrange_new_units, r.keep_xp};
}

bool RunMark::worsen(Level l, Reason r) {
    if (l <= level) return false;
    level = l;
    reason = std::move(r);
    return true;
}

void RunMark::absorb(const RunMark& other) {
    if (other.level > level) {
        level = other.level;
        reason = other.reason;
    }
    for (const auto& p : other.settings) {
        bool have =
            std::any_of(settings.begin(), settings.end(), [&](const SettingPair& s) { return s.first == p.first; });
        if (!have) settings.push_back(p);
    }
}

void RunMark::note_setting(std::string name, std::string value) {
    for (auto& s : settings)
        if (s.first == name) {
            s.second = std::move(value);
            return;
        }
    settings.emplace_back(std::move(name), std::move(value));
}

RunMark regrade(RunMark m) {
    if (m.level != Level::Grey) return m;
    if (!m.settings.empty()) {
        for (const auto& p : m.settings)
            if (makes_fix(p)) {
                m.level = Level::Fixes;
                m.reason = Setting{p.first};
                return m;
            }
        bool none_count =
            std::all_of(m.settings.begin(), m.settings.end(), [](const SettingPair& p) { return counts_not(p.first); });
        if (none_count) {
            m.level = Level::Green;
            m.reason = Honest{};
        } else {
            m.level = Level::Fixes;
        }
        return m;
    }
    if (const auto* s = std::get_if<Setting>(&m.reason)) {
        const std::string& n = s->text;
        if (n == "Battle AI strength" || n == "Experience on promotion: kept" || n == "Experience on promotion") {
            m.level = Level::Fixes;
        } else if (counts_not(n)) {
            m.level = Level::Green;
            m.reason = Honest{};
        } else {
            m.level = Level::Fixes;
        }
        return m;
    }
    if (std::holds_alternative<Unknown>(m.reason)) {
        m.level = Level::Green;
        return m;
    }
    m.level = Level::Fixes;
    return m;
}

void apply_policy(std::optional<RunMark>& mark, const PlayState& play, std::span<const SettingPair> settings) {
    if (!mark) mark = RunMark{Level::Green, Unknown{}, {}};
    RunMark& m = *mark;
    if (play.cheats_used) m.worsen(Level::Red, Cheat{});
    auto on = [&](std::size_t i) { return i < play.rules_on.size() && play.rules_on[i]; };
    bool changed = false;
    for (std::size_t i = 0; i < RULE_CHANGES; ++i)
        if (on(i)) {
            m.worsen(Level::Yellow, Rule{RULE_TITLES[i].title});
            changed = true;
            break;
        }
    if (!changed) {
        for (std::size_t i = RULE_CHANGES; i < RULE_COUNT; ++i) {
            int bit = RULE_TITLES[i].inherited_bit;
            if (!on(i) || (bit >= 0 && (play.inherited >> bit & 1u))) continue;
            m.worsen(Level::Fixes, Rule{RULE_TITLES[i].title});
            break;
        }
    }
    for (const auto& p : settings) {
        m.worsen(Level::Fixes, Setting{p.first});
        m.note_setting(p.first, p.second);
    }
}

void LevelCodec::write(record::Writer& w, Level l) { w.string(LEVEL_NAMES[static_cast<std::size_t>(l)]); }

bool LevelCodec::read(record::Reader& r, Level& out) {
    out = Level::Yellow;
    if (r.peek() != record::Kind::String) {
        r.skip();
        return true;
    }
    std::string_view s = r.str(r.take());
    if (s == "green") out = Level::Green;
    else if (s == "fixes") out = Level::Fixes;
    else if (s == "grey") out = Level::Grey;
    else if (s == "red") out = Level::Red;
    return true;
}

}  // namespace rules::marks

#include "qm/data/units.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "qm/data/rows.hpp"

namespace qm::data {

namespace {

constexpr std::string_view NEXT_UNIT[] = {"NextUnit1", "NextUnit2", "NextUnit3"};
constexpr std::string_view NEXT_UNIT_LEVEL[] = {"NextUnit1Level", "NextUnit2Level", "NextUnit3Level"};

struct IntKey {
    std::string_view key;
    int32_t UnitDef::*field;
};
constexpr IntKey STATS_IN_ORDER[] = {
    {"IconIndex", &UnitDef::icon_index},
    {"Cost", &UnitDef::cost},
    {"CostMultipler", &UnitDef::cost_multipler},
    {"CostGoldDiv", &UnitDef::cost_gold_div},
    {"StartExpirience", &UnitDef::start_expirience},
    {"LevelMultipler", &UnitDef::level_multipler},
    {"Hits", &UnitDef::hits},
    {"AttackBlow", &UnitDef::attack_blow},
    {"AttackShot", &UnitDef::attack_shot},
    {"MagicPower", &UnitDef::magic_power},
    {"DefenceBlow", &UnitDef::defence_blow},
    {"DefenceShot", &UnitDef::defence_shot},
    {"ProtectLife", &UnitDef::protect_life},
    {"ProtectDeath", &UnitDef::protect_death},
    {"ProtectElemental", &UnitDef::protect_elemental},
    {"Initiative", &UnitDef::initiative},
    {"Manevres", &UnitDef::manevres},
    {"Regen", &UnitDef::regen},
    {"Vampirizm", &UnitDef::vampirizm},
};

std::optional<UnitDef> read_unit(const ini::Section& s, std::vector<std::string>& warnings) {
    const Fields f(s);
    auto id = f.global_index();
    if (!id) {
        warnings.push_back(std::move(id).error());
        return std::nullopt;
    }
    UnitDef u;
    u.global_index = *id;
    // Upgrades are linked for the whole table later; they are not extra.
    for (size_t k = 0; k < 3; ++k) {
        f.mark(NEXT_UNIT[k]);
        f.mark(NEXT_UNIT_LEVEL[k]);
    }
    u.name = f.text("Name");
    u.descript = f.text("Descript");
    for (const IntKey& k : STATS_IN_ORDER) u.*k.field = f.integer(k.key);
    u.magic = f.enum_opt("Magic", MagicKind::parse);
    u.magic_direction = f.enum_opt("MagicDirection", MagicDirection::parse);
    if (const std::string* v = f.entry("Nature"); v && !v->empty() && *v != "People") {
        if (auto n = Nature::parse(*v)) {
            u.nature = *n;
        } else {
            f.warn("Nature", *v, "unknown value, read as none");
        }
    }
    u.bonus = f.enum_opt("Bonus", Bonus::known_token);
    u.surrender = f.integer("Surrender");
    u.d_mods = f.mods("d-");
    u.evasion = f.opt_int("Evasion");
    u.min_magic_power = f.opt_int("MinMagicPower");
    u.mana_drain = f.opt_int("ManaDrain");
    u.extra = f.extra();
    f.finish(warnings);
    return u;
}

// The upgrade keys of a unit section, read straight from it.
std::vector<Upgrade> candidates(const ini::Section& s) {
    std::vector<Upgrade> out;
    out.reserve(3);
    for (size_t k = 0; k < 3; ++k) {
        const std::string* name = s.get(NEXT_UNIT[k]);
        if (!name || name->empty()) continue;
        const std::string* level = s.get(NEXT_UNIT_LEVEL[k]);
        out.push_back({*name, std::nullopt, level ? ini::loose_int(*level) : 0, static_cast<uint8_t>(k + 1)});
    }
    return out;
}

// A single branch sits in the middle, two branches left and right.
void normalise_slots(std::vector<Upgrade>& ups) {
    bool has[4] = {};
    for (const Upgrade& u : ups) has[u.slot] = true;
    auto move = [&](uint8_t from, uint8_t to) {
        for (Upgrade& u : ups)
            if (u.slot == from) u.slot = to;
    };
    if (has[1] && !has[2] && !has[3]) move(1, 2);
    else if (has[3] && !has[1] && !has[2]) move(3, 2);
    else if (has[1] && has[2] && !has[3]) move(2, 3);
    else if (has[2] && has[3] && !has[1]) move(2, 1);
}

}  // namespace

Loaded<std::vector<UnitDef>> parse_units(const ini::Ini& ini) {
    Loaded<std::vector<UnitDef>> out;
    std::vector<bool> unit_section(ini.sections.size());
    size_t count = 0;
    for (size_t i = 0; i < ini.sections.size(); ++i) {
        unit_section[i] = is_unit(ini.sections[i]);
        count += unit_section[i] ? 1 : 0;
    }
    out.value.reserve(count);
    for (size_t i = 0; i < ini.sections.size(); ++i)
        if (unit_section[i])
            if (auto u = read_unit(ini.sections[i], out.warnings)) out.value.push_back(std::move(*u));
    keep_last_of_each_id(out.value);

    // Several types may share a name; it stands for the highest id.
    std::unordered_map<std::string_view, uint32_t> by_name;
    for (const UnitDef& u : out.value) {
        auto [it, fresh] = by_name.emplace(u.name, u.global_index);
        if (!fresh) it->second = std::max(it->second, u.global_index);
    }

    // A row takes its upgrade keys from the section whose position in the
    // file equals its id, which the source game's own files rely on.
    for (UnitDef& u : out.value) {
        if (u.global_index > ini.sections.size()) continue;
        if (!unit_section[u.global_index - 1]) continue;
        std::vector<Upgrade> found = candidates(ini.sections[u.global_index - 1]);
        u.upgrades.reserve(found.size());
        for (Upgrade& c : found) {
            auto it = by_name.find(c.unit_name);
            if (it == by_name.end()) {
                out.warnings.push_back(u.name + " (GlobalIndex " + std::to_string(u.global_index) +
                                       "): upgrade to " + c.unit_name + ": no unit of that name, no option");
                continue;
            }
            c.target = it->second;
            u.upgrades.push_back(std::move(c));
        }
        normalise_slots(u.upgrades);
    }
    return out;
}

std::vector<std::pair<uint32_t, size_t>> unit_picture_frames(const ini::Ini& ini) {
    std::unordered_map<uint32_t, size_t> frames;
    size_t n = 0;
    for (const ini::Section& s : ini.sections) {
        if (!is_unit(s)) continue;
        const std::string* v = s.get("GlobalIndex");
        if (v && !v->empty()) {
            const int32_t id = ini::loose_int(*v);
            if (id >= 1) frames[static_cast<uint32_t>(id)] = n;
        }
        ++n;
    }
    std::vector<std::pair<uint32_t, size_t>> out(frames.begin(), frames.end());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace qm::data

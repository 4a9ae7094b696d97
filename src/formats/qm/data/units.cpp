#include "formats/qm/data/units.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "core/diag/panic.hpp"
#include "formats/qm/data/rows.hpp"

namespace qm::data {

namespace {

constexpr KeyList UNIT_KEYS(
    {
        "GlobalIndex",    "Name",
        "Descript",       "IconIndex",
        "Cost",           "CostMultipler",
        "CostGoldDiv",    "StartExpirience",
        "LevelMultipler", "Hits",
        "AttackBlow",     "AttackShot",
        "MagicPower",     "DefenceBlow",
        "DefenceShot",    "ProtectLife",
        "ProtectDeath",   "ProtectElemental",
        "Initiative",     "Manevres",
        "Regen",          "Vampirizm",
        "Magic",          "MagicDirection",
        "Nature",         "Bonus",
        "Surrender",      "Evasion",
        "MinMagicPower",  "ManaDrain",
        "NextUnit1",      "NextUnit2",
        "NextUnit3",      "NextUnit1Level",
        "NextUnit2Level", "NextUnit3Level",
    },
    "d");

constexpr UnitKeys UNIT_ROW{UNIT_KEYS["Name"], UNIT_KEYS["StartExpirience"], UNIT_KEYS["Cost"]};

constexpr FieldKey NEXT_UNIT[] = {UNIT_KEYS["NextUnit1"], UNIT_KEYS["NextUnit2"], UNIT_KEYS["NextUnit3"]};
constexpr FieldKey NEXT_UNIT_LEVEL[] = {UNIT_KEYS["NextUnit1Level"], UNIT_KEYS["NextUnit2Level"],
                                        UNIT_KEYS["NextUnit3Level"]};

constexpr IntField<UnitDef> STATS_IN_ORDER[] = {
    {UNIT_KEYS["IconIndex"], &UnitDef::icon_index},
    {UNIT_KEYS["Cost"], &UnitDef::cost},
    {UNIT_KEYS["CostMultipler"], &UnitDef::cost_multipler},
    {UNIT_KEYS["CostGoldDiv"], &UnitDef::cost_gold_div},
    {UNIT_KEYS["StartExpirience"], &UnitDef::start_expirience},
    {UNIT_KEYS["LevelMultipler"], &UnitDef::level_multipler},
    {UNIT_KEYS["Hits"], &UnitDef::hits},
    {UNIT_KEYS["AttackBlow"], &UnitDef::attack_blow},
    {UNIT_KEYS["AttackShot"], &UnitDef::attack_shot},
    {UNIT_KEYS["MagicPower"], &UnitDef::magic_power},
    {UNIT_KEYS["DefenceBlow"], &UnitDef::defence_blow},
    {UNIT_KEYS["DefenceShot"], &UnitDef::defence_shot},
    {UNIT_KEYS["ProtectLife"], &UnitDef::protect_life},
    {UNIT_KEYS["ProtectDeath"], &UnitDef::protect_death},
    {UNIT_KEYS["ProtectElemental"], &UnitDef::protect_elemental},
    {UNIT_KEYS["Initiative"], &UnitDef::initiative},
    {UNIT_KEYS["Manevres"], &UnitDef::manevres},
    {UNIT_KEYS["Regen"], &UnitDef::regen},
    {UNIT_KEYS["Vampirizm"], &UnitDef::vampirizm},
};

// The upgrade keys of one unit section, as views into its Ini.
struct Candidates {
    struct One {
        std::string_view unit_name;
        int32_t level;
        uint8_t slot;
    };
    std::array<One, 3> list;
    uint8_t count = 0;
};

// Upgrades are linked for the whole table later; reading them here marks
// them, so they are not extra.
Candidates candidates(const Fields& f) {
    Candidates out;
    for (size_t k = 0; k < 3; ++k) {
        const std::string_view* name = f.entry(NEXT_UNIT[k]);
        const std::string_view* level = f.entry(NEXT_UNIT_LEVEL[k]);
        if (!name || name->empty()) continue;
        out.list[out.count++] = {*name, level ? text::ini::loose_int(*level) : 0, static_cast<uint8_t>(k + 1)};
    }
    return out;
}

// Reads the row into u; false when the section is skipped.
bool read_unit(const Fields& f, UnitDef& u, RowText::Pool& texts, std::vector<std::string>& warnings) {
    auto id = f.global_index(UNIT_KEYS["GlobalIndex"]);
    if (!id) {
        warnings.push_back(std::move(id).error());
        return false;
    }
    u.global_index = *id;
    u.name = f.text(UNIT_KEYS["Name"], texts);
    u.descript = f.text(UNIT_KEYS["Descript"], texts);
    for (const IntField<UnitDef>& k : STATS_IN_ORDER) u.*k.field = f.integer(k.key);
    u.magic = f.enum_opt(UNIT_KEYS["Magic"], MagicKind::parse);
    u.magic_direction = f.enum_opt(UNIT_KEYS["MagicDirection"], MagicDirection::parse);
    if (const std::string_view* v = f.entry(UNIT_KEYS["Nature"]); v && !v->empty() && *v != "People") {
        if (auto n = Nature::parse(*v)) {
            u.nature = *n;
        } else {
            f.warn("Nature", *v, "unknown value, read as none");
        }
    }
    u.bonus = f.enum_opt(UNIT_KEYS["Bonus"], Bonus::known_token);
    u.surrender = f.integer(UNIT_KEYS["Surrender"]);
    f.mods("d-", u.d_mods);
    u.evasion = f.opt_int(UNIT_KEYS["Evasion"]);
    u.min_magic_power = f.opt_int(UNIT_KEYS["MinMagicPower"]);
    u.mana_drain = f.opt_int(UNIT_KEYS["ManaDrain"]);
    f.extra(u.extra);
    f.finish(warnings);
    return true;
}

// A single branch sits in the middle, two branches left and right.
void normalise_slots(Upgrades& ups) {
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

Loaded<std::vector<UnitDef>> parse_units(const text::ini::Ini& ini) {
    Loaded<std::vector<UnitDef>> out;
    // Indexed by section position; count 0 for sections that are no unit.
    std::vector<Candidates> upgrade_keys(ini.sections.size());
    std::vector<bool> unit_section(ini.sections.size());
    reserve_rows(out.value, ini.sections.size());
    Fields::SlotCache cache(UNIT_KEYS);
    // A name, a description and two upgrade names are some 250 bytes a unit.
    RowText::Pool texts(std::clamp<size_t>(ini.sections.size() * 288, 256, 64 << 10));
    for (size_t i = 0; i < ini.sections.size(); ++i) {
        const Fields f(ini.sections[i], cache);
        if (!is_unit(f, UNIT_ROW)) continue;
        unit_section[i] = true;
        upgrade_keys[i] = candidates(f);
        if (!read_unit(f, out.value.emplace_back(), texts, out.warnings)) out.value.pop_back();
    }
    keep_last_of_each_id(out.value);
    out.value.shrink_to_fit();

    // Several types may share a name; it stands for the highest id. Names
    // go into an open-addressing table by their hash, which settles most
    // comparisons (names share long beginnings: "Воин номер ...").
    struct Named {
        size_t hash = 0;
        std::string_view name;
        uint32_t id = 0;  // 0: a free place (ids start at 1)
    };
    size_t places = 16;
    while (places < 2 * out.value.size()) places *= 2;
    std::vector<Named> by_name(places);
    auto place_of = [&](std::string_view name, size_t hash) -> Named& {
        size_t at = hash & (places - 1);
        while (by_name[at].id != 0 && (by_name[at].hash != hash || by_name[at].name != name))
            at = (at + 1) & (places - 1);
        return by_name[at];
    };
    for (const UnitDef& u : out.value) {
        const size_t hash = key_hash::hash_of(u.name);
        Named& place = place_of(u.name, hash);
        if (place.id == 0) place = {hash, u.name, u.global_index};
        place.id = std::max(place.id, u.global_index);
    }
    auto id_of = [&](std::string_view name) -> std::optional<uint32_t> {
        const Named& place = place_of(name, key_hash::hash_of(name));
        if (place.id == 0) return std::nullopt;
        return place.id;
    };

    // A row takes its upgrade keys from the section whose position in the
    // file equals its id, which the source game's own files rely on.
    for (UnitDef& u : out.value) {
        if (u.global_index > ini.sections.size()) continue;
        if (!unit_section[u.global_index - 1]) continue;
        const Candidates& found = upgrade_keys[u.global_index - 1];
        if (found.count == 0) continue;
        for (size_t k = 0; k < found.count; ++k) {
            const Candidates::One& c = found.list[k];
            const std::optional<uint32_t> target = id_of(c.unit_name);
            if (!target) {
                out.warnings.push_back(std::string(u.name) + " (GlobalIndex " + std::to_string(u.global_index) +
                                       "): upgrade to " + std::string(c.unit_name) +
                                       ": no unit of that name, no option");
                continue;
            }
            u.upgrades.push_back({texts.add(c.unit_name), target, c.level, c.slot});
        }
        normalise_slots(u.upgrades);
    }
    return out;
}

void Upgrades::push_back(Upgrade u) {
    if (size_ == MAX) diag::panic("a unit type with more than three upgrades");
    items_[size_++] = std::move(u);
}

std::vector<std::pair<uint32_t, size_t>> unit_picture_frames(const text::ini::Ini& ini) {
    std::unordered_map<uint32_t, size_t> frames;
    size_t n = 0;
    for (const text::ini::Section& s : ini.sections) {
        if (!is_unit(Fields(s, UNIT_KEYS), UNIT_ROW)) continue;
        const std::string_view* v = s.get("GlobalIndex");
        if (v && !v->empty()) {
            const int32_t id = text::ini::loose_int(*v);
            if (id >= 1) frames[static_cast<uint32_t>(id)] = n;
        }
        ++n;
    }
    std::vector<std::pair<uint32_t, size_t>> out(frames.begin(), frames.end());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace qm::data

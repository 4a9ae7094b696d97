// The spell table ("Rus_Spells.ini"): one section per spell, each with
// three levels of icon, colour and effect.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/qm/data/fields.hpp"
#include "formats/qm/data/loaded.hpp"
#include "formats/qm/data/row_text.hpp"
#include "formats/qm/data/vocab.hpp"
#include "formats/qm/text/ini.hpp"

namespace qm::data {

struct SpellIcon {
    std::optional<std::string> icon;
    std::optional<std::array<int32_t, 3>> color;

    bool operator==(const SpellIcon&) const = default;
};

// A named effect with seven numbers, which the magic rules interpret.
struct SpellEffect {
    std::string name;
    std::array<int32_t, 7> numbers{};

    bool operator==(const SpellEffect&) const = default;
};

struct SpellDef {
    int32_t id = 0;  // the section's position in the file, from 1
    RowText name;
    std::array<SpellIcon, 3> icons;                     // levels 1 to 3
    std::array<std::optional<SpellEffect>, 3> effects;  // levels 1 to 3
    int32_t cost_gold = 0;
    int32_t cost_mana = 0;
    std::optional<MagicKind> type;
    std::optional<int32_t> time_work;
    std::optional<int32_t> time_cast;
    SpellTarget target = SpellTarget::Hero;
    std::optional<int32_t> delta_fixed_hits;
    std::optional<int32_t> delta_percent_hits;
    Mods d_mods;
    Mods p_mods;
    std::optional<int32_t> life_lose;
    Extra extra;

    bool operator==(const SpellDef&) const = default;
};

// A curse: cast on the enemy's side rather than the hero's.
inline bool on_enemy(const SpellDef& s) { return s.target == SpellTarget::Enemy || s.target == SpellTarget::OneEnemy; }

// Every spell section in file order; other sections still count towards ids.
Loaded<std::vector<SpellDef>> parse_spells(const text::ini::Ini& ini);

}  // namespace qm::data

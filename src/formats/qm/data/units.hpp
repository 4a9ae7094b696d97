// The units table ("Rus_Units.ini"): every unit type, hero classes
// included, with its stats and its promotions (NextUnit1..3).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/qm/data/bonus.hpp"
#include "formats/qm/data/fields.hpp"
#include "formats/qm/data/loaded.hpp"
#include "formats/qm/data/row_text.hpp"
#include "formats/qm/data/vocab.hpp"
#include "formats/qm/text/ini.hpp"

namespace qm::data {

// One possible promotion of a unit type.
struct Upgrade {
    RowText unit_name;               // the name of the unit type promoted to
    std::optional<uint32_t> target;  // its global_index, once resolved
    int32_t level = 0;
    uint8_t slot = 0;  // branch position 1, 2 or 3

    bool operator==(const Upgrade&) const = default;
};

// A unit type's promotions, one a branch, so at most three: held in place.
class Upgrades {
public:
    static constexpr size_t MAX = 3;

    Upgrade* begin() { return items_.data(); }
    Upgrade* end() { return items_.data() + size_; }
    const Upgrade* begin() const { return items_.data(); }
    const Upgrade* end() const { return items_.data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Upgrade& operator[](size_t i) { return items_[i]; }
    const Upgrade& operator[](size_t i) const { return items_[i]; }
    // A fourth panics.
    void push_back(Upgrade u);

    friend bool operator==(const Upgrades& a, const Upgrades& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<Upgrade, MAX> items_{};
    uint8_t size_ = 0;
};

struct UnitDef {
    uint32_t global_index = 0;
    RowText name;
    RowText descript;
    int32_t icon_index = 0;
    int32_t cost = 0;
    int32_t cost_multipler = 0;
    int32_t cost_gold_div = 0;
    int32_t start_expirience = 0;
    int32_t level_multipler = 0;
    int32_t hits = 0;
    int32_t attack_blow = 0;
    int32_t attack_shot = 0;
    int32_t magic_power = 0;
    int32_t defence_blow = 0;
    int32_t defence_shot = 0;
    int32_t protect_life = 0;
    int32_t protect_death = 0;
    int32_t protect_elemental = 0;
    int32_t initiative = 0;
    int32_t manevres = 0;
    int32_t regen = 0;
    int32_t vampirizm = 0;
    std::optional<MagicKind> magic;
    std::optional<MagicDirection> magic_direction;
    Nature nature = Nature::Normal;
    std::optional<Bonus> bonus;
    int32_t surrender = 0;
    Upgrades upgrades;
    Mods d_mods;
    // Present only in some game builds; see apply_build.
    std::optional<int32_t> evasion;
    std::optional<int32_t> min_magic_power;
    std::optional<int32_t> mana_drain;
    Extra extra;

    bool operator==(const UnitDef&) const = default;
};

// The unit rows in file order, duplicates resolved and upgrades linked.
Loaded<std::vector<UnitDef>> parse_units(const text::ini::Ini& ini);

// (unit id, picture frame) sorted by id: a unit's frame is its position
// among the file's unit sections, counted from 0.
std::vector<std::pair<uint32_t, size_t>> unit_picture_frames(const text::ini::Ini& ini);

}  // namespace qm::data

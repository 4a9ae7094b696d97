#include "game/rules/items/equip.hpp"

#include <algorithm>
#include <array>

#include "game/rules/content/content.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/units/unit.hpp"
#include "game/rules/words/words.hpp"

namespace rules::items {

using qm::data::ArtefactType;

namespace {

constexpr std::array<std::string_view, 13> NAMES = {
    "NoFreeSlot",  "SameType", "SecondWeapon", "WrongClass",  "Unholy",   "WrongSchool", "NotAllowed",
    "NotWearable", "Dead",     "NotAPotion",   "PotionLimit", "PackFull", "NoSuchItem",
};
constexpr std::array<std::string_view, 13> TEXTS = {
    "No free slot.",
    "Already wears an item of that type.",
    "Only one weapon or staff at a time.",
    "This unit cannot use that (warrior, shooter or mage only).",
    "The undead cannot hold holy things.",
    "Only a unit of that school of magic can use it.",
    "Only the hero and a few noble units may wear it.",
    "That cannot be worn.",
    "The dead hold nothing.",
    "That is not a potion.",
    "This character has already drunk two potions. The limit resets after a battle.",
    "The pack is full.",
    "Nothing there.",
};
constexpr std::array<std::string_view, 10> KIND_NAMES = {
    "melee weapon", "ranged weapon", "staff", "armour", "helm", "shield", "ring", "amulet", "potion", "trade goods",
};
constexpr uint32_t HOLY[] = {12, 46, 59, 72, 73, 74, 75, 76, 77, 85, 94, 120, 131};
constexpr uint32_t NOBLE[] = {1, 2, 3, 11, 13, 15, 36, 42, 45, 46, 48, 49, 53, 56, 58, 69, 70, 72, 73, 77, 89, 97, 99};

}  // namespace

std::string text(EquipError e) { return words::tr(TEXTS[static_cast<size_t>(e)]); }
std::string_view name(EquipError e) { return NAMES[static_cast<size_t>(e)]; }

bool is_holy(uint32_t item) { return std::find(std::begin(HOLY), std::end(HOLY), item) != std::end(HOLY); }
bool may_wear_restricted(uint32_t unit_type) {
    return std::find(std::begin(NOBLE), std::end(NOBLE), unit_type) != std::end(NOBLE);
}

std::string kind_name(ArtefactType kind) { return words::tr(KIND_NAMES[static_cast<size_t>(kind)]); }

base::Result<uint8_t, EquipError> slot_for(const content::Content& c, const units::Unit& u, uint32_t id) {
    const auto* it = c.try_item(id);
    if (!it) return base::err(EquipError::NoSuchItem);
    const auto& rules = c.experimental;
    if (id == RESTRICTED_ITEM && u.wage_kind != content::WageKind::Leader && !may_wear_restricted(u.def) &&
        !rules.unlimited_items)
        return base::err(EquipError::NotAllowed);
    if (u.hp <= 0) {
        if (it->type == ArtefactType::Potion && heal_amount(*it) > 999) return base::err(EquipError::NotWearable);
        return base::err(EquipError::Dead);
    }
    if (it->type == ArtefactType::Potion || it->type == ArtefactType::Item) return base::err(EquipError::NotWearable);
    size_t usable = rules.six_cells ? 6 : 4;
    auto first_empty = [&]() -> base::Result<uint8_t, EquipError> {
        for (size_t k = 0; k < usable; ++k)
            if (!u.items[k]) return static_cast<uint8_t>(k);
        return base::err(EquipError::NoFreeSlot);
    };
    if (rules.unlimited_items) return first_empty();

    units::Stats s = units::Stats::of_level(c, u.def, u.level);
    using qm::data::Stat;
    if (it->type == ArtefactType::Shield && s[Stat::AttackBlow] == 0) return base::err(EquipError::WrongClass);
    if (s.nature == qm::data::Nature::Undead && is_holy(id)) return base::err(EquipError::Unholy);
    bool can = true;
    switch (it->type) {
        case ArtefactType::Staff: can = s[Stat::MagicPower] != 0; break;
        case ArtefactType::ShotWeapon:
            can = s[Stat::AttackShot] != 0 && c.unit(u.def).attack_shot <= c.options.shot_weapon_range;
            break;
        case ArtefactType::BlowWeapon: can = s[Stat::AttackBlow] != 0; break;
        default: break;
    }
    if (!can) return base::err(EquipError::WrongClass);
    uint8_t school = it->magic ? static_cast<uint8_t>(static_cast<qm::data::MagicKind::Value>(*it->magic))
                               : units::SCHOOL_NONE;
    if (school != units::SCHOOL_NONE && school != s.school) return base::err(EquipError::WrongSchool);

    bool weapon = false, same = false;
    for (size_t k = 0; k < usable; ++k) {
        if (!u.items[k]) continue;
        const auto* worn = c.try_item(*u.items[k]);
        if (!worn) continue;
        weapon = weapon || is_weapon(worn->type);
        same = same || worn->type == it->type;
    }
    if (is_weapon(it->type) && weapon) return base::err(EquipError::SecondWeapon);
    if (same) return base::err(EquipError::SameType);
    return first_empty();
}

}  // namespace rules::items

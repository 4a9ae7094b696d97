// The items table ("Rus_Artefacts.ini"): weapons, armour, rings, amulets,
// potions and trade goods, one section each.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/data/bonus.hpp"
#include "formats/qm/data/fields.hpp"
#include "formats/qm/data/loaded.hpp"
#include "formats/qm/data/row_text.hpp"
#include "formats/qm/data/vocab.hpp"
#include "formats/qm/text/ini.hpp"

namespace qm::data {

class ArtefactType {
public:
    enum Value : uint8_t { BlowWeapon, ShotWeapon, Staff, Armor, Helm, Shield, Ring, Amulet, Potion, Item };
    constexpr ArtefactType(Value v) : v_(v) {}
    constexpr operator Value() const { return v_; }
    static std::optional<ArtefactType> parse(std::string_view text);
    std::string_view name() const;

private:
    Value v_;
};
// Tests print the values (support/formats/qm/data/vocab.cpp).
std::ostream& operator<<(std::ostream& os, ArtefactType v);

struct ArtefactDef {
    uint32_t global_index = 0;
    ArtefactType type = ArtefactType::Potion;
    RowText name;
    RowText descript;
    RowText icon;
    int32_t cost = 0;
    // The bonus a unit has while it wears the item.
    std::optional<Bonus> bonus;
    std::optional<MagicKind> magic;
    Mods d_mods;  // flat changes
    Mods p_mods;  // changes in percent
    Mods f_mods;  // fixed values (a potion's Hits heals)
    Extra extra;

    bool operator==(const ArtefactDef&) const = default;
};

// Item sections in file order; a later row with the same id replaces an
// earlier one at its own place.
Loaded<std::vector<ArtefactDef>> parse_artefacts(const text::ini::Ini& ini);

}  // namespace qm::data

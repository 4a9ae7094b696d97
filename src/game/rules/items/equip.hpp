// Which of a unit's six item cells an item may go into, and why it may be
// refused; the item kinds' interface names.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "formats/qm/data/items.hpp"

namespace rules::content {
class Content;
}
namespace rules::units {
struct Unit;
}

namespace rules::items {

enum class EquipError : uint8_t {
    NoFreeSlot,
    SameType,
    SecondWeapon,
    WrongClass,
    Unholy,
    WrongSchool,
    NotAllowed,
    NotWearable,
    Dead,
    NotAPotion,
    PotionLimit,
    PackFull,
    NoSuchItem,
};

// The interface text, in the language in force.
std::string text(EquipError e);
// The variant's name.
std::string_view name(EquipError e);
// Tests print it (support/game/rules/print.cpp).
std::ostream& operator<<(std::ostream& os, EquipError e);

// The restricted item and the holy items.
inline constexpr uint32_t RESTRICTED_ITEM = 154;
bool is_holy(uint32_t item);
bool may_wear_restricted(uint32_t unit_type);

// The cell (0 to 5) the item would go into.
base::Result<uint8_t, EquipError> slot_for(const content::Content& c, const units::Unit& u, uint32_t item);

std::string kind_name(qm::data::ArtefactType kind);

inline bool is_weapon(qm::data::ArtefactType k) {
    return k == qm::data::ArtefactType::BlowWeapon || k == qm::data::ArtefactType::ShotWeapon ||
           k == qm::data::ArtefactType::Staff;
}

}  // namespace rules::items

// The results of the player's item actions (the actions themselves are
// methods of rules::playthrough::Game).
#pragma once

#include <cstdint>
#include <variant>

#include "game/rules/items/equip.hpp"

namespace rules::items {

namespace pack_press {
struct PickedUp {
    uint32_t item;
    bool operator==(const PickedUp&) const = default;
};
struct PutDown {
    uint32_t item;
    bool operator==(const PutDown&) const = default;
};
struct Swapped {
    uint32_t put;
    uint32_t taken;
    bool operator==(const Swapped&) const = default;
};
struct Nothing {
    bool operator==(const Nothing&) const = default;
};
}  // namespace pack_press
using PackPress = std::variant<pack_press::PickedUp, pack_press::PutDown, pack_press::Swapped, pack_press::Nothing>;

namespace worn_press {
struct TookOff {
    uint32_t item;
    bool operator==(const TookOff&) const = default;
};
struct PutOn {
    uint32_t item;
    bool operator==(const PutOn&) const = default;
};
struct Swapped {
    uint32_t worn;
    uint32_t taken;
    bool operator==(const Swapped&) const = default;
};
struct Nothing {
    bool operator==(const Nothing&) const = default;
};
struct Refused {
    EquipError error;
    bool operator==(const Refused&) const = default;
};
}  // namespace worn_press
using WornPress =
    std::variant<worn_press::TookOff, worn_press::PutOn, worn_press::Swapped, worn_press::Nothing, worn_press::Refused>;

namespace give {
struct Drunk {
    int32_t healed;
    bool operator==(const Drunk&) const = default;
};
struct Packed {
    uint32_t item;
    bool operator==(const Packed&) const = default;
};
struct Worn {
    uint32_t item;
    bool operator==(const Worn&) const = default;
};
struct Refused {
    EquipError error;
    bool operator==(const Refused&) const = default;
};
}  // namespace give
using GiveOutcome = std::variant<give::Drunk, give::Packed, give::Worn, give::Refused>;

}  // namespace rules::items

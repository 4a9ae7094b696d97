// Stand-in for rules::pack_order: only the item groups and their membership by item kind; the pack's sort orders are missing.
#pragma once

#include <cstdint>

namespace rules::pack_order {

// 0 All, 1 Weapons, 2 Armour, 3 Helms, 4 Shields, 5 Rings, 6 Amulets, 7 Potions, 8 Other.
struct ItemGroup {
    static constexpr uint8_t COUNT = 9;
    static bool holds(uint8_t group, uint8_t kind) {
        switch (group) {
            case 0: return true;
            case 1: return kind <= 2;
            case 8: return kind > 8;
            default: return group <= 7 && kind == group + 1;
        }
    }
};

}  // namespace rules::pack_order

// The seven picture effects the battle screen plays over units, as the
// global options name them: a picture name, a shift of each colour channel
// and a vertical offset.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::data {

struct BattleEffect {
    std::string name;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t alpha = 0;
    int32_t y_shift = 0;

    // "name, red, green, blue, alpha, y_shift"; a missing or unreadable
    // number is 0, later pieces are ignored.
    static BattleEffect parse(std::string_view value);
    // Shifts one pixel (red in bits 0-7 ... alpha in bits 24-31); the result
    // carries a 5-bit alpha.
    uint32_t pixel(uint32_t rgba) const;

    bool operator==(const BattleEffect&) const = default;
};

// The effects of the default global options.
std::array<BattleEffect, 7> default_battle_effects();

}  // namespace qm::data

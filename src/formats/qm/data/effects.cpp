#include "formats/qm/data/effects.hpp"

#include <algorithm>

#include "formats/qm/data/pieces.hpp"
#include "formats/qm/text/ini.hpp"

namespace qm::data {

BattleEffect BattleEffect::parse(std::string_view value) {
    BattleEffect e;
    const auto pieces = text::ini::fields_of<6>(value);
    e.name = std::string(trim(pieces[0]));
    int32_t* fields[] = {&e.red, &e.green, &e.blue, &e.alpha, &e.y_shift};
    for (size_t i = 0; i < 5; ++i) *fields[i] = strict_i32(trim(pieces[i + 1])).value_or(0);
    return e;
}

uint32_t BattleEffect::pixel(uint32_t rgba) const {
    const int32_t r = static_cast<int32_t>(rgba & 0xFF);
    const int32_t g = static_cast<int32_t>((rgba >> 8) & 0xFF);
    const int32_t b = static_cast<int32_t>((rgba >> 16) & 0xFF);
    const int32_t a = static_cast<int32_t>(rgba >> 24);
    // Shifts come from the tables; add in 64 bits so no value overflows.
    auto shift = [](int32_t c, int32_t by) {
        return static_cast<uint32_t>(std::clamp<int64_t>(int64_t(c) + by, 0, 255));
    };
    const uint32_t r2 = shift(r, red), g2 = shift(g, green), b2 = shift(b, blue);
    uint32_t a2 = shift(a, alpha);
    if ((r > 16 || g > 16 || b > 16) && a2 < 8) a2 = 8;
    return r2 | g2 << 8 | b2 << 16 | (a2 >> 3) << 24;
}

std::array<BattleEffect, 7> default_battle_effects() {
    return {{
        {"--KUSKI", 0, -70, -150, -200, 20},
        {"--KUSKIBIG", 0, -70, -150, -200, 20},
        {"--PAR", 0, -100, -200, -200, 0},
        {"--RAYS", -70, -200, 0, -200, 0},
        {"--CURE", -200, 0, 0, -150, 0},
        {"--POTION", -100, 0, 0, 0, 0},
        {"--UPGRADE", -100, 0, -100, -100, 0},
    }};
}

}  // namespace qm::data

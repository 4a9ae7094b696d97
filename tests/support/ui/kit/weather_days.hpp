// The first day of a map's weather schedule on which snow falls on it: the
// weather tests' day to draw at noon.
#pragma once

#include <cstdint>
#include <span>

#include "game/rules/map/tile_map.hpp"
#include "ui/kit/layers/weather/weather.hpp"

namespace morvek_test {

// 10000 when none does in the first 10000 days.
inline uint64_t first_snow_day(const rules::map::TileMap& m) {
    const ui::weather::Schedule s{std::nullopt,
                                  ui::weather::map_seed(uint32_t(m.width), uint32_t(m.height),
                                                        std::span(m.codes.data(), size_t(m.width) * size_t(m.height)))};
    uint64_t day = 0;
    while (day < 10000 && !(s.day_level(day, ui::weather::SNOW) > 0)) ++day;
    return day;
}

}  // namespace morvek_test

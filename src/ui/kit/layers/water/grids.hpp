// What the map drawing knows of its water: how far each water cell lies from
// the nearest bank (the outside of the map counts as one), which water is wide
// open water and which is narrow, and how fast each river cell flows. The
// terrain layer packs them into its per-cell tables.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace ui::water {

inline constexpr uint32_t UNREACHED = 0xFFFFFFFFu;

// Steps to the nearest land (the outside of the map is a bank): 0 on land.
std::vector<uint32_t> bank_distance(std::span<const uint8_t> codes, uint32_t w, uint32_t h);
// Open water more than five cells from any bank and the water within six steps of it.
std::vector<uint8_t> wide_water(std::span<const uint32_t> bank, uint32_t w, uint32_t h);
std::vector<float> river_speed(std::span<const uint8_t> codes, uint32_t w, uint32_t h,
                               std::span<const std::pair<float, float>> flow);

}  // namespace ui::water

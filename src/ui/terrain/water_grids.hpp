// Stand-in for ui::water: the bank distance, wide water and river speed grids the terrain layer's Flow and Bank tables need; their home beside the live-water preferences and the wakes are missing.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace ui::terrain::water_grids {

inline constexpr uint32_t UNREACHED = 0xFFFFFFFFu;

// Steps to the nearest land (the outside of the map is a bank): 0 on land.
std::vector<uint32_t> bank_distance(std::span<const uint8_t> codes, uint32_t w, uint32_t h);
// Open water more than five cells from any bank and the water within six steps of it.
std::vector<uint8_t> wide_water(std::span<const uint32_t> bank, uint32_t w, uint32_t h);
std::vector<float> river_speed(std::span<const uint8_t> codes, uint32_t w, uint32_t h,
                               std::span<const std::pair<float, float>> flow);

}  // namespace ui::terrain::water_grids

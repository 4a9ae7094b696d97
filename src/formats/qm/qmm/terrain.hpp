// The terrain section: one code a cell, row by row, stored as run-length
// pairs (value, count - 1).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/qm/error.hpp"

namespace qm::qmm {

// The most cells a map may have; larger sizes are refused, not allocated.
inline constexpr uint64_t MAX_CELLS = uint64_t(1) << 26;

// The grid of exactly width × height codes: short sections are padded with
// zeros, long ones cut; more than `max_cells` cells are refused.
QmResult<std::vector<uint8_t>> expand_terrain(std::span<const uint8_t> section, uint32_t width, uint32_t height,
                                              uint64_t max_cells = MAX_CELLS);

// Appends the section for a grid: maximal runs of at most 256 cells.
void compress_terrain(std::span<const uint8_t> grid, std::vector<uint8_t>& out);

}  // namespace qm::qmm

// Reads a Portable Executable's section table to turn a virtual address into
// a file offset; used to tell the source game's two builds apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::install {

// None for anything that does not fit: never fails loudly.
std::optional<uint64_t> pe_file_offset(std::string_view exe, uint64_t address);

}  // namespace qm::install

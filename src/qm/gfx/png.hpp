// RGBA pictures as PNG bytes, for the pictures the program writes (scripted
// shots, the exit picture, photo mode's shots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace qm::gfx {

// Straight RGBA rows from the top; an error text when the picture has no
// pixels or the encoder fails.
base::Result<std::string, std::string> encode_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

}  // namespace qm::gfx

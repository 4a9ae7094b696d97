// The water animation: 32 numbered frames, one every 100 ms.
#pragma once

#include <cstdint>
#include <string>

namespace qm::gfx {

uint32_t water_frame(int64_t ms);
// "Graphics/Textures/Water/TEXTURE" + the number, at least 3 digits, + ".BMP".
std::string water_frame_file(uint64_t frame);

}  // namespace qm::gfx

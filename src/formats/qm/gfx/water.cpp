#include "formats/qm/gfx/water.hpp"

#include <cstdio>

namespace qm::gfx {

uint32_t water_frame(int64_t ms) {
    int64_t tick = ms >= 0 ? ms / 100 : -((-(ms + 1)) / 100) - 1;  // floor division
    int64_t f = tick % 32;
    return uint32_t(f < 0 ? f + 32 : f);
}

std::string water_frame_file(uint64_t frame) {
    char num[24];
    std::snprintf(num, sizeof num, "%03llu", static_cast<unsigned long long>(frame));
    return std::string("Graphics/Textures/Water/TEXTURE") + num + ".BMP";
}

}  // namespace qm::gfx

#include "qm/gfx/spi.hpp"

#include <cmath>

namespace qm::gfx {

QmResult<Image> decode_spi(Bytes b) {
    uint64_t side = uint64_t(std::round(std::sqrt(double(b.size() / 4))));
    if (side == 0 || 4 * side * side > b.size()) return base::err(QmError::bad_data("SPI size", 0));
    Image im = blank(uint32_t(side), uint32_t(side));
    const uint8_t* in = b.data();
    uint8_t* o = im.rgba.data();
    uint64_t n = side * side;
    for (uint64_t i = 0; i < n; ++i, in += 4, o += 4) {
        o[0] = in[2];
        o[1] = in[1];
        o[2] = in[0];
        o[3] = in[3];
    }
    return im;
}

}  // namespace qm::gfx

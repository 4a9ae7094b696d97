#include "formats/qm/gfx/spi.hpp"

#include <cmath>
#include <cstring>

namespace qm::gfx {

QmResult<Image> decode_spi(Bytes b) {
    uint64_t side = uint64_t(std::round(std::sqrt(double(b.size() / 4))));
    if (side == 0 || 4 * side * side > b.size()) return base::err(QmError::BadValue{"SPI size", 0});
    Image im = unset(uint32_t(side), uint32_t(side));
    const uint8_t* in = b.data();
    uint8_t* o = im.rgba.data();
    uint64_t n = side * side, i = 0;
    // B, G, R, A to R, G, B, A: swap bytes 0 and 2 of each little-endian word,
    // eight pixels at a time.
    typedef uint32_t v8u __attribute__((vector_size(32)));
    for (; i + 8 <= n; i += 8, in += 32, o += 32) {
        v8u x;
        std::memcpy(&x, in, sizeof x);
        x = (x & 0xff00ff00u) | (x >> 16 & 0xffu) | (x & 0xffu) << 16;
        std::memcpy(o, &x, sizeof x);
    }
    for (; i < n; ++i, in += 4, o += 4) {
        o[0] = in[2];
        o[1] = in[1];
        o[2] = in[0];
        o[3] = in[3];
    }
    return im;
}

}  // namespace qm::gfx

// .lit pictures: a 16-byte header and either raw YCbCr pixels or planes of
// 8x8 blocks of quantised DCT coefficients (no entropy coding), with optional
// halved chroma and an alpha plane.
#pragma once

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

// T[u][x]: the orthonormal 8-point DCT-II basis.
using LitBasis = std::array<std::array<double, 8>, 8>;
inline const LitBasis& lit_basis() {
    static const LitBasis t = [] {
        LitBasis b{};
        for (int x = 0; x < 8; ++x) b[0][x] = std::sqrt(0.125);
        for (int u = 1; u < 8; ++u)
            for (int x = 0; x < 8; ++x) {
                int k = (2 * x + 1) * u;
                b[u][x] = 0.5 * std::cos((double(k) * M_PI) * 0.0625);
            }
        return b;
    }();
    return t;
}

QmResult<Image> decode_lit(Bytes bytes);

}  // namespace qm::gfx

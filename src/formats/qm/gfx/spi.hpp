// .spi pictures: a headerless square of B, G, R, A pixels.
#pragma once

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

QmResult<Image> decode_spi(Bytes bytes);

}  // namespace qm::gfx

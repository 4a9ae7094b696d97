// .spi pictures: a headerless square of B, G, R, A pixels.
#pragma once

#include "qm/gfx/bytes.hpp"
#include "qm/error.hpp"
#include "qm/gfx/image.hpp"

namespace qm::gfx {

QmResult<Image> decode_spi(Bytes bytes);

}  // namespace qm::gfx

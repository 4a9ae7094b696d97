// Windows bitmaps as the source game stores them: uncompressed 8-, 24- and
// 32-bit, the 8-bit palette always at offset 54.
#pragma once

#include "qm/gfx/bytes.hpp"
#include "qm/error.hpp"
#include "qm/gfx/image.hpp"

namespace qm::gfx {

QmResult<Image> decode_bmp(Bytes bytes);

}  // namespace qm::gfx

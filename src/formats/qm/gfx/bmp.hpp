// Windows bitmaps as the source game stores them: uncompressed 8-, 24- and
// 32-bit, the 8-bit palette always at offset 54.
#pragma once

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

QmResult<Image> decode_bmp(Bytes bytes);

}  // namespace qm::gfx

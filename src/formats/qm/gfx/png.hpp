// RGBA pictures as PNG bytes, for the pictures the program writes (scripted
// shots, the exit picture, photo mode's shots), and PNG bytes from outside
// (hub previews, promos, the holiday sleigh) read back under a size cap,
// and the other picture formats promos come in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

// Straight RGBA rows from the top; an error text when the picture has no
// pixels or the encoder fails.
base::Result<std::string, std::string> encode_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

// The pictures read from outside are at most this wide and high.
inline constexpr uint32_t MAX_OUTSIDE_SIDE = 4096;
// The pixels of PNG bytes; none when they do not decode or the header's
// size is above max_side on either side (checked before any pixel is read).
std::optional<Image> decode_png(std::string_view bytes, uint32_t max_side = MAX_OUTSIDE_SIDE);
// A picture from outside in a format its bytes tell (PNG, a Windows bitmap,
// JPEG, GIF or a still WebP), under the same size cap; none for any other.
std::optional<Image> decode_picture(std::string_view bytes, uint32_t max_side = MAX_OUTSIDE_SIDE);

}  // namespace qm::gfx

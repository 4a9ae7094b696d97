// Decoding sound files: WAV (plain PCM, 8 or 16 bits, 1 or 2 channels),
// headerless 16-bit ".raw" music and Ogg Vorbis, chosen by the extension.
#pragma once

#include <string>

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/sound/pcm.hpp"

namespace qm::sound {

inline constexpr uint32_t MIN_RATE = 4000;
inline constexpr uint32_t MAX_RATE = 192000;
inline constexpr uint64_t MAX_OGG_BYTES = 268435456;  // 256 MiB of samples

QmError bad(std::string message);
QmResult<Pcm> parse_wav(gfx::Bytes bytes);
QmResult<Pcm> parse_ogg(gfx::Bytes bytes);
QmResult<Pcm> decode(const std::string& name, gfx::Bytes bytes, uint32_t raw_rate);

}  // namespace qm::sound

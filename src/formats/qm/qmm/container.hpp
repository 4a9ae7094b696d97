// The container around a map payload: a 12-byte "AIpf" header and the payload
// compressed with bzip2, as one stream or as a run of chunks, the one stream
// optionally scrambled. decode unwraps any of these; encode always writes one
// plain stream.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/qm/error.hpp"

namespace qm::qmm::container {

// The kind byte (low) and the scramble-mode byte (high) of a container.
using Tag = uint16_t;

// The tag of maps that never came out of a container: kind 19, mode 0.
inline constexpr Tag DEFAULT_TAG = 0x0013;

// Maps are a few hundred KiB; anything decompressing past this is refused,
// so a tiny hostile file cannot exhaust memory.
inline constexpr uint64_t MAX_PAYLOAD = 256ull << 20;

// The value that scramble mode 1 combines by exclusive-or with the body byte
// at a position (counted from the first byte after the header).
using Scramble = uint8_t (*)(uint64_t position);

// The mode-1 function of the source game's format. It is not known yet, so
// mode-1 files fail with the unreadable-mode error; once it is, it goes here.
inline constexpr Scramble MODE1_SCRAMBLE = nullptr;

struct Decoded {
    std::vector<uint8_t> payload;
    Tag tag = DEFAULT_TAG;
};

// Whether the file starts as a container does ("A?pf": the second byte
// tells one stream from chunks).
bool has_magic(std::span<const uint8_t> file);

// The payload, read with the mode-1 function given (nullptr: mode 1 cannot
// be read) and refused beyond `limit` bytes.
QmResult<Decoded> decode(std::span<const uint8_t> file, Scramble mode1 = MODE1_SCRAMBLE, uint64_t limit = MAX_PAYLOAD);

// The header and one bzip2 stream (block size 9). The mode byte written is
// always 0: the writer never scrambles.
std::vector<uint8_t> encode(Tag tag, std::span<const uint8_t> payload);

// Decompresses exactly one bzip2 stream, appending to out; what follows its
// end marker is ignored, and out may not grow beyond `limit` bytes.
base::Status<QmError> bunzip_into(std::span<const uint8_t> in, std::vector<uint8_t>& out, uint64_t limit = MAX_PAYLOAD);

// Scrambles or descrambles (the same step) a body in place.
void scramble(std::span<uint8_t> body, Scramble f);

}  // namespace qm::qmm::container

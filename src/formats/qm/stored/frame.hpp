// The converted copy of a picture: one LZ4 frame of the game file's bytes,
// with content size and content checksum, independent blocks whose size
// follows the file's length (64 KiB, 256 KiB or 4 MiB).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "formats/qm/error.hpp"

namespace qm::stored {

// A frame's declared content size beyond this is refused: a small crafted
// file must not make a reader produce gigabytes.
inline constexpr uint64_t MAX_CONTENT_SIZE = uint64_t{1} << 30;

// Checks the frame's structure (block sizes walked first), then decodes it;
// a declared content size over `cap` is refused before anything is decoded.
base::Result<std::string, QmError::Io> decode(std::string_view frame, uint64_t cap = MAX_CONTENT_SIZE);

// The content size from the first 14 bytes of a frame, when they declare one.
std::optional<uint64_t> header_content_size(std::string_view head);

// One frame of the bytes as a converted copy is written.
std::string encode(std::string_view bytes);

}  // namespace qm::stored

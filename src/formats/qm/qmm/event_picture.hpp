// An event's own picture as stored in a map: a u16 width, a u16 height and
// 16-bit ARGB4444 pixels whose alpha runs on a 5-bit scale, with alpha 66 for
// coloured pixels that carry none.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qm::qmm {

struct EventPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, in stored order
    bool operator==(const EventPicture&) const = default;
};

// None when the bytes are too few for the size they declare.
std::optional<EventPicture> event_picture_rgba(std::span<const uint8_t> bytes);

}  // namespace qm::qmm

#include "formats/qm/qmm/event_picture.hpp"

#include <array>

namespace qm::qmm {

namespace {

// Alpha for each 4-bit value, through the source game's 5-bit scale.
constexpr std::array<uint8_t, 16> ALPHA = [] {
    std::array<uint8_t, 16> a{};
    for (uint32_t n = 0; n < 16; ++n) a[n] = static_cast<uint8_t>((((n * 17) >> 3) * 255 + 15) / 31);
    return a;
}();

}  // namespace

std::optional<EventPicture> event_picture_rgba(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) return std::nullopt;
    EventPicture p;
    p.width = bytes[0] | bytes[1] << 8;
    p.height = bytes[2] | bytes[3] << 8;
    const uint64_t pixels = uint64_t(p.width) * p.height;
    if (bytes.size() - 4 < pixels * 2) return std::nullopt;
    p.rgba.resize(pixels * 4);
    const uint8_t* in = bytes.data() + 4;
    uint8_t* out = p.rgba.data();
    for (uint64_t i = 0; i < pixels; ++i, in += 2, out += 4) {
        const uint32_t v = in[0] | in[1] << 8;
        const uint32_t a = v >> 12;
        out[0] = static_cast<uint8_t>(((v >> 8) & 15) * 17);
        out[1] = static_cast<uint8_t>(((v >> 4) & 15) * 17);
        out[2] = static_cast<uint8_t>((v & 15) * 17);
        out[3] = a == 0 && v != 0 ? 66 : ALPHA[a];
    }
    return p;
}

}  // namespace qm::qmm

// Any bytes given as a picture from outside decode without a fault, and what
// decodes stays within 4,096 x 4,096 with all its pixels; the first bytes
// also pick a smaller cap, which must hold as well.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/qm/gfx/png.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const uint32_t caps[] = {qm::gfx::MAX_OUTSIDE_SIDE, 1 + (size ? data[size - 1] % 64u : 0u)};
    for (const uint32_t cap : caps) {
        const auto picture = qm::gfx::decode_png(in, cap);
        if (!picture) continue;
        if (picture->width == 0 || picture->height == 0 || picture->width > cap || picture->height > cap) std::abort();
        if (picture->rgba.size() != uint64_t(4) * picture->width * picture->height) std::abort();
    }
    return 0;
}

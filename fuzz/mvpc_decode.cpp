// The picture cache's file reader: any bytes give the pictures or none.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "qm/gfx/picture_cache.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    uint64_t key = 0;
    if (size >= 16)
        for (int i = 0; i < 8; ++i) key |= uint64_t(data[8 + i]) << (8 * i);
    auto pics = qm::gfx::picture_cache::decode(key, bytes);
    if (pics) {
        for (auto& p : *pics)
            if (p.rgba.size() != 4ull * p.width * p.height) std::abort();
        // What decodes encodes back to the same bytes' pictures.
        if (qm::gfx::picture_cache::decode(key, qm::gfx::picture_cache::encode(key, *pics)) != pics) std::abort();
    }
    return 0;
}

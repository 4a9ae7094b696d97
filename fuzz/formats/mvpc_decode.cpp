// The picture cache's file reader: any bytes give the pictures or none. The
// input's last 8 bytes are replaced by the file's checksum, so mutations
// reach the decoder instead of stopping at the hash.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/qm/gfx/picture_cache.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= 8) {
        const uint64_t h = qm::gfx::picture_cache::cache_hash(bytes.data(), size - 8);
        for (int i = 0; i < 8; ++i) bytes[size - 8 + i] = static_cast<uint8_t>(h >> (8 * i));
    }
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

// A downloaded save's packed body comes from the service: unpacking must
// refuse what is not a frame with a "zstd: " text, stop at the limit, and
// give back exactly what it packs again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/cloud/pack.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    auto out = cloud::pack::unpack(in);
    if (!out) {
        const std::string& e = out.error();
        if (e.rfind("zstd: ", 0) != 0 && e != "the unpacked save is over the limit") std::abort();
        return 0;
    }
    if (out->size() > cloud::pack::UNPACKED_LIMIT) std::abort();
    // Small results round-trip through our own packing.
    if (out->size() < (1u << 20)) {
        auto again = cloud::pack::pack(*out);
        if (!again || cloud::pack::unpack(*again).value() != *out) std::abort();
    }
    return 0;
}

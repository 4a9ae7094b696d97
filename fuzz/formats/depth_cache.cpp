// Any bytes as a card cache file: no crash, and what is accepted holds only
// cards the drawing can use.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/depth/cache/cache.hpp"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto cards = depth::cache::parse(text, 7, 5);
    if (!cards) return 0;
    for (const auto& c : *cards) {
        check(!c.tris.empty() && c.tris.size() % 3 == 0);
        for (uint16_t t : c.tris) check(t < c.verts.size());
        for (const auto& v : c.verts) check(std::isfinite(v[0]) && std::isfinite(v[1]));
    }
    // What was accepted is written back and read again the same (the files
    // we write carry no ground flag).
    auto flat = *cards;
    for (auto& c : flat) c.ground = false;
    const auto again = depth::cache::parse(depth::cache::text(7, 5, flat), 7, 5);
    check(again && *again == flat);
    return 0;
}

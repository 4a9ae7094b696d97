#include "ui/kit/base/memo/trig.hpp"

#include <bit>
#include <cmath>

namespace ui::memo {

size_t trig_index(float degrees) {
    const uint64_t k = std::bit_cast<uint32_t>(degrees);
    const uint64_t h = (k ^ (k >> 29)) * 56319337913ull;
    return size_t((h >> 32) & 15);
}

std::pair<float, float> sin_cos_degrees(float degrees) {
    const uint32_t key = std::bit_cast<uint32_t>(degrees);
    // The slot lives as long as the thread: its address is looked up once.
    thread_local std::array<TrigEntry, 16>* const table = &TRIG.slot();
    TrigEntry& e = (*table)[trig_index(degrees)];
    if (e.valid && e.key == key) return {e.sin, e.cos};
    const float r = degrees * 0.017453292f;
    e = {1, key, std::sin(r), std::cos(r)};
    return {e.sin, e.cos};
}

}  // namespace ui::memo

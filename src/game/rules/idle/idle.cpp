#include "game/rules/idle/idle.hpp"

namespace rules::idle {

namespace {

constexpr uint8_t FRAMES[11][20] = {
    {},
    {},
    {},
    {},
    {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1, 1, 1},
    {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 0, 0},
    {1, 1, 1, 1, 2, 2, 4, 4, 1, 1, 2, 2, 2, 2, 4, 4, 2, 2, 1, 1},
    {0, 0, 1, 1, 2, 2, 3, 4, 5, 5, 6, 0, 1, 1, 2, 2, 3, 4, 5, 5},
    {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 7, 7, 1, 1, 0, 0},
};

int64_t steps(int64_t t, int64_t per) {
    int64_t s = t / per;
    return s < 0 ? 0 : s;
}

}  // namespace

uint8_t idle_frame(uint8_t kind, int64_t t, int32_t offset) {
    if (kind > 10) return 0;
    return FRAMES[kind][steps(t - offset, 250) % 20];
}

uint8_t ship_idle_frame(int64_t t, int32_t offset) { return static_cast<uint8_t>(steps(t + offset, 200) % 8); }

uint8_t hero_ship_idle_frame(int64_t t) { return static_cast<uint8_t>(steps(t, 200) % 8); }

}  // namespace rules::idle

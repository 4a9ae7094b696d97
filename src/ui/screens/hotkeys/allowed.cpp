#include "ui/screens/hotkeys/allowed.hpp"

namespace ui::hotkeys {

namespace {
constexpr uint64_t bit(unsigned n) { return uint64_t(1) << n; }
// Contexts 2, 3, 4, 6, 7 and 8.
constexpr uint32_t PLAY_CONTEXTS = 0x1DC;
}  // namespace

bool allowed(uint8_t context, uint8_t kind, uint64_t flags, bool bench_running) {
    if (bench_running) return false;
    if (flags & (bit(0) | bit(8))) return false;
    if (context == 12) return kind == LANGUAGE;
    if (kind == QUICK_SAVE) {
        if (!(flags & bit(16)) || (flags & (bit(24) | bit(32)))) return false;
        return context < 32 && (PLAY_CONTEXTS >> context & 1u);
    }
    return true;
}

}  // namespace ui::hotkeys

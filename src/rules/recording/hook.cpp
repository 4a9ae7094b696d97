#include "rules/recording/hook.hpp"

#include <chrono>

namespace rules::recording::hook {

uint32_t game_start(uint8_t kind) {
    const uint64_t ns = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const uint32_t from_clock = static_cast<uint32_t>(ns >> 32) ^ static_cast<uint32_t>(ns);
    return HOOK.with_borrow_mut([&](Hook& h) {
        const uint32_t seed = h.replay_seed.value_or(from_clock);
        h.started_kind = kind;
        h.started_seed = seed;
        return seed;
    });
}

void record_entry(stream::Payload payload, std::optional<stream::Stamp> stamp) {
    HOOK.with_borrow_mut([&](Hook& h) {
        if (h.read_only) return;
        const stream::Stamp s = stamp.value_or(h.last);
        if (h.tap) h.tap->entries.push_back({payload, s});
        if (h.recorder) h.recorder->record({std::move(payload), s});
    });
}

}  // namespace rules::recording::hook

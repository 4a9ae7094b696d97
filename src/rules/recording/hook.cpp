#include "rules/recording/hook.hpp"

namespace rules::recording::hook {

void record_entry(stream::Payload payload, std::optional<stream::Stamp> stamp) {
    HOOK.with_borrow_mut([&](Hook& h) {
        if (h.read_only) return;
        const stream::Stamp s = stamp.value_or(h.last);
        if (h.tap) h.tap->entries.push_back({payload, s});
        if (h.recorder) h.recorder->record({std::move(payload), s});
    });
}

}  // namespace rules::recording::hook

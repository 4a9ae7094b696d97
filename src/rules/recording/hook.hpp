// Stand-in for rules::recording: the hook and record_entry, the one way in, are real; the hook's record is a placeholder.
// The per-thread recording hook: every recordable event of a play-through is
// handed to it exactly once, for the battle tap and the session recorder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "local/local.hpp"
#include "rules/recording/stream.hpp"

namespace rules::recording::hook {

// The battle's capture of what it records.
struct Tap {
    std::vector<stream::Entry> entries;
};

class Recorder {
public:
    virtual ~Recorder() = default;
    virtual void record(stream::Entry entry) = 0;
};

struct Hook {
    bool read_only = false;  // while a replay is watched
    stream::Stamp last;      // set by the recording scopes
    std::optional<Tap> tap;
    std::unique_ptr<Recorder> recorder;
    uint32_t depth = 0;
    uint32_t engine_depth = 0;
    // The seed a watched replay recorded, set by the replay player.
    std::optional<uint32_t> replay_seed;
    // What the last game start noted: its kind (0 new, 1 loaded) and seed.
    uint8_t started_kind = 0;
    uint32_t started_seed = 0;
};

inline constinit local::Local<local::Cell<Hook>> HOOK{[] { return local::Cell<Hook>(); }};

// Raises the thread's engine depth while the battle engine itself acts, so
// the battle commands it issues are not recorded as the player's.
class EngineScope {
public:
    EngineScope() {
        HOOK.with_borrow_mut([](Hook& h) { ++h.engine_depth; });
    }
    ~EngineScope() {
        HOOK.with_borrow_mut([](Hook& h) {
            if (h.engine_depth > 0) --h.engine_depth;
        });
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
};

// The seed of a starting game's map-event generator: the replay's when one
// is watched, else the clock's nanoseconds with their halves folded.
// Stand-in for rules::recording::hook: game_start takes a watched replay's seed from replay_seed and hands no battle settings over.
uint32_t game_start(uint8_t kind);

// Hands one event to the tap (a copy) and the recorder (the payload itself),
// stamped with the given stamp or else the hook's last one. Nothing while
// read-only.
void record_entry(stream::Payload payload, std::optional<stream::Stamp> stamp = std::nullopt);

}  // namespace rules::recording::hook

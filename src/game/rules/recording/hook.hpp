// The per-thread recording hook: every recordable input of a play-through
// is handed to it exactly once, for the battle tap and the session
// recorder; during playback it feeds the recorded engine inputs back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/battle/patch.hpp"
#include "game/rules/recording/battle_start.hpp"
#include "game/rules/recording/stream.hpp"

namespace rules::recording::hook {

class Recorder {
public:
    virtual ~Recorder() = default;
    // Takes the entry; runs while the hook is borrowed, so it must not use it.
    virtual void record(stream::Entry entry) = 0;
};

// The recorded engine inputs of the part of a replay being played back.
// Lists, not deques: a part holds few starts, and a deque allocates on every
// move, as an install does.
struct Playback {
    std::vector<std::pair<uint32_t, stream::Patch>> starts;           // seed, patch, first taken first
    std::vector<std::tuple<uint64_t, uint32_t, uint8_t>> music;       // stretch, ask, track
    std::map<std::pair<uint32_t, uint32_t>, stream::Decision> maxes;  // (battle, move index)
    std::map<uint32_t, stream::Patch> patches;                        // by battle number
    std::map<uint32_t, bool> deploys;                                 // by battle number

    static Playback of(const std::vector<stream::Entry>& entries);
};

struct CapturedBattle {
    battle_start::BattleStart start;
    std::vector<stream::Entry> entries;
};
using Tap = CapturedBattle;

struct Hook {
    std::vector<battle_start::BattleStart> battles;
    std::optional<Playback> playback;
    std::optional<Tap> tap;
    std::optional<std::pair<stream::Stamp, bool>> saved;
    std::unique_ptr<Recorder> recorder;
    stream::Stamp stamp;
    uint32_t depth = 0;
    uint32_t engine = 0;
    uint32_t read_only = 0;
    bool battle_seen = false;
    bool tap_armed = false;

    bool listening() const { return read_only == 0 && (recorder || tap_armed); }
};

inline constinit local::Local<local::Cell<Hook>> HOOK{[] { return local::Cell<Hook>(); }};

// Engine work: commands issued inside it are not the player's.
class EngineScope {
public:
    EngineScope();
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
};

// While a replay is watched: nothing is recorded, and the outermost guard
// puts the stamp and the battle flag back when it closes.
class ReadOnly {
public:
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    ~ReadOnly();

private:
    friend ReadOnly read_only();
    ReadOnly();
};
[[nodiscard]] ReadOnly read_only();

// Hands one input to the tap (a copy) and the recorder, stamped with the
// given stamp or else the hook's current one; nothing while read-only.
void record_input(stream::Input input, std::optional<stream::Stamp> stamp = std::nullopt);

// Replaces the recorder; the one replaced is destroyed.
void install_recorder(std::unique_ptr<Recorder> recorder);

// The seed of a starting (or restored) game's event generator: the
// playback's next one, else the clock's.
uint32_t game_start(bool restored);

// The battle-start steps of Game::start_battle, with the battle's number:
// takes or records the battle patch; true when a BattleStart is wanted.
bool battle_patch(uint32_t battle);
// Hands the BattleStart of a battle being built to the tap and the session.
void hand_battle_start(const battle_start::BattleStart& start);
// After the battle is built: asks the session for a checkpoint.
void battle_built();

// The session's side: takes the battles begun since the last step, and
// reads-and-clears (or sets again) the request for a checkpoint.
std::vector<battle_start::BattleStart> take_battles();
bool take_battle_seen();
void ask_checkpoint_again();

std::optional<stream::Decision> playback_max(uint32_t battle, uint32_t index);
bool playback_deploys(uint32_t battle);
void install_playback(std::optional<Playback> playback);
std::optional<Playback> take_playback();

void arm_battle_tap(bool armed);
bool battle_tap_open();
std::optional<CapturedBattle> take_battle_tap();

// The patch globals as recorded (low 32 bits, with the key) and back.
stream::Patch patch_of(const battle::PatchGlobals& g, uint32_t key);
battle::PatchGlobals globals_of(const stream::Patch& p);

}  // namespace rules::recording::hook

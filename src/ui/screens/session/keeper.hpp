// The session keeper: while a game is in play it keeps a snapshot of it in
// memory, refreshed when the game changes, and a background writer puts the
// newest one on disk as the session slot ("auto/session.mvsave" with the
// marker "session.live" beside "auto"). An orderly end removes the marker,
// so a marker found at start means the last run died in play.
//
// The snapshot and the record of what was written are process-wide, as the
// writer thread and the life-cycle flush (ui/ios) reach them without the App.
// Lock order: WRITE_LOCK before LATEST or WRITTEN; never those two at once.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/rules/save/meta.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::session {

namespace fs = std::filesystem;

// Eight values compared for exact equality: the clock's bits, the hero's
// x and y bits, gold, mana, location + 1 (0 for none), the squad hash and
// the squad's size.
using Fingerprint = std::array<uint64_t, 8>;
Fingerprint fingerprint(const rules::playthrough::Game& g);

// SipHash-1-3 (keys 0, 0) of the text from its first `,"game":` on (the
// whole text without one) up to a `,"meta":` after it, hashed as a slice:
// so the time of saving in the metadata, before the game or (as our save
// documents order their keys) at the end, does not count.
uint64_t snapshot_hash(std::string_view json);

struct Snapshot {
    rules::save::SaveMeta meta;
    fs::path dir;  // the saves root at the time of the snapshot
    std::string json;
    uint64_t hash = 0;  // memory only, never stored

    static Snapshot make(fs::path dir, rules::save::SaveMeta meta, std::string json);
};

// Whether the game is lost for the keeper: its squad has fallen, or its map
// events hold a Defeat.
bool lost(const rules::playthrough::Game& g);

class Keeper {
public:
    std::optional<Fingerprint> fingerprint;
    std::optional<uint32_t> subscriber;
    double last_flush = 0, last_check = 0, last_snapshot = 0;
    bool live = false;

    // Once per frame: `in_play` is free play as the frame judges it, `now`
    // the interface clock in seconds.
    void tick(const rules::playthrough::Game* game, bool in_play, double now);
    // A snapshot at once and a flush asked for, without the tick's timing
    // (just before a battle).
    void save_now(const rules::playthrough::Game& game);
    void save_now(const rules::playthrough::Game& game, double now);
    void end_session();
    // Ends the session and waits until the writer has done everything queued.
    void end();

private:
    void request_flush(double now);
};

// Writes the newest snapshot now, on the calling thread, unless it is what
// was last written.
void flush_now();

// The newest snapshot's hash and the hash last written, for the tick and
// the tests; put_latest replaces the newest snapshot.
std::optional<uint64_t> latest_hash();
std::optional<uint64_t> written_hash();
void put_latest(Snapshot s);
// Queues a flush on the writer thread (started on first use).
void queue_flush();
// Blocks until everything queued before is done.
void barrier();

}  // namespace ui::session

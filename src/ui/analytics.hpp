// Stand-in for ui::analytics: the per-thread slot is real; the telemetry glue is missing (GLUE keeps only the battle's quick mark, battle_ended and save_loaded submit nothing, campaign_started only counts).
// The running session's analytics tracker, per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "local/local.hpp"
#include "telemetry/events.hpp"

namespace rules::game {
class Game;
}

namespace ui::analytics {

extern constinit local::Local<local::Cell<std::optional<telemetry::events::Tracker>>> TRACKER;

// Counts a help text pinned in the options, while a tracker runs.
void help_opened();

// The running battle's analytics state.
struct Glue {
    bool quick_battle = false;  // finished by a quick battle
};
inline constinit local::Local<Glue> GLUE{[] { return Glue(); }};
// Packs and submits the ended battle's record after the consent rules.
inline void battle_ended(const void* /*game*/, const void* /*battle*/, uint8_t /*result_kind*/) {}
// Records that a save was loaded (the App, the save's path and the game).
inline void save_loaded(const void* /*app*/, const std::string& /*path*/, const void* /*game*/) {}

// The games started in this session, for the play statistics.
inline constinit local::Local<uint32_t> CAMPAIGNS{[] { return uint32_t(0); }};
// Records the start of a game.
inline void campaign_started(const rules::game::Game& /*game*/) { ++CAMPAIGNS.slot(); }

}  // namespace ui::analytics

// The interface's analytics hooks: what the player does (a session, a new
// game, a loaded save, each frame's screen, a battle's end) drives the play
// event tracker, the battle records and the load marks of the performance
// report. Nothing is made or recorded while telemetry does not run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "services/telemetry/events.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace rules::playthrough {
class Game;
}
namespace rules::battle {
struct Battle;
}

namespace ui::analytics {

extern constinit local::Local<local::Cell<std::optional<telemetry::events::Tracker>>> TRACKER;

struct Start {
    std::string map, map_hash, difficulty;
    std::vector<std::string> experiments;
};

struct Glue {
    std::optional<std::uint64_t> battle_started_at;
    std::string screen;
    std::optional<Start> start;
    std::uint64_t last_now = 0;
    std::size_t dialogs = 0;
    bool autobattle = false;
    bool reload_before_end = false;
};
inline constinit local::Local<Glue> GLUE{[] { return Glue(); }};

// What the App knows of a frame.
struct FrameFacts {
    std::string_view screen;  // the screen's name
    std::size_t dialogs = 0;  // waiting in the dialog queue
    const rules::playthrough::Game* game = nullptr;
    const settings::Settings* settings = nullptr;
    std::string ai_strength;
};

bool is_base_screen(std::string_view name);
// "original", "low", "medium", "high" or "custom".
std::string graphics(const settings::Settings& s);
std::vector<wire::analytics::Setting> changed_settings(const settings::Settings& s);

void session_start(float window_w, float window_h, const settings::Settings& s);
void campaign_started(const rules::playthrough::Game& game);
void save_loaded(const std::string& path, const rules::playthrough::Game& game, const std::string& ai_strength);
void frame(const FrameFacts& f);
void battle_ended(const rules::playthrough::Game* game, const rules::battle::Battle* battle, std::uint8_t result_kind);
// A help text pinned open in the options.
void help_opened();

// The games started in this session.
inline constinit local::Local<std::uint32_t> CAMPAIGNS{[] { return std::uint32_t(0); }};

}  // namespace ui::analytics

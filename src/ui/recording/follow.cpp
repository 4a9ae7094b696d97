#include "ui/recording/follow.hpp"

#include <optional>

#include "local/local.hpp"
#include "rules/game/game.hpp"
#include "rules/recording/drive.hpp"
#include "rules/recording/header.hpp"
#include "rules/save/folders.hpp"

namespace ui::recording {

namespace {

namespace session = rules::recording::session;

// The game the live session records, by serial.
inline constinit local::Local<std::optional<uint64_t>> LIVE_FOR{[] { return std::optional<uint64_t>(); }};
// A game whose session could not start is not tried again every frame (each
// try captures the whole game).
inline constinit local::Local<std::optional<uint64_t>> FAILED_FOR{[] { return std::optional<uint64_t>(); }};

uint64_t install_hash() {
    const auto dir = rules::save::install_dir();
    if (!dir) return 0;
    auto h = rules::recording::header::install_hash(*dir);
    return h ? h.value() : 0;
}

void close(rules::game::Game* game) {
    session::drive_close(game);
    LIVE_FOR.slot().reset();
}

}  // namespace

void follow(rules::game::Game* game, uint64_t serial, const audio::Settings& settings) {
    if (!game || !settings.record_game) {
        if (session::driving()) close(game);
        return;
    }
    if (session::driving() && LIVE_FOR.slot() == serial) {
        session::drive_frame(*game);
        return;
    }
    if (session::driving()) close(nullptr);
    if (FAILED_FOR.slot() == serial) return;
    const auto games = rules::save::games_dir();
    // Errors are dropped: the game plays on unrecorded.
    FAILED_FOR.slot() = serial;
    if (!games) return;
    const auto header = rules::recording::header::ReplayHeader::of(*game, install_hash());
    const auto folder = session::replays_dir(*games);
    auto started = game->replay ? session::Session::resume(folder, *game->replay, *game, header)
                                : session::Session::start(folder, *game, header);
    if (!started) return;
    FAILED_FOR.slot().reset();
    session::drive(std::move(started.value()), game);
    LIVE_FOR.slot() = serial;
}

void quit(rules::game::Game* game) { close(game); }

}  // namespace ui::recording

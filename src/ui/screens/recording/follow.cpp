#include "ui/screens/recording/follow.hpp"

#include <filesystem>
#include <optional>
#include <string>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/drive.hpp"
#include "game/rules/recording/header.hpp"
#include "game/rules/save/folders.hpp"

namespace ui::recording {

namespace {

namespace session = rules::recording::session;
using detail::State;
using detail::STATE;

std::optional<uint64_t> install_hash(State& st, const std::filesystem::path& dir) {
    if (st.hashed_install != dir || !st.hash) {
        auto h = rules::recording::header::install_hash(dir);
        if (!h) return std::nullopt;
        st.hashed_install = dir;
        st.hash = h.value();
    }
    return st.hash;
}

void close(State& st, rules::playthrough::Game* game) {
    session::drive_close(game);
    st.live_for.reset();
}

}  // namespace

void follow(rules::playthrough::Game* game, uint64_t serial, const settings::Settings& settings) {
    State& st = STATE.slot();
    if (!game || !settings.record_game) {
        if (session::driving()) close(st, game);
        st.live_for.reset();
        return;
    }
    if (session::driving() && st.live_for == serial) {
        session::drive_frame(*game);
        return;
    }
    // The previous game's session: its game is gone.
    if (session::driving()) close(st, nullptr);
    // What is not there yet is tried again next frame, quietly.
    const auto games = rules::save::games_dir();
    if (!games) return;
    uint64_t hash = 0;
    // Without an install (the built-in demo) the record has no install to name.
    if (const auto dir = rules::save::install_dir()) {
        const auto h = install_hash(st, *dir);
        if (!h) return;
        hash = *h;
    }
    const auto header = rules::recording::header::ReplayHeader::of(*game, hash);
    const auto folder = session::replays_dir(*games);
    // The place is taken: a failed resume is retried as a fresh file.
    const auto place = std::exchange(game->replay, std::nullopt);
    auto started = place ? session::Session::resume(folder, *place, *game, header)
                         : session::Session::start(folder, *game, header);
    if (!started) return;
    session::drive(std::move(started.value()), game);
    st.live_for = serial;
}

void quit(rules::playthrough::Game* game) { close(STATE.slot(), game); }

}  // namespace ui::recording

#include "game/rules/recording/drive.hpp"

#include "game/rules/recording/replay_ref.hpp"

namespace rules::recording::session {

namespace {

// Taken out of the slot before it closes: closing runs game code that may
// record, and nothing may hold the slot meanwhile.
std::optional<Session> take() {
    return CURRENT.with_borrow_mut([](std::optional<Session>& s) { return std::exchange(s, std::nullopt); });
}

}  // namespace

void drive(Session s, playthrough::Game* g) {
    drive_close(g);
    CURRENT.with_borrow_mut([&](std::optional<Session>& slot) { slot = std::move(s); });
}

void drive_frame(const playthrough::Game& g) {
    // The pump records nothing itself, so the slot may stay borrowed.
    CURRENT.with_borrow_mut([&](std::optional<Session>& s) {
        if (s) s->pump(g);
    });
}

void drive_close(playthrough::Game* g) {
    if (auto s = take()) s->close(g);
}

bool driving() {
    return CURRENT.with_borrow([](const std::optional<Session>& s) { return s.has_value(); });
}

std::optional<file::ReplayRef> current_save_point() {
    return CURRENT.with_borrow_mut([](std::optional<Session>& s) -> std::optional<file::ReplayRef> {
        if (!s) return std::nullopt;
        return s->save_point();
    });
}

}  // namespace rules::recording::session

// The one-time move of an older release's saves, maps and mods into the
// program's folders: the offer that asks for the old folder (typed into the
// window on a desktop), the waiting window while a worker reads and copies,
// and the notice that counts what was moved. While the move works, other
// screens hold back their writes and starts.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/diag/thread.hpp"
#include "core/local/local.hpp"
#include "game/transfer/old_release.hpp"

namespace ui::saves_move {

// Progress as the waiting window shows it.
struct Count {
    uint8_t kind = 2;  // 0 running without a count, 1 with one, 2 none
    uint64_t total = 0, done = 0;
    bool operator==(const Count&) const = default;
};

// The worker and what it hands back; every busy state holds it, so the
// thread is joined however the move ends.
struct Job {
    diag::Thread thread;
    transfer::Progress progress;
    std::atomic<bool> finished{false};
    std::optional<base::Result<transfer::OldRelease, std::string>> outcome;
};

struct Closed {};
struct Offer {
    bool origin = false;
    std::optional<std::string> message;
    std::string path;  // the typed folder
};
struct Reading {
    bool origin = false;
    std::shared_ptr<Job> job;
};
struct Copying {
    bool origin = false;
    Count count;
    std::shared_ptr<Job> job;
};
struct Running {
    bool origin = false;
    std::shared_ptr<Job> job;
};
struct Result {
    bool origin = false;
    std::string text;
};
using State = std::variant<Closed, Offer, Reading, Copying, Running, Result>;

inline constinit local::Local<State> STATE{[] { return State(Closed{}); }};
inline constinit local::Local<bool> SHOWN{[] { return false; }};
inline constinit local::Local<bool> FINISHED{[] { return false; }};
// When the waiting window began, for its cycling dots.
inline constinit local::Local<double> SINCE{[] { return 0.0; }};

inline bool open() { return !std::holds_alternative<Closed>(STATE.slot()); }
inline bool busy(const State& s) {
    return std::holds_alternative<Reading>(s) || std::holds_alternative<Copying>(s) ||
           std::holds_alternative<Running>(s);
}
inline bool busy() { return busy(STATE.slot()); }

// The scene value as progress: "copying", "copying:N" (capped at 100 of 100).
Count copy_fake(std::string_view value);
void offer_if_due(bool install_known);
void open_from_settings();
// Starts the worker on the picked folder with the places the files go to;
// the message to show when it cannot start.
std::optional<std::string> start(bool origin, const std::filesystem::path& old, transfer::Places places);
void tick();
void modal();
void moving_window(const Count& count);
// The result notice's text.
std::string result_text(const transfer::OldRelease& r);
// At exit: ticks until the move has left its working phases or the wait is
// over; true when it is no longer busy.
bool settle(std::chrono::milliseconds wait);
// Holds the settings file's writes back while the move is busy; at start.
void hook_settings();

}  // namespace ui::saves_move

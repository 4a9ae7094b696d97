// The game archives the player copies onto the device: the folders are
// scanned every five seconds (or at once when asked), an archive found is
// offered for unpacking, and the unpacking runs on the "unpack" thread with
// progress while the title screen keeps drawing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/diag/thread.hpp"
#include "core/local/local.hpp"
#include "formats/qm/unpack/error.hpp"
#include "formats/qm/unpack/unpack.hpp"

namespace ui::mobile {

// A running unpacking: counters shared with the worker, and the worker with
// its result (no worker for a staged job).
struct Job {
    struct Outcome {
        std::mutex mu;
        bool finished = false;
        std::optional<qm::unpack::Done> done;
    };
    std::shared_ptr<std::atomic<uint64_t>> done = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<std::atomic<uint64_t>> total = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<diag::Thread> worker;
    std::shared_ptr<Outcome> outcome;
};
struct Idle {};
struct Failed {
    qm::unpack::UnpackError error;
};
using Unpack = std::variant<Idle, Job, Failed>;

inline constinit local::Local<std::vector<qm::unpack::Found>> ARCHIVES{[] { return std::vector<qm::unpack::Found>(); }};
inline constinit local::Local<double> NEXT_SCAN{[] { return 0.0; }};
inline constinit local::Local<bool> FAKED{[] { return false; }};
inline constinit local::Local<Unpack> UNPACK{[] { return Unpack(Idle{}); }};
// When the App looks for a copied install next (the shell's clock).
inline constinit local::Local<double> NEXT_POLL{[] { return 0.0; }};

void look_for_archives(bool force, double now);
bool unpack_offered();
void start_unpack();
void unpack_tick();
void ask_recheck();
// Takes (reads and clears) the request to look for the install at once.
bool take_recheck();
bool unpacking();
// Whether one of the install roots is an install or holds one directly.
bool install_listed();
// Stages the archive list (and a progress) for a screenshot.
void snapshot_archives(std::string_view names, bool progress, uint64_t percent);
// MORVEK_SCENE_ARCHIVES (names, comma-separated) and MORVEK_SCENE_UNPACK (a
// percentage) stage the list once per run.
void stage_from_env();

}  // namespace ui::mobile

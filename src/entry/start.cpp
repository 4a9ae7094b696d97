#include "entry/start.hpp"

#include "diag/init.hpp"
#include "diag/log.hpp"
#include "diag/secret.hpp"
#include "diag/thread.hpp"
#include "difftest/cli.hpp"
#include "entry/exit.hpp"
#include "entry/lock.hpp"
#include "entry/usage.hpp"
#include "entry/window.hpp"
#include "hub/export_cli.hpp"
#include "lab/flags.hpp"
#include "platform/env.hpp"
#include "platform/instance_lock.hpp"
#include "qm/install/dotenv.hpp"
#include "qm/gfx/picture_cache.hpp"
#include "telemetry/crash.hpp"
#include "ui/clock.hpp"
#include "ui/snapshot.hpp"
#include "ui/trailer.hpp"

namespace entry {

std::pair<uint32_t, uint32_t> window_size() {
    if (const auto* slot = ui::trailer::CONFIG.get(); slot && *slot) return {(*slot)->width, (*slot)->height};
    const auto text = platform::env_text("MORVEK_SIZE");
    if (!text) return {1280, 800};
    const auto s = ui::snapshot::size();
    if (s && s->first >= 1 && s->second >= 1 && s->first <= MAX_WINDOW_SIDE && s->second <= MAX_WINDOW_SIDE)
        return {static_cast<uint32_t>(s->first), static_cast<uint32_t>(s->second)};
    diag::log("MORVEK_SIZE=" + diag::shown(*text) +
              (s ? " is outside 1 to " + std::to_string(MAX_WINDOW_SIDE) + " on a side" : std::string(" is not WIDTHxHEIGHT")) +
              "; the window is 1280x800");
    return {1280, 800};
}

namespace {

platform::InstanceLock try_lock() {
    auto dir = platform::lock_dir();
    if (!dir.ok()) {
        platform::InstanceLock failed;
        failed.why = dir.error();
        return failed;
    }
    return platform::take_instance_lock(dir.value() / "morvek.lock");
}

}  // namespace

int run(int argc, char** argv) {
    diag::mark_main_thread();
    telemetry::crash::observe_panics();
    Args args(argv + (argc > 0 ? 1 : 0), argv + argc);

    if (auto r = difftest::cli(args); r.handled) return r.code;
    if (auto r = hub::export_cli(args); r.handled) return r.code;
    if (auto usage = check_arguments(args); usage.exit_code) return *usage.exit_code;

    auto trailer = read_trailer_options(args);
    if (trailer.exit_code != 0) return trailer.exit_code;
    if (trailer.config && trailer.config->shot && !prepare_trailer_run(*trailer.config)) return EXIT_USAGE;
    ui::trailer::CONFIG.set(std::move(trailer.config));
    if (const auto* slot = ui::trailer::CONFIG.get(); slot && *slot && (*slot)->shot) {
        ui::clock::STEP.store(1.0 / static_cast<double>((*slot)->shot->fps));
        ui::clock::FRAMES.store(0);
        ui::clock::SHOT.store(true);
    }

    // The lock is tried before the log is opened, so a second launch never
    // moves the running instance's log aside: it only adds its line to it.
    platform::InstanceLock lock = try_lock();
    if (lock.outcome == platform::InstanceLock::Outcome::Held) {
        diag::open_log_append();
        diag::log("Morvek is already running (" + lock.path.string() + ").");
        return 0;
    }

    diag::init();
    lab::set(lab::Flags::from_env());
    qm::install::load_dotenv();

    if (lock.outcome == platform::InstanceLock::Outcome::Taken) {
        LOCK.set(lock.fd);
    } else {
        diag::log("lock: " + lock.why + "; going on without a lock");
    }

    // Old picture-cache versions are removed beside the start-up, never
    // waited for.
    if (diag::Thread prune = qm::gfx::picture_cache::spawn_prune(); prune.joinable()) prune.detach();

    auto [width, height] = window_size();
    diag::step("opening the window (" + std::to_string(width) + "x" + std::to_string(height) + ", OpenGL)");
    return open_window(window_config(width, height), args);
}

}  // namespace entry

#include "entry/start.hpp"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/diag/init.hpp"
#include "core/diag/log.hpp"
#include "core/diag/run_clock.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/thread.hpp"
#include "authoring/difftest/cli.hpp"
#include "entry/check_package.hpp"
#include "entry/exit.hpp"
#include "entry/lock.hpp"
#include "entry/usage.hpp"
#include "entry/window.hpp"
#include "services/hub/export_cli.hpp"
#include "core/lab/flags.hpp"
#include "core/platform/env.hpp"
#include "core/platform/instance_lock.hpp"
#include "formats/qm/install/dotenv.hpp"
#include "services/remote_config/fetch.hpp"
#include "game/rules/save/folders.hpp"
#include "services/telemetry/crash.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "services/update/status.hpp"

namespace entry {

std::pair<uint32_t, uint32_t> window_size() {
    if (const auto* c = ui::trailer::running()) return {c->width, c->height};
    const auto text = platform::env_text("MORVEK_SIZE");
    if (!text) return {1280, 800};
    const auto s = ui::snapshot::size();
    if (s && s->first >= 1 && s->second >= 1 && s->first <= MAX_WINDOW_SIDE && s->second <= MAX_WINDOW_SIDE)
        return {static_cast<uint32_t>(s->first), static_cast<uint32_t>(s->second)};
    diag::log("MORVEK_SIZE=" + diag::shown(*text) +
              (s ? " is outside 1 to " + std::to_string(MAX_WINDOW_SIDE) + " on a side"
                 : std::string(" is not WIDTHxHEIGHT")) +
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

// The holder keeps its clock's start in the lock file, so the second copy's
// line lands in the holder's log in the holder's time.
constexpr std::string_view CLOCK_NOTE = "clock ";

void note_clock(int fd) {
    platform::write_lock_note(fd, "morvek " + std::to_string(::getpid()) + " " + std::string(CLOCK_NOTE) +
                                      std::to_string(diag::start_monotonic_ns()) + "\n");
}

std::optional<long long> holder_clock(const std::filesystem::path& lock) {
    const std::string note = platform::read_lock_note(lock);
    const auto at = note.find(CLOCK_NOTE);
    if (at == std::string::npos) return std::nullopt;
    auto ns = platform::parse_unsigned(platform::trim(note.substr(at + CLOCK_NOTE.size())));
    if (!ns || *ns > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<long long>(*ns);
}

void sdl_log(void*, int, SDL_LogPriority, const char* message) {
    diag::log(std::string("SDL: ") + (message ? message : ""));
}

// A saves folder that cannot be read is said once at start: settings and
// saves there are not used.
void report_saves_folder() {
    auto dir = rules::save::default_dir();
    if (!dir) return;
    rules::save::tidy_root();
    std::error_code ec;
    std::filesystem::directory_iterator it(*dir, ec);
    if (!ec || ec == std::errc::no_such_file_or_directory) return;
    diag::log("saves: the folder " + diag::shown(dir->string()) + " cannot be read (" + ec.message() +
              "); no saves are listed and the settings there are not used (the defaults are)");
}

}  // namespace

void route_sdl_log() { SDL_LogSetOutputFunction(sdl_log, nullptr); }

std::optional<std::string> missing_display() {
    const auto set = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v || !*v) return std::nullopt;
        return std::string(v);
    };
    if (set("SDL_VIDEODRIVER")) return std::nullopt;
    // Without a display server SDL falls back to a driver that shows
    // nothing: the run would go on unseen.
    std::string driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        if (const char* d = SDL_GetCurrentVideoDriver()) driver = d;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!driver.empty() && driver != "offscreen" && driver != "dummy") return std::nullopt;
    const auto display = set("DISPLAY"), wayland = set("WAYLAND_DISPLAY");
    std::string why;
    if (!display && !wayland) why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else
        why = "no display server answered at " +
              (display ? "DISPLAY=" + diag::shown(*display) : "WAYLAND_DISPLAY=" + diag::shown(*wayland));
    return "no display (" + why + "; SDL_VIDEODRIVER=offscreen runs without one)";
}

int run(int argc, char** argv) {
    diag::mark_main_thread();
    telemetry::crash::observe_panics();
    Args args(argv + (argc > 0 ? 1 : 0), argv + argc);

    // The differential runs read the program's path first. Their log lines
    // and the package check's (the install search's) go to the log: the
    // terminal gets the answer.
    const bool tool = std::find(args.begin(), args.end(), "--replay") != args.end() ||
                      (!args.empty() && args[0] == "--check-package");
    const std::optional<std::filesystem::path> log = tool ? diag::log_path() : std::nullopt;
    std::error_code ec;
    const bool log_was_there = log && std::filesystem::exists(*log, ec);
    if (tool) diag::open_log_for_tool();
    // A run that logged nothing leaves no log it made.
    const auto answered = [&](int code) {
        if (log && !log_was_there && std::filesystem::file_size(*log, ec) == 0 && !ec)
            std::filesystem::remove(*log, ec);
        return code;
    };
    if (auto r = difftest::cli(Args(argv, argv + argc)); r.handled) return answered(r.code);
    if (auto r = hub::export_cli(args); r.handled) return r.code;
    if (auto code = check_package_cli(args)) return answered(*code);
    if (auto usage = check_arguments(args); usage.exit_code) return *usage.exit_code;

    auto trailer = read_trailer_options(args);
    if (trailer.exit_code != 0) return trailer.exit_code;
    if (trailer.config && trailer.config->shot() && !prepare_trailer_run()) return EXIT_USAGE;
    ui::trailer::CONFIG.set(std::move(trailer.config));
    if (const auto* c = ui::trailer::shot_run()) {
        ui::clock::STEP.store(1.0 / static_cast<double>(c->shot()->fps));
        ui::clock::FRAMES.store(0);
        ui::clock::SHOT.store(true);
    }

    // The lock is tried before the log is opened, so a second launch never
    // moves the running instance's log aside: it only adds its line to it.
    platform::InstanceLock lock = try_lock();
    if (lock.outcome == platform::InstanceLock::Outcome::Held) {
        diag::open_log_append();
        const std::string line = "Morvek is already running (" + lock.path.string() + ").";
        if (auto start = holder_clock(lock.path)) diag::log_at(diag::seconds_since_monotonic(*start), line);
        else diag::log(line);
        return 0;
    }
    if (lock.outcome == platform::InstanceLock::Outcome::Taken) note_clock(lock.fd);

    diag::init();
    if (const auto* c = ui::trailer::shot_run()) log_trailer_run(*c);
    route_sdl_log();
    lab::set(lab::Flags::from_env());
    qm::install::load_dotenv();
    // Read now, .env included, so a view that is none is refused at the
    // start as the other variables are, not when the map first shows.
    (void)ui::view_modes::view_env();

    if (const std::string why = platform::runtime_dir_problem(); !why.empty())
        diag::log("lock: XDG_RUNTIME_DIR=" + diag::shown(platform::env_text("XDG_RUNTIME_DIR").value_or("")) + " is " +
                  why + "; the lock is kept in " + lock.path.parent_path().string() + " instead");
    if (lock.outcome == platform::InstanceLock::Outcome::Taken) {
        LOCK.set(lock.fd);
    } else {
        diag::log("lock: " + lock.why + "; going on without a lock");
    }
    report_saves_folder();

    // The last run's configuration now, a fresh one from its own thread.
    remote_config::start();
    update::set_enabled(true);

    auto [width, height] = window_size();
    diag::step("opening the window (" + std::to_string(width) + "x" + std::to_string(height) + ", OpenGL)");
    return open_window(window_config(width, height), args);
}

}  // namespace entry

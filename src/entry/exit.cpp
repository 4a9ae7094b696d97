#include "entry/exit.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "services/cloud/cloud.hpp"
#include "core/diag/init.hpp"
#include "core/diag/log.hpp"
#include "core/diag/quiet.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/run_clock.hpp"
#include "core/diag/switches.hpp"
#include "entry/lock.hpp"
#include "entry/trailer_options.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/platform/env.hpp"
#include "formats/qm/gfx/png.hpp"
#include "core/platform/instance_lock.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/save/writer.hpp"
#include "services/telemetry/events.hpp"
#include "services/telemetry/hub.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/kit/reports/perf_analytics/perf_analytics.hpp"
#include "services/update/restart.hpp"

namespace entry {

namespace {

using Clock = std::chrono::steady_clock;

std::string ms(Clock::time_point from, Clock::time_point to) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::chrono::duration<double, std::milli>(to - from).count());
    return buf;
}

// No step may stop the exit: a panic inside one is reported in one line and
// the next step runs.
template <class F>
void guarded(F&& f) {
    (void)diag::quiet(std::forward<F>(f));
}

}  // namespace

void exit_now(ui::App& app, std::string_view path, int code, bool said) {
    if (telemetry::Hub* hub = telemetry::hub()) {
        guarded([&] {
            ui::analytics::TRACKER.with_borrow_mut([&](std::optional<telemetry::events::Tracker>& tracker) {
                if (!tracker) tracker.emplace(*hub);
                tracker->session_end(*hub, telemetry::now_secs());
            });
        });
    }
    const auto since = diag::since_start();
    if (telemetry::Hub* hub = telemetry::hub()) {
        guarded([&] {
            ui::perf_analytics::GLUE.with_borrow_mut([&](std::optional<ui::perf_analytics::Glue>& glue) {
                if (!glue) glue.emplace(since);
                ui::perf_analytics::send(*hub, *glue, since);
            });
        });
    }
    guarded([] {
        if (!ui::cloud_store::active() || !ui::cloud_store::on()) return;
        ui::cloud_store::submit(cloud::Job::Push{}, false);
        (void)ui::cloud_store::finish(std::chrono::seconds(4));
    });
    diag::step("quitting");
    // A run that could not go on says why where it was started, too.
    if (code == EXIT_USAGE && !said) diag::say(std::string(path));
    diag::log("exit: path: " + std::string(path));
    bool profiling = diag::profiling();
    auto t0 = Clock::now();
    // The probe's last window: its CSV rows and summary lines, when it
    // measured frames, and nothing otherwise.
    diag::log("exit: frame probe summary");
    guarded([] { frame_probe::flush(); });
    diag::log("exit: frame probe done, waiting for the autosave writer");
    auto t1 = Clock::now();
    guarded([] { rules::save::finish_pending_writes(); });
    diag::log("exit: autosave writer done, app shutdown (replay, session slot, music, settings)");
    auto t2 = Clock::now();
    guarded([&] { app.shutdown(); });
    diag::log("exit: app shutdown done");
    auto t3 = Clock::now();
    diag::log("exit: hiding the window");
    // No window to hide until the window shell is wired in.
    diag::log("exit: window hidden");
    auto t4 = Clock::now();
    guarded([] { remove_trailer_saves(); });
    diag::log("exit: releasing morvek.lock");
    if (const int* fd = LOCK.get()) platform::release_instance_lock(*fd);
    diag::log("exit: morvek.lock released, update restart check");
    // What the process wrote to its standard output and error is logged
    // before a restarted program inherits them.
    guarded([] { diag::finish_output(); });
    guarded([] { update::restart(); });
    diag::log("exit: flushing the standard output and error");
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    if (profiling) {
        diag::log("exit timing: frame probe " + ms(t0, t1) + " ms, autosave join " + ms(t1, t2) + " ms, app shutdown " +
                  ms(t2, t3) + " ms, hide " + ms(t3, t4) + " ms, restart " + ms(t4, Clock::now()) + " ms");
    }
    if (code == 0) {
        diag::log("exit: ending the process now (the last line of a clean exit)");
    } else {
        diag::log("exit: ending the process now with exit code " + std::to_string(code));
    }
    _exit(code);
}

std::optional<uint64_t> quit_after() {
    auto v = platform::env_text("MORVEK_QUIT_AFTER");
    if (!v) return std::nullopt;
    auto n = platform::parse_unsigned(platform::trim(*v));
    if (!n)
        diag::log("MORVEK_QUIT_AFTER=" + diag::shown(*v) +
                  " is not a frame count (a whole number from 0); the run goes on until the window is closed");
    return n;
}

namespace {

// The picture as PNG bytes, or why it cannot be.
base::Result<std::string, std::string> encode_png(const Picture& picture) {
    return qm::gfx::encode_png(picture.width, picture.height, picture.rgba);
}

}  // namespace

void write_png(const Picture& picture, const std::filesystem::path& path, std::string_view label) {
    auto png = encode_png(picture);
    if (png) {
        if (auto w = platform::replace_file(path, png.value()); !w) png = base::err(w.error().text);
    }
    if (!png) {
        diag::log(std::string(label) + " not written to " + path.string() + ": " + png.error());
        return;
    }
    diag::log(std::string(label) + " written to " + path.string());
}

void export_exit_png(const Picture& picture, const std::filesystem::path& path, std::string_view label) {
    std::string name(label);
    std::size_t bytes = static_cast<std::size_t>(picture.width) * picture.height * 4;
    diag::log("exit: writing the " + name + " to " + path.string() + " (" + std::to_string(bytes) + " bytes of RGBA)");
    auto written = [&]() -> base::Status<std::string> {
        auto png = encode_png(picture);
        if (!png) return base::err(png.error());
        // Flushed to storage before the process ends without its exit handlers.
        if (auto w = platform::replace_file(path, png.value()); !w) return base::err(w.error().text);
        return base::Unit{};
    }();
    if (!written) {
        diag::log("exit: " + name + " not written: " + written.error());
        return;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    diag::log("exit: " + name + " written: " + (ec ? std::string("(unknown)") : std::to_string(size)) +
              " bytes on disk, synced: true");
}

}  // namespace entry

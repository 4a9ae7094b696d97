#include "ui/kit/audio/settings_file.hpp"

#include <mutex>
#include <system_error>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/save/folders.hpp"
#include "ui/kit/bench/bench.hpp"
#include "ui/kit/saves_move/saves_move.hpp"

namespace ui::audio {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Whole-file writes from the main thread and the cloud worker never
// interleave; the last error logged is kept with it.
std::mutex& write_lock() {
    static std::mutex m;
    return m;
}
std::string& last_error() {
    static std::string e;
    return e;
}

inline constinit local::Local<std::optional<Clock::time_point>> DEFERRED_RETRY{
    [] { return std::optional<Clock::time_point>(); }};

}  // namespace

std::optional<fs::path> settings_path() {
    auto dir = rules::save::default_dir();
    if (!dir) return std::nullopt;
    return *dir / "audio.json";
}

std::optional<Settings> settings_from_bytes(std::string_view bytes) {
    auto read = read_settings(bytes);
    if (!read) return std::nullopt;
    return read->clamped();
}

Settings Settings::load() {
    std::optional<Settings> s;
    if (auto path = settings_path())
        if (auto bytes = platform::read_file(*path)) s = settings_from_bytes(*bytes);
    // Missing, unreadable or broken: the defaults, silently; the file stays
    // as it is until the next write replaces it whole.
    if (!s) return Settings{};
    if (s->layout_version == 0) {
        s->ui_scale = 0;
        s->text_size = 1.25f;
        s->large_windows = true;
        s->layout_version = 1;
        (void)s->save();
    }
    return *s;
}

Saved Settings::save() const {
    // A benchmark run has changed the settings for its measurements.
    if (bench::running()) return Saved::Paused;
    std::string bytes = to_file_text(*this);
    if (saves_move::busy()) {
        DEFERRED.slot() = std::move(bytes);
        return Saved::HeldBack;
    }
    const Saved r = write_file(bytes);
    // Bytes still held from a failed flush are older than these.
    if (r == Saved::Written) DEFERRED.slot().reset();
    return r;
}

Saved write_file(std::string_view bytes) {
    auto path = settings_path();
    if (!path) return Saved::NoFolder;
    std::lock_guard lock(write_lock());
    std::string error;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec) {
        error = path->parent_path().string() + ": " + ec.message();
    } else if (auto w = platform::replace_file(*path, bytes); !w) {
        // Named after the file, not the temporary sibling, whose name
        // changes with every try.
        error = path->string() + ": " + w.error().code.message();
    }
    if (error.empty()) {
        last_error().clear();
        return Saved::Written;
    }
    if (error != last_error()) {
        diag::log(error);
        last_error() = error;
    }
    return Saved::Failed;
}

void flush_deferred(bool at_exit) {
    if (saves_move::busy()) return;
    std::optional<std::string>& held = DEFERRED.slot();
    if (!held) return;
    auto& retry = DEFERRED_RETRY.slot();
    // By the interface's time under the fixed clock.
    const auto now = budget::now();
    if (!at_exit && retry && now < *retry) return;
    if (write_file(*held) == Saved::Failed) {
        retry = now + RETRY_EVERY;
        return;
    }
    held.reset();
    retry.reset();
}

}  // namespace ui::audio

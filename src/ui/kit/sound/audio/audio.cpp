#include "ui/kit/sound/audio/audio.hpp"

#include <atomic>

#include "core/hook/hook.hpp"
#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/base/settings/settings_file.hpp"
#include "ui/kit/base/clock/clock.hpp"

namespace ui::audio {

namespace {

bool switch_on(const char* name) {
    auto v = platform::env_text(name);
    return v && !v->empty() && *v != "0";
}

// The retry's clock: the interface's time under the fixed clock.
double retry_seconds() { return std::chrono::duration<double>(budget::now().time_since_epoch()).count(); }

// Set at start, before the sound's first frame.
std::atomic<bool (*)()> POINTER_DOWN{nullptr};
std::atomic<decltype(Capture::owns_settings)> OWNS_SETTINGS{nullptr};
std::atomic<decltype(Capture::take)> TAKE{nullptr};

}  // namespace

void hear_pointer(bool (*down)()) { POINTER_DOWN.store(down); }
bool pointer_down() { return hook::asked(POINTER_DOWN); }

void capture_with(Capture capture) {
    OWNS_SETTINGS.store(capture.owns_settings);
    TAKE.store(capture.take);
}

bool Audio::captured(const std::vector<Cue>& cues, jukebox::Mood mood) const {
    const auto take = TAKE.load();
    return take && take(cues, mood, now);
}

Audio::Audio()
    : settings(settings::Settings::load()), saved(settings), log(switch_on("MORVEK_AUDIO_LOG")), wall(retry_seconds),
      now(clock::now), step(clock::frame_dt) {}

Audio Audio::create(const std::optional<std::filesystem::path>& install) {
    Audio a;
    a.backend = a.load_for(install);
    return a;
}

std::optional<Backend> Audio::load_for(const std::optional<std::filesystem::path>& install) {
    follow.reset();
    std::string reason;
    if (switch_on("MORVEK_NO_AUDIO")) {
        reason = "MORVEK_NO_AUDIO is set";
    } else if (!install) {
        reason = "no install";
    } else {
        follow = follow::DeviceFollow{*install, std::nullopt, std::nullopt};
        if (auto b = Backend::load_dir(*install)) return b;
        reason = "no sound table";
    }
    if (log) diag::log("audio: silent (" + reason + ")");
    return std::nullopt;
}

void Audio::set_install(const std::optional<std::filesystem::path>& install) {
    if (backend && install && backend->dir.compare(*install) == 0) return;
    if (!backend && !install) return;
    if (backend) {
        std::optional<Backend> old = std::move(backend);
        backend.reset();
        old->stop_music();
        for (const auto& [name, sound] : old->effects) sound->stop();
        if (old->hover) old->hover->stop();
    }
    backend = load_for(install);
}

void Audio::set_map_track(const std::string& name, float fade) {
    if (!backend) return;
    backend->jukebox.map_track = name;
    backend->jukebox.triumph = false;
    backend->next_fade = fade;
}

namespace {
// A trailer plays its shot with the settings it chose; they are not the
// player's to keep mid-run.
bool recording_trailer() { return hook::asked(OWNS_SETTINGS); }
}  // namespace

std::optional<settings::Saved> Audio::write_changed(bool at_exit) {
    // Nor at the exit: the settings file is the player's.
    if (settings == saved || staged || recording_trailer()) return std::nullopt;
    if (!at_exit && retry_at_ && wall() < *retry_at_) return settings::Saved::Failed;
    settings = settings.clamped();
    const settings::Saved done = settings.save();
    // Paused under a performance test: the file still holds the old copy.
    if (done == settings::Saved::Paused) return done;
    if (done == settings::Saved::Failed) {
        // The old copy stays, so the change is written by a later try.
        retry_at_ = wall() + double(settings::RETRY_EVERY.count());
        return done;
    }
    saved = settings;
    retry_at_.reset();
    return done;
}

void Audio::frame() {
    if (!pointer_down()) write_changed(false);
}

void Audio::save_now() { write_changed(false); }

std::string Audio::shutdown(std::chrono::milliseconds settle_wait) {
    if (backend) backend->stop_music();
    const std::optional<settings::Saved> done = write_changed(true);
    bool held = false;
    if (settings::DEFERRED.slot()) {
        settings::settle_held(settle_wait);
        settings::flush_deferred(true);
        held = settings::DEFERRED.slot().has_value();
        if (held && settings::writes_held()) diag::log("audio: settings not written (saves move in progress)");
    }
    if (log) diag::log("audio: shut down");
    if (held) return "settings not written";
    if (!done) return "settings unchanged";
    switch (*done) {
        case settings::Saved::Written:
        case settings::Saved::HeldBack: return "changed settings written";
        case settings::Saved::Paused: return "settings kept as they were (a benchmark ran)";
        case settings::Saved::NoFolder: return "settings not written (no save folder)";
        case settings::Saved::Failed: break;
    }
    return "changed settings not written (see above)";
}

}  // namespace ui::audio

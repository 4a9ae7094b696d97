#include "ui/audio/audio.hpp"

#include "diag/log.hpp"
#include "platform/env.hpp"
#include "ui/audio/cue.hpp"
#include "ui/audio/settings_file.hpp"
#include "ui/cloud_store.hpp"
#include "ui/input/input.hpp"
#include "ui/keymap/keymap.hpp"
#include "ui/language/language.hpp"
#include "ui/saves_move/saves_move.hpp"
#include "ui/trailer.hpp"

namespace ui::audio {

namespace {

bool switch_on(const char* name) {
    auto v = platform::env_text(name);
    return v && !v->empty() && *v != "0";
}

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Audio::Audio() : settings(Settings::load()), saved(settings), log(switch_on("MORVEK_AUDIO_LOG")), wall(steady_seconds) {}

void Audio::write_changed(bool at_exit) {
    if (settings == saved) return;
    if (!at_exit && retry_at_ && wall() < *retry_at_) return;
    settings = settings.clamped();
    if (settings.save() == Saved::Failed) {
        // The old copy stays, so the change is written by a later try.
        retry_at_ = wall() + double(RETRY_EVERY.count());
        return;
    }
    saved = settings;
    retry_at_.reset();
}

namespace {
// A trailer plays its shot with the settings it chose; they are not the
// player's to keep mid-run.
bool recording_trailer() {
    const auto* slot = trailer::CONFIG.get();
    return slot && *slot && (*slot)->shot;
}
}  // namespace

void Audio::frame() {
    if (recording_trailer()) return;
    if (!input::is_mouse_button_down(0)) write_changed(false);
}

// Stand-in for ui::audio: the sound half takes and counts the cues and only notes the music.
void Audio::frame(uint8_t m) {
    frame();
    mood = m;
    auto& q = CUES.slot();
    cues_played += q.size();
    q.clear();
    if (wanted_track) started = true;
}

Audio Audio::create(bool) { return Audio(); }

void Audio::set_install(bool) {}

void Audio::save_now() { write_changed(false); }

void Audio::take_cloud_pulled() {
    for (const auto& [key, value] : cloud_store::take_pulled()) {
        if (key == "language") {
            for (const language::Choice& c : language::choices())
                if (language::code_of(c.prefix) == value) {
                    language::set(c.prefix);
                    break;
                }
            continue;
        }
        cloud_store::apply_synced_audio(settings, key, value);
        if (key == "keys") keymap::load_from(settings.keys);
    }
}

void Audio::shutdown(std::chrono::milliseconds settle_wait) {
    write_changed(true);
    if (DEFERRED.slot()) {
        saves_move::settle(settle_wait);
        flush_deferred(true);
        if (DEFERRED.slot() && saves_move::busy()) diag::log("audio: settings not written (saves move in progress)");
    }
    wanted_track.reset();
    if (log) diag::log("audio: shut down");
}

}  // namespace ui::audio

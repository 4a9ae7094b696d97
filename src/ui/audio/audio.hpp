// The sound state's settings half: it owns the live settings record and the
// copy last handed to "audio.json", and writes the record when it changed:
// once a frame (not while the pointer is down, so a dragged slider does not
// write every frame), on demand, and at exit. A failed write keeps the old
// copy and is tried again RETRY_EVERY later and at exit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/audio/settings.hpp"

namespace ui::audio {

// How long the exit waits for the saves move before its last flush.
inline constexpr std::chrono::milliseconds SETTLE_WAIT{4000};

class Audio {
public:
    // Loads the settings into both copies; reads MORVEK_AUDIO_LOG.
    Audio();
    static Audio create(bool has_art);
    void set_install(bool has_art);

    Settings settings;  // in use; screens change it in place
    Settings saved;     // last handed to the file
    bool log = false;
    // Seconds on a steady clock, for the retry; tests set their own.
    std::function<double()> wall;

// Stand-in for ui::audio: the sound half keeps the wanted track, its start, fade, mood and cue count; nothing plays.
    std::optional<std::string> wanted_track;
    bool started = false;
    float fade = 0;
    uint8_t mood = 3;
    uint64_t cues_played = 0;

    // The per-frame settings step.
    void frame();
    // The settings step, then the queued cues and music by the App's mood.
    void frame(uint8_t mood);
    // Writes the settings now when they differ from the copy last written.
    void save_now();
    // Applies the settings the cloud store pulled since the last frame; after
    // "keys" the key bindings are rebuilt from them.
    void take_cloud_pulled();
    // Writes changed settings, waits for a busy saves move and writes what
    // it held back.
    void shutdown(std::chrono::milliseconds settle_wait = SETTLE_WAIT);

private:
    void write_changed(bool at_exit);
    std::optional<double> retry_at_;
};

}  // namespace ui::audio

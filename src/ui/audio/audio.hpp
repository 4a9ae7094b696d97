// Stand-in for ui::audio: the settings record is loaded, the frame takes the queued cues and keeps the music request and the mood; no sound plays and settings are not written yet.
// The sound state: the user's settings, the music wanted and the cue queue's player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/audio/settings.hpp"

namespace ui::audio {

class Audio {
public:
    Settings settings;
    // The sound output's wanted track, whether it has started, and the fade
    // of the current track for the next change (seconds).
    std::optional<std::string> wanted_track;
    bool started = false;
    float fade = 0;
    // The mood the last frame played by (ui::App::mood).
    uint8_t mood = 3;
    // Cues played so far (the queue is emptied every frame).
    uint64_t cues_played = 0;

    // Loads the user's settings.
    static Audio create(bool has_art);
    void set_install(bool has_art);
    // Plays the queued cues, music changes and volumes.
    void frame(uint8_t mood);
    // Writes the settings when they differ from the last written copy.
    void save_now();
    // Applies settings pulled from the cloud.
    void take_cloud_pulled();
    // Stops the music and writes changed settings.
    void shutdown();
};

// Writes settings bytes kept back while writing was deferred.
void flush_deferred();

}  // namespace ui::audio

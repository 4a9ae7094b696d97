// Stand-in for ui::audio: no sound output; the record and the queue are kept as the frame expects.
#include "ui/audio/audio.hpp"

#include "ui/audio/cue.hpp"

namespace ui::audio {

Audio Audio::create(bool) {
    Audio a;
    a.settings = Settings::load();
    return a;
}

void Audio::set_install(bool) {}

void Audio::frame(uint8_t m) {
    mood = m;
    auto& q = CUES.slot();
    cues_played += q.size();
    q.clear();
    if (wanted_track) started = true;
}

void Audio::save_now() {}

void Audio::take_cloud_pulled() {}

void Audio::shutdown() { wanted_track.reset(); }

void flush_deferred() {}

}  // namespace ui::audio

// While a shot plays, the frame's cues and music go to its sound log and
// nothing plays.
#include "ui/kit/reports/trailer/trailer_runtime.hpp"

#include <string>

#include "formats/qm/sound/decode.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/sound/audio/audio.hpp"

namespace ui::trailer {

namespace {

void log_sounds(SoundRec& rt, const std::vector<audio::Cue>& cues, jukebox::Mood mood, double now) {
    const uint64_t frame = clock::FRAMES.load();
    for (const audio::Cue& c : cues) {
        if (audio::is_triumph(c)) {
            rt.jukebox.triumph = true;
            continue;
        }
        if (auto file = rt.table.effect(c.key())) rt.log.push(frame, ::trailer::SoundEntry::Kind::Effect, *file);
    }
    if (!rt.music) return;
    const jukebox::Answer a = rt.jukebox.update(mood, now);
    if (a.kind != jukebox::Answer::Kind::Play) return;
    const std::string file = rt.table.background(a.name).value_or("");
    auto pcm = qm::sound::read_sound(rt.dir, file, qm::sound::raw_rate_from_env());
    rt.jukebox.started(a.name, now, pcm ? pcm->duration() : 0.0);
    rt.log.push(frame, ::trailer::SoundEntry::Kind::Music, file);
}

bool take_sounds(const std::vector<audio::Cue>& cues, jukebox::Mood mood, const std::function<double()>& now) {
    auto& rt = RUNTIME.slot().sound;
    if (!rt) return false;
    log_sounds(*rt, cues, mood, now());
    return true;
}

}  // namespace

void hook_audio() {
    audio::capture_with({[] { return shot_run() != nullptr; }, take_sounds});
}

}  // namespace ui::trailer

// One frame of the sound state: the cues of the frame, the jukebox's answer
// for the mood, the music change it asks for, and the fade levels. While a
// trailer records, cues and music go to its sound log and nothing plays.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/diag/log.hpp"
#include "formats/qm/sound/decode.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/sound/audio/audio.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/holiday_signal/landed.hpp"

namespace ui::audio {

namespace {

std::string one(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

long long ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

// Every cue once, in the order of its first occurrence.
std::vector<Cue> take_cues() {
    std::vector<Cue> all;
    std::swap(all, CUES.slot());
    std::vector<Cue> once;
    for (const Cue& c : all)
        if (std::find(once.begin(), once.end(), c) == once.end()) once.push_back(c);
    return once;
}

}  // namespace

void Audio::frame(jukebox::Mood mood) {
    const bool down = pointer_down();
    if (!down)
        if (std::optional<Cue>& waiting = ON_RELEASE.slot()) {
            CUES.slot().push_back(*waiting);
            waiting.reset();
        }
    const std::vector<Cue> cues = take_cues();
    if (captured(cues, mood)) return;
    frame();
    if (!backend) {
        if (log)
            for (const Cue& c : cues) diag::log("audio (silent): " + c.key());
        return;
    }
    play_cues(cues);
    music(mood);
    levels();
}

void Audio::play_cues(const std::vector<Cue>& cues) {
    Backend& b = *backend;
    const float volume = settings.sfx_muted ? 0.0f : settings.sfx_volume;
    for (const Cue& c : cues) {
        if (is_triumph(c)) {
            b.jukebox.triumph = true;
            continue;
        }
        if (c.kind == uint8_t(CueKind::MenuHover) && holiday_on()) {
            if (!b.hover && !b.hover_tried)
                if (const auto file = holiday_hover_file()) {
                    auto pcm = read_ogg_pcm(*file);
                    std::string error = pcm ? std::string() : pcm.error().text();
                    if (pcm) {
                        if (auto sound = load_pcm(*pcm)) b.hover = std::move(*sound);
                        else error = sound.error();
                    }
                    if (!b.hover) {
                        b.hover_tried = true;
                        diag::log("holiday hover " + file->string() + ": " + error + "; the normal sound");
                    }
                }
            if (b.hover) {
                if (volume > 0) {
                    b.hover->stop();
                    b.hover->play(false, volume);
                    if (log) diag::log("audio: holiday bell at " + one(volume));
                }
                continue;
            }
        }
        const std::string key = c.key();
        const auto it = b.effects.find(::text::ascii::lower(key));
        if (it == b.effects.end()) {
            if (log) diag::log("audio: sfx " + key + " has no sound");
            continue;
        }
        if (volume > 0) {
            it->second->stop();
            it->second->play(false, volume);
            if (log) diag::log("audio: sfx " + key + " (" + b.table.effect(key).value_or("?") + ") at " + one(volume));
        } else if (log) {
            diag::log("audio: sfx " + key + " muted");
        }
    }
}

void Audio::music(jukebox::Mood mood) {
    Backend& b = *backend;
    jukebox::Answer answer = b.jukebox.update(mood, now());
    const bool landed = holiday_signal::LANDED.exchange(false);
    const bool holiday_file_now = landed && holiday_menu_file("BkgMenuMain").has_value();
    if (answer.kind == jukebox::Answer::Kind::NoChange) {
        const Track* cur = b.current ? &*b.current : nullptr;
        if (!cur || cur->name != "BkgMenuMain") return;
        if (cur->holiday == holiday_on() && !(landed && holiday_file_now && !cur->holiday_file)) return;
        answer = jukebox::Answer::play("BkgMenuMain");
    }
    change_music(answer);
}

void Audio::change_music(const jukebox::Answer& answer) {
    Backend& b = *backend;
    const float target = settings.music_muted ? 0.0f : settings.music_volume;
    double t = now();
    if (answer.kind == jukebox::Answer::Kind::Silence) {
        const float f = b.next_fade;
        b.next_fade = DEFAULT_FADE;
        b.fade_out(f);
        if (log) diag::log("audio: music fades out over " + one(f) + " s");
        return;
    }
    const std::string& name = answer.name;
    if (b.current && b.current->same_source(name)) {
        Track& cur = *b.current;
        cur.sound->stop();
        cur.sound->play(false, cur.volume);
        cur.started = t;
        b.jukebox.started(name, t, cur.length);
        if (log) diag::log("audio: music " + name + " again");
        return;
    }
    const float f = b.next_fade;
    b.next_fade = DEFAULT_FADE;
    b.fade_out(f);
    const auto back =
        std::find_if(b.fading.begin(), b.fading.end(), [&](const Track& tr) { return tr.same_source(name); });
    if (back != b.fading.end()) {
        Track tr = std::move(*back);
        b.fading.erase(back);
        tr.from = tr.level();
        tr.to = 1;
        tr.duration = std::max(f, 0.0f);
        tr.elapsed = 0;
        b.jukebox.started(name, tr.started, tr.length);
        b.current = std::move(tr);
        if (log) diag::log("audio: music " + name + " fades back in over " + one(f) + " s");
        return;
    }

    const std::string file = b.table.background(name).value_or("");
    const auto t0 = std::chrono::steady_clock::now();
    const bool holiday = holiday_on();
    const std::optional<std::filesystem::path> holiday_path = holiday_menu_file(name);
    std::optional<qm::QmResult<qm::sound::Pcm>> pcm;
    if (holiday_path) {
        auto got = read_ogg_pcm(*holiday_path);
        if (got) {
            pcm = std::move(got);
        } else if (!b.holiday_music_logged) {
            b.holiday_music_logged = true;
            diag::log("holiday menu music " + holiday_path->string() + ": " + got.error().text() +
                      "; the install's track");
        }
    }
    if (!pcm) pcm = qm::sound::read_sound(b.dir, file, b.raw_rate);
    std::string error;
    bool io = false;
    double length = 0;
    output::Handle sound;
    if (!*pcm) {
        error = pcm->error().text();
        io = pcm->error().kind() == qm::QmError::Kind::Io && error.rfind("cannot read ", 0) == 0;
    } else {
        length = (*pcm)->duration();
        auto loaded = load_pcm(**pcm);
        if (loaded) sound = std::move(*loaded);
        else error = loaded.error();
    }
    if (!sound) {
        if (io) {
            const double d = b.jukebox.retry_later(name, t);
            char delay[32];
            std::snprintf(delay, sizeof delay, "%.0f", d);
            diag::log(name + "=" + file + ": " + error + " (will retry in " + delay + " s)");
        } else {
            diag::log(name + "=" + file + ": " + error);
            b.jukebox.failed(name);
        }
        return;
    }
    t = now();
    const float start = b.music_started ? 0.0f : 1.0f;
    const float fade = b.music_started ? std::max(f, 0.0f) : 0.0f;
    const float volume = target * (fade == 0 ? 1.0f : start);
    sound->play(false, volume);
    b.music_started = true;
    Track tr;
    tr.from = start;
    tr.to = 1;
    tr.duration = fade;
    tr.elapsed = 0;
    tr.name = name;
    tr.started = t;
    tr.length = length;
    tr.sound = std::move(sound);
    tr.volume = volume;
    tr.holiday = holiday;
    tr.holiday_file = holiday_path.has_value();
    b.current = std::move(tr);
    b.jukebox.started(name, t, length);
    if (log)
        diag::log("audio: music " + name + " (" + file + ", " + one(length) + " s, decoded in " +
                  std::to_string(ms_since(t0)) + " ms) at " + one(target) + ", fading in over " + one(f) + " s");
}

void Audio::levels() {
    Backend& b = *backend;
    const float target = settings.music_muted ? 0.0f : settings.music_volume;
    const float dt = std::clamp(step(), 0.0f, 0.1f);
    auto advance = [&](Track& tr) {
        tr.elapsed = std::min(tr.elapsed + dt, tr.duration);
        const float v = target * tr.level();
        if (v != tr.volume) {
            tr.sound->set_volume(v);
            tr.volume = v;
        }
    };
    if (b.current) advance(*b.current);
    for (Track& tr : b.fading) advance(tr);
    std::erase_if(b.fading, [](const Track& tr) {
        if (tr.elapsed < tr.duration || tr.to > 0) return false;
        tr.sound->stop();
        return true;
    });
}

}  // namespace ui::audio

#include "ui/app/trailer/recorder.hpp"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "core/diag/log.hpp"
#include "core/trailer/shot.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/clock/clock.hpp"
#include "ui/kit/trailer/sinks.hpp"
#include "formats/qm/sound/table.hpp"
#include "ui/kit/trailer/trailer.hpp"
#include "ui/kit/trailer/trailer_runtime.hpp"
#include "ui/screens/screens/start_game.hpp"

namespace ui::trailer {

namespace {

struct Recorder {
    bool started = false;
    bool done = false;
    bool finished = false;
    uint64_t written = 0;
    std::optional<Sinks> sinks;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

const Config* shot_config() {
    const auto* slot = CONFIG.get();
    if (!slot || !*slot || !(*slot)->shot || (*slot)->mode == Mode::Fly) return nullptr;
    return &**slot;
}

uint8_t hero_class(const std::string& hero) {
    if (hero == "archmage") return 1;
    if (hero == "ranger") return 2;
    return 0;
}

void stop(Recorder& r, const std::string& message) {
    std::fprintf(stderr, "trailer: %s\n", message.c_str());
    diag::log("trailer: " + message);
    r.done = true;
}

// The sound log the audio fills while the shot plays, from the install's
// sound table.
void start_sound(const App& app, const ::trailer::Shot& shot) {
    std::optional<std::filesystem::path> dir;
    if (app.audio.backend) dir = app.audio.backend->dir;
    else if (app.audio.follow) dir = app.audio.follow->folder;
    const char* no_table = "no sound: the install's sound table cannot be read";
    if (!dir) return warn(no_table);
    auto table = qm::sound::read_table(*dir);
    if (!table) return warn(no_table);
    jukebox::Jukebox box(*table);
    RUNTIME.slot() = Runtime{*dir, std::move(*table), std::move(box), shot.music, {}};
}

// Mixes what the shot played and joins it with the video.
void finish_sound(const Config& c) {
    std::optional<Runtime> rt = std::exchange(RUNTIME.slot(), std::nullopt);
    if (!rt || !c.out) return;
    const uint32_t rate = qm::sound::raw_rate_from_env();
    join_sound(*c.out, rt->log, c.shot->fps, c.shot->duration,
               [&](const std::string& name) -> base::Result<qm::sound::Pcm, std::string> {
                   auto pcm = qm::sound::read_sound(rt->dir, name, rate);
                   if (!pcm) return base::err(pcm.error().text());
                   return std::move(pcm).value();
               });
}

void set_up(App& app, const Config& c, Recorder& r) {
    const ::trailer::Shot& shot = *c.shot;
    if (!shot.map) return stop(r, "the shot names no map");
    if (const auto* save = std::get_if<::trailer::map_ref::Save>(&*shot.map))
        return stop(r, "cannot load the save " + save->path + ": saved games are not played by the recorder yet");
    const std::string& name = std::get<::trailer::map_ref::Scenario>(*shot.map).name;
    const ScenarioEntry* entry = nullptr;
    for (const auto& e : app.scenarios)
        if (e.map_name == name && e.scenario) entry = &e;
    if (!entry) return stop(r, "no map " + name + " in the install");
    if (!app.install_content) return stop(r, "no install content");
    rules::game::Game g = screens::start_game(app.content, entry, app.install_content, hero_class(shot.hero), "");
    // The events' random draws follow the shot's seed.
    g.event_rng = shot.seed;
    (void)g.look_around();
    app.map_view.open_around_hero(g);
    log("start: map " + debug_form(false, name) + ", hero " + shot.hero + ", seed " + std::to_string(shot.seed));
    app.set_game(std::move(g));
    app.dialogs.clear();
    app.screen = screen::WorldMap{};
    if (c.mode == Mode::Plan) return;
    SinkPlan plan{c.out, c.frames, c.hashes, c.encoder, c.width, c.height, shot.fps, std::nullopt};
    if (c.mode == Mode::Preview) plan.every = c.every;
    auto sinks = Sinks::open(plan);
    if (!sinks.ok()) return stop(r, sinks.error());
    r.sinks = std::move(sinks).value();
    start_sound(app, shot);
}

// Closes the outputs and writes the summary.
void finish(const Config& c, Recorder& r) {
    r.finished = true;
    if (r.sinks) {
        if (auto status = r.sinks->close_encoder(); status && (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0))
            warn("ffmpeg ended with " + (WIFEXITED(*status) ? "exit status " + std::to_string(WEXITSTATUS(*status))
                                                            : "signal " + std::to_string(WTERMSIG(*status))));
        r.sinks.reset();
        finish_sound(c);
    }
    if (c.mode != Mode::Plan && r.written > 0)
        log("done: " + std::to_string(r.written) + " frames" + (c.out ? " into " + *c.out : std::string()));
}

}  // namespace

std::string debug_form(bool save, const std::string& text) {
    std::string out = save ? "Save(\"" : "Scenario(\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\")";
}

void before_frame(App& app) {
    const Config* c = shot_config();
    Recorder& r = recorder();
    if (!c || r.started) return;
    r.started = true;
    set_up(app, *c, r);
}

bool after_frame(App&, const ReadBack& read) {
    const Config* c = shot_config();
    Recorder& r = recorder();
    if (!c || r.finished) return false;
    if (r.done) {
        finish(*c, r);
        return true;
    }
    const ::trailer::Shot& shot = *c->shot;
    const uint64_t n = clock::FRAMES.load();
    const bool capture = c->mode == Mode::Render || (c->mode == Mode::Preview && n % std::max<uint64_t>(c->every, 1) == 0);
    if (r.sinks && capture) {
        Frame f = read();
        if (!r.sinks->write(n, f.width, f.height, f.rgba)) r.done = true;
        else ++r.written;
    }
    if (n + 1 >= ::trailer::frame_count(shot.duration, shot.fps)) r.done = true;
    if (!r.done) return false;
    finish(*c, r);
    return true;
}

}  // namespace ui::trailer

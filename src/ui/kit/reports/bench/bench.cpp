#include "ui/kit/reports/bench/bench.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/diag/log.hpp"
#include "core/diag/switches.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/i18n/tr.hpp"
#include "core/lab/flags.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/settings/settings_file.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"

namespace ui::bench {

const std::array<Preset, 6> PRESETS{{
    {"mine", "My settings", 4, 2},
    {"original-25d", "Original, 2.5D", 0, 1},
    {"low-25d", "Low, 2.5D", 1, 1},
    {"medium-25d", "Medium, 2.5D", 2, 1},
    {"high-25d", "High, 2.5D", 3, 1},
    {"original-flat", "Original, flat", 0, 0},
}};

namespace {

constexpr float PAN_SPEED = 19.2f;
constexpr double PAN_MOVE_S = 3.0;
constexpr double PAN_HOLD_S = 0.5;

std::string two_places(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}

// Takes the run out of the slot for a step, the window closed meanwhile,
// and puts it back after.
template <class F>
void with_run(F&& f) {
    std::unique_ptr<Run> run;
    PHASE.with_borrow_mut([&](Phase& p) {
        if (auto* r = std::get_if<phase::Running>(&p)) {
            run = std::move(r->run);
            p = phase::Idle{};
        }
    });
    if (!run) return;
    std::optional<Phase> next = f(*run);
    PHASE.with_borrow_mut([&](Phase& p) { p = next ? std::move(*next) : Phase(phase::Running{std::move(run)}); });
}

void finish_cell(Host& host, Run& run, double now, std::vector<Sample> samples, double since) {
    const Cell& cell = run.cells[run.cell];
    run.stage = stage::Pending{};
    const double seconds = now - since;
    const std::optional<float> rss = host.rss_mb();
    CellResult r;
    r.cell = cell.id();
    r.name = cell.name();
    r.figures = stats(samples, rss.has_value(), seconds, run.load_ms, rss.value_or(0));
    if (run.profile) {
        const auto probe = frame_probe::cell_end();
        if (!probe.empty()) r.stages = frame_probe::stages_payload(r.cell, probe);
    }
    if (cell.slot == Slot::Panning) {
        const auto now_counts = host.view_counters();
        const auto less = [&](size_t i) { return now_counts[i] > run.marks[i] ? now_counts[i] - run.marks[i] : 0; };
        r.counters = Counters{less(0), less(1), less(2), run.camera_moves};
    }
    r.view = host.settings().map_tilt ? "25d" : "flat";
    if (!run.device) run.device = host.device();
    diag::log(result_line(r, *run.device));
    if (r.stages) diag::log("MorvekBenchStages " + *r.stages);
    run.results.push_back(std::move(r));
    ++run.cell;
    run.pan_start.reset();
    run.pan_path_known = false;
    run.camera_seen = false;
    run.camera_moves = 0;
}

Phase finish_run(Host& host, Run& run) {
    diag::log("MorvekBench DONE");
    restore(host, std::move(run.saved));
    run.saved.reset();
    auto report = std::make_unique<Report>();
    report->device = run.device ? *run.device : host.device();
    report->map = run.map;
    report->results = std::move(run.results);
    report->settings = host.header();
    report->all = run.all;
    const bool autorun = host.autorun_active();
    if (autorun || std::getenv("MORVEK_BENCH_SAVE")) {
        auto saved = host.save(*report);
        if (saved.index() == 0) report->saved = std::get<0>(saved);
        else report->error = std::get<1>(saved);
    }
    if (autorun) {
        if (report->saved) host.autorun_finished(*report->saved, false);
        else host.autorun_finished(report->error.value_or("the results were not saved"), true);
    }
    return phase::Done{std::move(report)};
}

}  // namespace

std::string_view slot_word(Slot s) {
    switch (s) {
        case Slot::Near: return "near";
        case Slot::WholeMap: return "far";
        case Slot::Panning: return "pan";
    }
    return "near";
}

std::string Cell::name() const {
    std::string_view slot_name = slot == Slot::Near ? "near" : slot == Slot::WholeMap ? "whole map" : "panning";
    return std::string(i18n::tr(preset.label)) + " \u00b7 " + std::string(i18n::tr(slot_name));
}

std::string Cell::id() const { return std::string(preset.id) + "." + std::string(slot_word(slot)); }

std::vector<Cell> schedule(bool all, bool pan) {
    std::vector<Cell> cells;
    const auto both = [&](const Preset& p) {
        cells.push_back({p, Slot::Near});
        cells.push_back({p, Slot::WholeMap});
    };
    if (all)
        for (size_t i = 1; i < PRESETS.size(); ++i) both(PRESETS[i]);
    else both(PRESETS[0]);
    if (pan) {
        cells.push_back({PRESETS[1], Slot::Panning});
        cells.push_back({PRESETS[5], Slot::Panning});
    }
    return cells;
}

void apply(settings::Settings& s, const Preset& p) {
    if (p.quality < 4) quality_preset::set(s, quality_preset::Preset(p.quality));
    if (p.tilt == 1) {
        s.map_tilt = true;
        s.map_first_person = s.map_horizon = s.map_globe = s.map_eyes = false;
    } else if (p.tilt == 0) {
        s.map_tilt = false;
    }
    s.frame_cap = 0;
    s.battery_saver = false;
    s.record_game = false;
}

float pan_offset(double t, float span) {
    if (!(span > 0)) return 0;
    const double cycles = std::floor(t / (PAN_MOVE_S + PAN_HOLD_S));
    const double moving = PAN_MOVE_S * cycles + std::min(t - (PAN_MOVE_S + PAN_HOLD_S) * cycles, PAN_MOVE_S);
    const double distance = double(PAN_SPEED) * moving;
    double d = std::fmod(distance, 2.0 * span);
    if (d < 0) d += 2.0 * span;
    return float(d <= span ? d : 2.0 * span - d);
}

Timing timing_from_env() {
    Timing t;
    const char* name = "MORVEK_BENCH_CELL_SECONDS";
    if (!platform::env_text(name)) return t;
    const std::optional<float> s = platform::env_float(name);
    if (!s || !(*s > 0) || *s > t.measure) {
        platform::refuse_env("bench", name, "is not a number of seconds above 0 and up to 12; using 12");
        return t;
    }
    t.measure = *s;
    t.settle = t.measure / 4;
    return t;
}

std::optional<size_t> measuring_cell() {
    return PHASE.with_borrow([](const Phase& p) -> std::optional<size_t> {
        const auto* r = std::get_if<phase::Running>(&p);
        if (!r || !r->run || !std::holds_alternative<stage::Measuring>(r->run->stage)) return std::nullopt;
        return r->run->cell;
    });
}

bool done() {
    return PHASE.with_borrow([](const Phase& p) { return std::holds_alternative<phase::Done>(p); });
}

void open_choice() {
    PHASE.with_borrow_mut([](Phase& p) {
        if (std::holds_alternative<phase::Idle>(p)) p = phase::Choosing{};
    });
}

bool running() {
    return PHASE.with_borrow([](const Phase& p) { return std::holds_alternative<phase::Running>(p); });
}

void hook_settings() { settings::pause_writes_while(running); }

bool window_open() {
    return PHASE.with_borrow([](const Phase& p) { return !std::holds_alternative<phase::Idle>(p); });
}

std::optional<Progress> progress(double now) {
    return PHASE.with_borrow([&](const Phase& p) -> std::optional<Progress> {
        const auto* r = std::get_if<phase::Running>(&p);
        if (!r || !r->run) return std::nullopt;
        const Run& run = *r->run;
        Progress out;
        out.cells = run.cells.size();
        out.cell = std::min(run.cell, run.cells.empty() ? 0 : run.cells.size() - 1);
        if (!run.cells.empty()) out.name = run.cells[out.cell].name();
        if (const auto* w = std::get_if<stage::WarmUp>(&run.stage)) out.elapsed = now - w->at;
        if (const auto* m = std::get_if<stage::Measuring>(&run.stage)) {
            out.elapsed = now - m->at;
            out.measuring = true;
        }
        out.timing = run.timing;
        if (run.frozen) out.elapsed = 0;
        out.elapsed = std::max(0.0, out.elapsed);
        return out;
    });
}

std::optional<std::string> start_run(Host& host, bool all, std::optional<std::string> map, bool profile, bool pan) {
    if (!host.install_loaded()) return std::string(i18n::tr("The test needs the game: the Quelmarch folder."));
    const std::vector<std::string> titles = host.map_titles();
    size_t index = 0;
    if (map) {
        auto it = std::find(titles.begin(), titles.end(), *map);
        if (it == titles.end()) return "no map " + *map + " in the game";
        index = size_t(it - titles.begin());
    } else {
        if (titles.empty()) return std::string(i18n::tr("No map of the game was found."));
        for (std::string_view want : {"Voduvu duzez", "DE1-Zuvivo zavo"}) {
            auto it = std::find(titles.begin(), titles.end(), want);
            if (it != titles.end()) {
                index = size_t(it - titles.begin());
                break;
            }
        }
    }
    auto run = std::make_unique<Run>();
    run->cells = schedule(all, pan);
    run->timing = timing_from_env();
    run->map = titles[index];
    run->map_index = index;
    run->all = all;
    run->profile = profile;
    run->saved = Saved{host.settings(), host.take()};
    diag::set_forced_profile(profile);
    std::string line = "MorvekBench START choice=" + std::string(all ? "all" : "mine") +
                       " cells=" + std::to_string(run->cells.size()) + " map=" + bench::quoted(run->map);
    if (profile) line += " profile";
    if (pan) line += " pan";
    if (const std::string lab = lab::current().describe(); !lab.empty()) line += " lab=" + lab;
    diag::log(line);
    PHASE.with_borrow_mut([&](Phase& p) { p = phase::Running{std::move(run)}; });
    return std::nullopt;
}

void before_frame(Host& host) {
    with_run([&](Run& run) -> std::optional<Phase> {
        if (run.frozen) return std::nullopt;
        if (std::holds_alternative<stage::Pending>(run.stage)) {
            if (run.cell < run.cells.size() && host.install_loaded()) {
                const double at = host.now();
                const Cell& cell = run.cells[run.cell];
                apply(host.settings(), cell.preset);
                view_modes::BENCH_FIT = cell.slot == Slot::WholeMap;
                host.load(run.map_index, cell.slot == Slot::WholeMap);
                run.stage = stage::Loaded{at};
            }
        } else {
            host.quiet();
        }
        const bool moving = std::holds_alternative<stage::WarmUp>(run.stage) ||
                            std::holds_alternative<stage::Measuring>(run.stage);
        if (run.cell < run.cells.size() && run.cells[run.cell].slot == Slot::Panning && moving && host.has_game()) {
            const double now = host.now();
            if (!run.pan_start) run.pan_start = now;
            if (!run.pan_path_known) {
                run.pan_path = host.pan_path();
                run.pan_path_known = true;
                diag::log("bench pan: cell=" + std::string(run.cells[run.cell].preset.id) +
                          ".pan from=" + two_places(run.pan_path[0]) + " to=" + two_places(run.pan_path[1]) +
                          " row=" + two_places(run.pan_path[2]) + " view_cells=" + two_places(run.pan_path[3]) +
                          " speed=19.2 cells/s move=3s hold=0.5s");
            }
            const float off = pan_offset(now - *run.pan_start, run.pan_path[1] - run.pan_path[0]);
            host.pan_look(run.pan_path[0] + off, run.pan_path[2]);
        }
        return std::nullopt;
    });
}

void measure_frame(Host& host, double work_ms, double frame_ms) {
    // Under the fixed clock a frame counts as its step: the figures a scripted
    // run shows are then the same on any machine.
    if (clock::is_fixed()) work_ms = frame_ms = clock::STEP.load() * 1000.0;
    with_run([&](Run& run) -> std::optional<Phase> {
        if (run.frozen) return std::nullopt;
        const double now = host.now();
        const auto read_camera = [&] {
            const auto cam = host.camera();
            run.camera_seen = cam.has_value();
            if (cam) run.camera = *cam;
        };
        if (std::holds_alternative<stage::Measuring>(run.stage)) {
            const auto cam = host.camera();
            if (cam.has_value() != run.camera_seen ||
                (cam && ((*cam)[0] != run.camera[0] || (*cam)[1] != run.camera[1])))
                ++run.camera_moves;
            run.camera_seen = cam.has_value();
            if (cam) run.camera = *cam;
        }
        if (const auto* l = std::get_if<stage::Loaded>(&run.stage)) {
            run.load_ms = float((now - l->at) * 1000.0);
            if (!run.device) run.device = host.device();
            run.stage = stage::WarmUp{now};
        } else if (const auto* w = std::get_if<stage::WarmUp>(&run.stage)) {
            if (now - w->at >= run.timing.settle) {
                run.stage = stage::Measuring{{}, now};
                if (run.profile) frame_probe::cell_begin();
                run.marks = host.view_counters();
                run.camera_moves = 0;
                read_camera();
            }
        } else if (auto* m = std::get_if<stage::Measuring>(&run.stage)) {
            m->samples.push_back({float(work_ms), float(frame_ms)});
        }
        if (auto* m = std::get_if<stage::Measuring>(&run.stage); m && now - m->at >= run.timing.measure) {
            finish_cell(host, run, now, std::move(m->samples), m->at);
            if (run.cell >= run.cells.size()) return finish_run(host, run);
        }
        return std::nullopt;
    });
}

bool handle_escape(Host& host) {
    if (!window_open() || !host.escape_pressed()) return false;
    if (running()) cancel(host);
    else PHASE.with_borrow_mut([](Phase& p) { p = phase::Idle{}; });
    return true;
}

void cancel(Host& host) {
    bool was = false;
    with_run([&](Run& run) -> std::optional<Phase> {
        was = true;
        diag::log("MorvekBench CANCELLED");
        restore(host, std::move(run.saved));
        run.saved.reset();
        return Phase(phase::Idle{});
    });
    if (was) host.autorun_finished("the run was cancelled", true);
    PHASE.with_borrow_mut([](Phase& p) { p = phase::Idle{}; });
}

void abort(Host& host) {
    with_run([&](Run& run) -> std::optional<Phase> {
        restore(host, std::move(run.saved));
        run.saved.reset();
        return Phase(phase::Idle{});
    });
    PHASE.with_borrow_mut([](Phase& p) { p = phase::Idle{}; });
}

void restore(Host& host, std::optional<Saved> saved) {
    view_modes::BENCH_FIT = false;
    diag::set_forced_profile(false);
    lab::set(lab::Flags::from_env());
    (void)frame_probe::cell_end();
    if (saved) {
        host.settings() = saved->settings;
        host.give_back(std::move(saved->taken));
    }
    host.show_options();
}

void snapshot_stage(std::string_view name) {
    if (name == "running") {
        auto run = std::make_unique<Run>();
        run->map = "Voduvu duzez";
        run->device = fake_device();
        run->cells = schedule(true, false);
        run->all = true;
        run->cell = 3;
        run->frozen = true;
        PHASE.with_borrow_mut([&](Phase& p) { p = phase::Running{std::move(run)}; });
    } else if (name == "results") {
        auto report = std::make_unique<Report>();
        report->device = fake_device();
        report->map = "Voduvu duzez";
        report->results = fake_results();
        report->all = true;
        PHASE.with_borrow_mut([&](Phase& p) { p = phase::Done{std::move(report)}; });
    } else {
        PHASE.with_borrow_mut([](Phase& p) { p = phase::Choosing{}; });
    }
}

}  // namespace ui::bench

#include "core/frame_probe/frame_probe.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/diag/log.hpp"
#include "core/platform/env.hpp"

namespace frame_probe {

namespace {

constexpr uint32_t BATCH_VERTICES = 10000;

template <class F>
decltype(auto) with_state(F&& f) {
    return STATE.with_borrow_mut(std::forward<F>(f));
}

uint32_t add_sat(uint32_t a, uint64_t b) {
    const uint64_t s = uint64_t(a) + std::min<uint64_t>(b, std::numeric_limits<uint32_t>::max());
    return uint32_t(std::min<uint64_t>(s, std::numeric_limits<uint32_t>::max()));
}

uint64_t add_sat64(uint64_t a, uint64_t b) { return b > std::numeric_limits<uint64_t>::max() - a ? UINT64_MAX : a + b; }

float ms_of(Clock::duration d) { return float(std::chrono::duration<double, std::milli>(d).count()); }

// What end_frame or flush took out of the state for writing.
struct Taken {
    CsvRows csv;
    GpuSamples gpu;
    std::optional<std::vector<Sample>> window;
    std::vector<GroundRecord> ground;
    float seconds = 0;
    std::optional<float> samples_off_ms;
};

// Takes the window and the CSV rows, with the GPU samples of the rows'
// frames; without rows the GPU samples go (nothing else reads them).
void take_window(State& st, Taken& t, float seconds) {
    t.csv = std::move(st.csv);
    st.csv.clear();
    if (!t.csv.empty()) {
        const uint64_t last = t.csv.back().first;
        auto split = st.gpu.upper_bound(last);
        GpuSamples later(split, st.gpu.end());
        st.gpu.erase(split, st.gpu.end());
        t.gpu = std::move(st.gpu);
        st.gpu = std::move(later);
    } else if (!CSV.slot().path) {
        st.gpu.clear();
    }
    t.window = std::move(st.window);
    st.window.clear();
    t.ground = std::move(st.ground);
    st.ground.clear();
    t.seconds = seconds;
}

void write_out(const Taken& t) {
    if (t.samples_off_ms) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "frame probe: GPU samples off for this run (a sampled frame took %.0f ms)",
                      double(*t.samples_off_ms));
        LOG.slot()(buf);
    }
    if (!t.csv.empty()) write_csv(t.csv, t.gpu);
    if (t.window && !t.window->empty()) log_lines(*t.window, t.ground, t.seconds);
}

}  // namespace

void default_log(std::string_view line) { diag::log(line); }

CsvFile csv_from_env() {
    CsvFile f;
    if (auto v = platform::env_text("MORVEK_PROFILE_FRAMES"); v && !v->empty()) f.path = std::filesystem::path(*v);
    return f;
}

void Span::add(Clock::duration d) {
    const auto n = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    if (n <= 0) return;
    const uint64_t whole = uint64_t(n) / 1000000000u;
    uint64_t nano = nanos + uint64_t(n) % 1000000000u;
    uint64_t s = add_sat64(secs, whole);
    if (nano >= 1000000000u) s = add_sat64(s, 1), nano -= 1000000000u;
    secs = s;
    nanos = uint32_t(nano);
}

float Span::ms() const { return float((double(secs) + double(nanos) / 1e9) * 1000.0); }

void add_time(Stage s, Clock::duration d) {
    if (size_t(s) >= STAGES) return;
    with_state([&](State& st) { st.stages[size_t(s)].add(d); });
}

void set_kind(uint8_t kind, bool view) {
    if (!on()) return;
    with_state([&](State& st) { st.kind = kind, st.view = view; });
}

std::pair<uint8_t, bool> current_kind() {
    return STATE.with_borrow([](const State& st) { return std::pair{st.kind, st.view}; });
}

bool map_frame_now() {
    if (!on()) return false;
    return current_kind().first <= uint8_t(Kind::WalkStep);
}

void set_screen(std::string_view name) {
    if (!on()) return;
    with_state([&](State& st) { st.screen = name; });
}

uint64_t current_frame() {
    return STATE.with_borrow([](const State& st) { return st.frame + 1; });
}

void mark_effect() {
    if (on()) with_state([](State& st) { st.effect = true; });
}

void replayed() {
    if (on()) with_state([](State& st) { st.replayed = true; });
}

void tex_rebuilt() {
    if (on()) with_state([](State& st) { st.counts.rebuilds = add_sat(st.counts.rebuilds, 1); });
}

void detail::sprites_on(uint32_t n, float area) {
    if (n == 0) return;
    with_state([&](State& st) {
        st.counts.sprites = add_sat(st.counts.sprites, n);
        st.counts.sprite_area += area;
    });
}

void detail::terrain_on(float w, float h) {
    with_state([&](State& st) { st.counts.terrain_area += w * h; });
}

namespace {

void draw_in(State& st, uint64_t key, uint32_t vertices) {
    if (st.broken || !st.run_key || *st.run_key != key || uint64_t(st.run_verts) + vertices > BATCH_VERTICES) {
        st.counts.draws = add_sat(st.counts.draws, 1);
        st.run_verts = 0;
    }
    st.run_key = key;
    st.broken = false;
    st.run_verts = add_sat(st.run_verts, vertices);
    st.counts.verts = add_sat(st.counts.verts, vertices);
}

}  // namespace

void detail::draw_on(uint64_t key, uint32_t vertices) {
    with_state([&](State& st) { draw_in(st, key, vertices); });
}

void detail::quads_on(uint64_t key, uint64_t n) {
    if (n == 0) return;
    with_state([&](State& st) {
        draw_in(st, key, 4);
        // The rest share the key: a new batch only where the run is full.
        uint64_t more = n - 1;
        const uint64_t room = st.run_verts < BATCH_VERTICES ? (BATCH_VERTICES - st.run_verts) / 4 : 0;
        st.counts.verts = add_sat(st.counts.verts, std::min<uint64_t>(more, UINT32_MAX / 4) * 4);
        if (more <= room) {
            st.run_verts += uint32_t(more * 4);
            return;
        }
        more -= room;
        constexpr uint64_t PER_BATCH = BATCH_VERTICES / 4;
        const uint64_t batches = (more + PER_BATCH - 1) / PER_BATCH;
        st.counts.draws = add_sat(st.counts.draws, batches);
        st.run_verts = uint32_t((more - PER_BATCH * (batches - 1)) * 4);
    });
}

void detail::batch_break_on() {
    with_state([](State& st) { st.broken = true; });
}

void submitted(Stage s, uint64_t draw_calls, uint64_t bytes, double seconds) {
    if (!on()) return;
    with_state([&](State& st) {
        if (seconds > 0 && size_t(s) < STAGES) {
            // Saturating: a huge or infinite figure stops at the largest span.
            const double ns = std::min(seconds * 1e9, 9.0e18);
            st.stages[size_t(s)].add(std::chrono::nanoseconds(int64_t(ns)));
        }
        st.counts.gl_draws = add_sat(st.counts.gl_draws, draw_calls);
        st.counts.gl_bytes = add_sat64(st.counts.gl_bytes, bytes);
    });
}

void count_plan() {
    if (on()) with_state([](State& st) { st.counts.plans = add_sat(st.counts.plans, 1); });
}
void count_flood() {
    if (on()) with_state([](State& st) { st.counts.floods = add_sat(st.counts.floods, 1); });
}
void count_rescore() {
    if (on()) with_state([](State& st) { st.counts.rescores = add_sat(st.counts.rescores, 1); });
}
void count_fight(bool from_cache) {
    if (!on()) return;
    with_state([&](State& st) {
        if (from_cache) st.counts.fight_hits = add_sat(st.counts.fight_hits, 1);
        else st.counts.fights = add_sat(st.counts.fights, 1);
    });
}

void cell_begin() {
    if (on()) with_state([](State& st) { st.cell.emplace(); });
}

std::vector<Sample> cell_end() {
    return with_state([](State& st) {
        std::vector<Sample> out = st.cell ? std::move(*st.cell) : std::vector<Sample>();
        st.cell.reset();
        return out;
    });
}

void end_frame(Clock::duration work, Clock::duration total) {
    if (!on()) return;
    const Instant t = now();
    const bool csv = csv_on();
    const bool debug = diag::debug_mode(), forced = diag::forced_profile();
    Taken taken;
    with_state([&](State& st) {
        if (!st.last_flush) st.last_flush = t;
        Sample s;
        s.screen = st.screen;
        for (size_t i = 0; i < STAGES; ++i) s.stage_ms[i] = st.stages[i].ms();
        const Counts& c = st.counts;
        s.gl_bytes = c.gl_bytes;
        s.work_ms = ms_of(work);
        s.total_ms = ms_of(total);
        s.rebuilds = c.rebuilds, s.sprites = c.sprites, s.sprite_area = c.sprite_area;
        s.terrain_area = c.terrain_area, s.draws = c.draws, s.verts = c.verts;
        s.plans = c.plans, s.rescores = c.rescores, s.floods = c.floods, s.fights = c.fights;
        s.fight_hits = c.fight_hits, s.gl_draws = c.gl_draws;
        s.kind = st.kind == uint8_t(Kind::Battle) && st.effect ? uint8_t(Kind::BattleEffect) : st.kind;
        s.view = st.view;
        s.gpu_sampled = st.sample_this_frame;
        s.replayed = st.replayed;
        st.frame = st.frame == UINT64_MAX ? st.frame : st.frame + 1;
        if (csv) st.csv.emplace_back(st.frame, s);
        if (st.cell) st.cell->push_back(s);
        st.window.push_back(s);
        st.last = s;
        // The next frame starts from nothing.
        st.screen = {};
        st.stages = {};
        st.replayed = false;
        st.run_key.reset();
        st.run_verts = 0;
        st.counts = {};
        st.kind = uint8_t(Kind::Other);
        st.view = false;
        st.effect = st.broken = false;
        // GPU samples: now and then a whole frame drains at every GPU point.
        const auto interval = forced ? std::chrono::seconds(1) : std::chrono::seconds(10);
        if (st.sample_this_frame) {
            st.last_gpu_sample = t;
            st.sample_this_frame = false;
            if (st.samples_allowed && s.total_ms >= 1000) {
                st.samples_allowed = false;
                taken.samples_off_ms = s.total_ms;
            }
        } else if (st.samples_allowed && (debug || forced) && due(st.last_gpu_sample, t, interval)) {
            st.sample_this_frame = true;
            st.last_gpu_sample = t;
        }
        if (t - *st.last_flush >= std::chrono::seconds(5)) {
            const float seconds = float(std::chrono::duration<double>(t - *st.last_flush).count());
            st.last_flush = t;
            take_window(st, taken, seconds);
        }
    });
    write_out(taken);
}

void flush() {
    if (!on()) return;
    const Instant t = now();
    Taken taken;
    with_state([&](State& st) {
        const float seconds = st.last_flush ? float(std::chrono::duration<double>(t - *st.last_flush).count()) : 0.0f;
        take_window(st, taken, seconds);
        st.last_flush.reset();
    });
    write_out(taken);
}

bool sharp_off() {
    const int8_t v = detail::SHARP_OFF.load(std::memory_order_relaxed);
    if (v >= 0) return v != 0;
    const char* text = std::getenv("MORVEK_NO_SHARP");
    const bool off = text && std::strcmp(text, "1") == 0;
    int8_t unread = -1;
    if (detail::SHARP_OFF.compare_exchange_strong(unread, off ? 1 : 0) && off)
        diag::log("sharp sampling off (profiling)");
    return detail::SHARP_OFF.load(std::memory_order_relaxed) != 0;
}

namespace {
std::optional<std::string> MAP_OPTIONS;
}

void set_map_options(std::string_view label) {
    if (!MAP_OPTIONS) MAP_OPTIONS.emplace(label);
}

const std::string& map_options() {
    static const std::string none;
    return MAP_OPTIONS ? *MAP_OPTIONS : none;
}

bool due(std::optional<Instant> last, Instant t, Clock::duration interval) { return !last || t - *last >= interval; }

bool gpu_sampled_now() {
    if (!on()) return false;
    return STATE.with_borrow([](const State& st) { return st.sample_this_frame; });
}

bool gpu_timers_on() {
    int8_t v = detail::GPU_STAGES.load(std::memory_order_relaxed);
    if (v < 0) {
        const char* text = std::getenv("MORVEK_GPU_STAGES");
        int8_t unread = -1;
        detail::GPU_STAGES.compare_exchange_strong(unread, text && std::strcmp(text, "1") == 0 ? 1 : 0);
        v = detail::GPU_STAGES.load(std::memory_order_relaxed);
    }
    return v > 0 && on();
}

void record_gpu_stage(uint64_t frame, Stage s, float ms) {
    const std::optional<size_t> slot = gpu_slot(s);
    if (!slot || !on()) return;
    with_state([&](State& st) {
        auto [it, fresh] = st.gpu.try_emplace(frame);
        if (fresh) it->second.fill(std::numeric_limits<float>::quiet_NaN());
        float& v = it->second[*slot];
        v = std::isnan(v) ? ms : v + ms;
    });
}

void record_gpu(uint8_t kind, bool view, float ms) {
    if (on()) with_state([&](State& st) { st.ground.push_back({kind, view, ms}); });
}

}  // namespace frame_probe

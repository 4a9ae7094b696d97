// The frame probe: while profiling is on (debug mode, a benchmark run, or
// MORVEK_PROFILE / the "profile" file), work all over the program is timed
// in named stages and counted, and once a frame the main loop closes the
// frame into a Sample. Every 5 s the window of samples goes out as CSV rows
// and summary lines in the run log. Off, every operation is a few flag tests.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/diag/switches.hpp"
#include "core/frame_probe/stage.hpp"
#include "core/local/local.hpp"

namespace frame_probe {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

// One finished frame.
struct Sample {
    std::string_view screen;
    std::array<float, STAGES> stage_ms{};
    uint64_t gl_bytes = 0;
    float work_ms = 0, total_ms = 0;
    uint32_t rebuilds = 0, sprites = 0;
    float sprite_area = 0, terrain_area = 0;
    uint32_t draws = 0, verts = 0;
    uint32_t plans = 0, rescores = 0, floods = 0, fights = 0, fight_hits = 0;
    uint32_t gl_draws = 0;
    uint8_t kind = uint8_t(Kind::Other);
    bool view = false, gpu_sampled = false, replayed = false;

    float ms(Stage s) const { return stage_ms[size_t(s)]; }
};

// A stage's time so far: whole seconds and nanoseconds, saturating.
struct Span {
    uint64_t secs = 0;
    uint32_t nanos = 0;
    void add(Clock::duration d);
    float ms() const;
};

// One ground drawing measured between two drains.
struct GroundRecord {
    uint8_t kind = 0;
    bool view = false;
    float ms = 0;
};

using GpuValues = std::array<float, GPU_SLOTS>;
using GpuSamples = std::map<uint64_t, GpuValues>;
using CsvRows = std::vector<std::pair<uint64_t, Sample>>;

// The per-frame figures that become the sample's counters.
struct Counts {
    uint64_t gl_bytes = 0;
    uint32_t rebuilds = 0, sprites = 0;
    float sprite_area = 0, terrain_area = 0;
    uint32_t draws = 0, verts = 0;
    uint32_t plans = 0, rescores = 0, floods = 0, fights = 0, fight_hits = 0;
    uint32_t gl_draws = 0;
};

struct State {
    std::vector<Sample> window;
    CsvRows csv;
    std::vector<GroundRecord> ground;
    std::optional<std::vector<Sample>> cell;
    std::array<Span, STAGES> stages{};
    std::optional<Instant> last_flush, last_gpu_sample;
    std::optional<Sample> last;
    std::string_view screen;
    uint64_t frame = 0;
    GpuSamples gpu;
    Counts counts;
    // The open draw run: its texture key and the vertices drawn in it.
    std::optional<uint64_t> run_key;
    uint32_t run_verts = 0;
    uint8_t kind = uint8_t(Kind::Other);
    bool view = false, effect = false, broken = false, replayed = false;
    bool sample_this_frame = false, samples_allowed = true;
};
inline constinit local::Local<local::Cell<State>> STATE{[] { return local::Cell<State>(); }};

// The clock and the log the probe uses; tests put their own.
using Now = Instant (*)();
using LogLine = void (*)(std::string_view);
inline constinit local::Local<Now> NOW{[] { return Now(+[] { return Clock::now(); }); }};
void default_log(std::string_view line);
inline constinit local::Local<LogLine> LOG{[] { return LogLine(&default_log); }};
inline Instant now() { return NOW.slot()(); }

// The frame CSV's file (MORVEK_PROFILE_FRAMES, read at the first use) and
// whether its header is written.
struct CsvFile {
    std::optional<std::filesystem::path> path;
    bool header_written = false;
};
CsvFile csv_from_env();
inline constinit local::Local<CsvFile> CSV{[] { return csv_from_env(); }};
inline bool csv_on() { return CSV.slot().path.has_value(); }

inline bool on() { return diag::profiling(); }

void add_time(Stage s, Clock::duration d);

// Times the stage from its making to stop() or its end, while the probe is
// on at its making.
class Scoped {
public:
    explicit Scoped(Stage s) : stage_(s) {
        if (on()) t0_ = now();
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    ~Scoped() { stop(); }
    void stop() {
        if (t0_) add_time(stage_, now() - *t0_);
        t0_.reset();
    }

private:
    Stage stage_;
    std::optional<Instant> t0_;
};

// Runs the work, adding its wall time to the stage. The state is touched
// only after the work, so stages nest.
template <class F>
decltype(auto) time(Stage s, F&& f) {
    if (!on()) return std::forward<F>(f)();
    Scoped timed(s);
    return std::forward<F>(f)();
}

void set_kind(uint8_t kind, bool view);
inline void set_kind(Kind kind, bool view) { set_kind(uint8_t(kind), view); }
std::pair<uint8_t, bool> current_kind();
bool map_frame_now();
// The name must outlive the run (the screens' names are literals).
void set_screen(std::string_view name);
uint64_t current_frame();
void mark_effect();
void replayed();
void tex_rebuilt();

// The counting calls the drawing makes per sprite: with the probe off they
// cost one flag test where they are called.
namespace detail {
void sprites_on(uint32_t n, float area);
void terrain_on(float w, float h);
void draw_on(uint64_t key, uint32_t vertices);
void quads_on(uint64_t key, uint64_t n);
void batch_break_on();
}  // namespace detail
inline void sprite(float w, float h) {
    if (on()) detail::sprites_on(1, w * h);
}
// n sprites of `area` pixels in all, as n calls of sprite would count them.
inline void sprites(uint32_t n, float area) {
    if (on()) detail::sprites_on(n, area);
}
inline void terrain(float w, float h) {
    if (on()) detail::terrain_on(w, h);
}
inline void draw(uint64_t key, uint32_t vertices) {
    if (on()) detail::draw_on(key, vertices);
}
// n quads of one texture key, as n calls of draw(key, 4) would count them.
inline void quads(uint64_t key, uint64_t n) {
    if (on()) detail::quads_on(key, n);
}
inline void batch_break() {
    if (on()) detail::batch_break_on();
}
void submitted(Stage s, uint64_t draw_calls, uint64_t bytes, double seconds);
// The world AI's counts.
void count_plan();
void count_flood();
void count_rescore();
void count_fight(bool from_cache);

void cell_begin();
std::vector<Sample> cell_end();
void end_frame(Clock::duration work, Clock::duration total);
void flush();

bool sharp_off();
void set_map_options(std::string_view label);
const std::string& map_options();
bool due(std::optional<Instant> last, Instant now, Clock::duration interval);

// GPU timing.
namespace detail {
// MORVEK_GPU_STAGES is exactly "1": -1 until read.
inline constinit std::atomic<int8_t> GPU_STAGES{-1};
// MORVEK_NO_SHARP is exactly "1": -1 until read.
inline constinit std::atomic<int8_t> SHARP_OFF{-1};
}  // namespace detail
bool gpu_sampled_now();
bool gpu_timers_on();
inline bool gpu_waits_on() { return gpu_timers_on(); }
void record_gpu_stage(uint64_t frame, Stage s, float ms);
void record_gpu(uint8_t kind, bool view, float ms);

// The frame CSV.
extern const std::string_view CSV_HEADER;
std::string csv_row_gpu(uint64_t frame, const Sample& s, const GpuValues* gpu);
void write_csv(const CsvRows& rows, const GpuSamples& gpu);

// Summaries.
struct Dist {
    float p50 = 0, p90 = 0, p99 = 0, max = 0;
};
// Nearest-rank percentiles of the values (sorted in place).
Dist dist_of(std::vector<float>& values);
std::vector<std::pair<std::string_view, std::vector<Sample>>> by_screen(const std::vector<Sample>& samples);
std::string kind_line(uint8_t kind, bool view, std::string_view screen, const std::vector<Sample>& samples,
                      std::vector<float> ground, float seconds, std::string_view prefix);
std::vector<std::string> summary_lines(const std::vector<Sample>& samples, const std::vector<GroundRecord>& ground,
                                       float seconds);
void log_lines(const std::vector<Sample>& samples, const std::vector<GroundRecord>& ground, float seconds);
std::string stages_payload(std::string_view cell, const std::vector<Sample>& samples);
std::string stage_breakdown(const Sample& s);
std::string last_frame_stages();

}  // namespace frame_probe

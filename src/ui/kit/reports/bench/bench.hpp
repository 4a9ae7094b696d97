// The in-game performance test: one map of the install played fully revealed
// in a fixed schedule of cells (a quality preset and a way of looking at the
// map), each settled and then measured, with the user's settings, game and
// dialogs put back afterwards. The application reaches it through a Host.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace ui::bench {

struct Preset {
    std::string_view id;
    std::string_view label;  // English; shown through tr
    uint8_t quality = 4;     // 0 original .. 3 high, 4 keep
    uint8_t tilt = 2;        // 0 flat, 1 tilted, 2 keep
};
// "mine", "original-25d", "low-25d", "medium-25d", "high-25d", "original-flat".
extern const std::array<Preset, 6> PRESETS;

enum class Slot : uint8_t { Near = 0, WholeMap = 1, Panning = 2 };
// "near", "far", "pan".
std::string_view slot_word(Slot s);

struct Cell {
    Preset preset;
    Slot slot = Slot::Near;
    // "My settings · near", translated.
    std::string name() const;
    // "original-25d.far".
    std::string id() const;
};

// How long each cell settles and then measures. MORVEK_BENCH_CELL_SECONDS
// (above 0, up to 12) shortens the measuring, and the settling to a quarter
// of it, for a test that checks the run's flow rather than its figures.
struct Timing {
    double settle = 3.0;
    double measure = 12.0;
};
Timing timing_from_env();

// The schedule: "mine" or the five fixed presets, near then whole map each,
// and the two panning cells after them when asked.
std::vector<Cell> schedule(bool all, bool pan);
// The preset's settings, and the three every cell sets.
void apply(settings::Settings& s, const Preset& p);
// The pan's column offset from its start, t seconds in, over span columns.
float pan_offset(double t, float span);

// One cell's figures.
struct Stats {
    bool memory_known = false;
    float memory_mb = 0;
    uint32_t frames = 0;
    double seconds = 0;
    double fps = 0;
    uint32_t slow = 0;
    float frame_ms_median = 0;
    float frame_ms_p90 = 0;
    float frame_ms_p99 = 0;
    float work_ms_median = 0;
    float load_ms = 0;
};
// A frame's work time and its whole time, in milliseconds.
struct Sample {
    float work_ms = 0;
    float frame_ms = 0;
};
Stats stats(const std::vector<Sample>& samples, bool memory_known, double seconds, float load_ms, float memory_mb);

struct Counters {
    uint64_t fills = 0, scrolls = 0, moving = 0;
    uint32_t camera_moves = 0;
};
struct CellResult {
    std::optional<Counters> counters;
    std::string cell;
    std::string name;
    std::optional<std::string> stages;
    Stats figures;
    std::string view;
};

struct Device {
    std::string version, gpu, os, vsync;
    uint32_t width = 0, height = 0;
};

struct Report {
    Device device;
    std::string map;
    std::vector<CellResult> results;
    std::vector<std::string> settings;
    std::optional<std::string> saved;
    std::optional<std::string> error;
    bool all = false;
    bool copied = false;
};

std::string quoted(std::string_view text);
std::string result_line(const CellResult& r, const Device& d);
std::string report_text(const Report& r);
// "morvek-bench-2027-03-01-090507.txt" for that UTC second.
std::string save_name(int64_t unix_seconds);
// Writes the report into the folder at that second and hands its record to
// the cloud store; the path, or why not.
std::variant<std::string, std::string> save_in(const Report& r, const std::filesystem::path& folder,
                                               int64_t unix_seconds);
// The same in the data folder at the present second. Index 0: the path.
std::variant<std::string, std::string> save(const Report& r);

// PRETTY_NAME of an "/etc/os-release" text.
std::optional<std::string> pretty_name_of(std::string_view os_release);
std::string os_name();
// The build's system name when /etc/os-release says none.
std::string_view build_os();
// The vsync word for a __GL_SYNC_TO_VBLANK value.
std::string vsync_text(std::optional<std::string_view> sync_to_vblank);
Device fake_device();
std::vector<CellResult> fake_results();

// What the run needs of the application. The live one is the App's; tests
// give a fake.
struct Taken {
    virtual ~Taken() = default;
};
class Host {
public:
    virtual ~Host() = default;
    virtual double now() = 0;  // seconds, monotonic
    virtual bool install_loaded() = 0;
    virtual std::vector<std::string> map_titles() = 0;
    virtual settings::Settings& settings() = 0;
    // The game, the dialog queue and the notice, moved out of the App.
    virtual std::unique_ptr<Taken> take() = 0;
    virtual void give_back(std::unique_ptr<Taken> taken) = 0;
    // A fresh game of that map, fully revealed, on the world map, with no
    // dialog and no notice.
    virtual void load(size_t map_index, bool whole_map) = 0;
    // Dialogs and event windows dropped, so nothing stops the measuring.
    virtual void quiet() = 0;
    virtual bool has_game() = 0;
    // From column, to column, row, view width in cells.
    virtual std::array<float, 4> pan_path() = 0;
    virtual void pan_look(float column, float row) = 0;
    virtual std::optional<std::array<float, 2>> camera() = 0;
    virtual std::array<uint64_t, 3> view_counters() = 0;
    virtual std::optional<float> rss_mb() = 0;
    virtual Device device() = 0;
    // The performance log's header lines for the report.
    virtual std::vector<std::string> header() = 0;
    virtual bool escape_pressed() = 0;
    virtual void show_options() = 0;
    // Whether the unattended run is under way, and telling it the end.
    virtual bool autorun_active() = 0;
    virtual void autorun_finished(const std::string& path, bool error) = 0;
    virtual std::variant<std::string, std::string> save(const Report& r) = 0;
};

struct Saved {
    settings::Settings settings;
    std::unique_ptr<Taken> taken;
};

namespace stage {
struct Pending {};
struct Loaded {
    double at = 0;
};
struct WarmUp {
    double at = 0;
};
struct Measuring {
    std::vector<Sample> samples;
    double at = 0;
};
}  // namespace stage
using Stage = std::variant<stage::Pending, stage::Loaded, stage::WarmUp, stage::Measuring>;

struct Run {
    std::optional<Saved> saved;
    std::vector<Cell> cells;
    std::vector<CellResult> results;
    std::string map;
    std::optional<Device> device;
    Stage stage;
    std::optional<double> pan_start;
    bool pan_path_known = false;
    std::array<float, 4> pan_path{};
    size_t cell = 0;
    size_t map_index = 0;
    std::array<uint64_t, 3> marks{};
    bool camera_seen = false;
    std::array<float, 2> camera{};
    uint32_t camera_moves = 0;
    float load_ms = 0;
    Timing timing;
    bool all = false;
    bool frozen = false;
    bool profile = false;
};

namespace phase {
struct Idle {};
struct Choosing {};
struct Failed {
    std::string text;
};
struct Running {
    std::unique_ptr<Run> run;
};
struct Done {
    std::unique_ptr<Report> report;
};
}  // namespace phase
using Phase = std::variant<phase::Idle, phase::Choosing, phase::Failed, phase::Running, phase::Done>;

// Guarded: a use from inside another use of the slot is the already-borrowed panic.
inline constinit local::Local<local::Cell<Phase>> PHASE{[] { return local::Cell<Phase>(); }};

// What the window shows of a running test.
struct Progress {
    std::string name;
    size_t cell = 0, cells = 0;
    double elapsed = 0;
    bool measuring = false;
    Timing timing;
};
std::optional<Progress> progress(double now);

// The cell being measured now, and whether the results are up: when the
// scripted run's pictures are due.
std::optional<size_t> measuring_cell();
bool done();

// The choice view opens from the options' row (only from Idle).
void open_choice();
bool running();
bool window_open();
// Pauses the settings file's writes while a run is under way; at start.
void hook_settings();
// Empty on success, else why not (the phase unchanged).
std::optional<std::string> start_run(Host& host, bool all, std::optional<std::string> map, bool profile, bool pan);
void before_frame(Host& host);
void measure_frame(Host& host, double work_ms, double frame_ms);
bool handle_escape(Host& host);
void cancel(Host& host);
void abort(Host& host);
void restore(Host& host, std::optional<Saved> saved);
// Scripted screenshots: "running", "results" or the choice.
void snapshot_stage(std::string_view name);

}  // namespace ui::bench

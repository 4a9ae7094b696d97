#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

#include "core/frame_probe/frame_probe.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/marks/date.hpp"
#include "services/wire/cloud/synced.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/reports/cloud_store/bench.hpp"

namespace ui::bench {

namespace {

std::string decimals(double v, int places) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    return buf;
}

}  // namespace

Stats stats(const std::vector<Sample>& samples, bool memory_known, double seconds, float load_ms, float memory_mb) {
    Stats s;
    s.memory_known = memory_known;
    s.memory_mb = memory_known ? memory_mb : 0;
    s.frames = uint32_t(samples.size());
    s.seconds = seconds;
    s.fps = seconds > 0 ? double(samples.size()) / seconds : 0;
    s.load_ms = load_ms;
    std::vector<float> frame, work;
    for (const Sample& x : samples) {
        frame.push_back(x.frame_ms);
        work.push_back(x.work_ms);
        if (x.frame_ms > 33.0f) ++s.slow;
    }
    const frame_probe::Dist f = frame_probe::dist_of(frame);
    const frame_probe::Dist w = frame_probe::dist_of(work);
    s.frame_ms_median = f.p50;
    s.frame_ms_p90 = f.p90;
    s.frame_ms_p99 = f.p99;
    s.work_ms_median = w.p50;
    return s;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? '\'' : c;
    return out + "\"";
}

std::string result_line(const CellResult& r, const Device& d) {
    const Stats& f = r.figures;
    const size_t dot = r.cell.rfind('.');
    std::string line = "MorvekBench cell=" + r.cell + " name=" + bench::quoted(r.name) + " view=" + r.view +
                       " pos=" + (dot == std::string::npos ? r.cell : r.cell.substr(dot + 1)) +
                       " fps=" + decimals(f.fps, 1) + " frames=" + std::to_string(f.frames) +
                       " secs=" + decimals(f.seconds, 1) + " frame_ms_med=" + decimals(f.frame_ms_median, 2) +
                       " frame_ms_p90=" + decimals(f.frame_ms_p90, 2) + " frame_ms_p99=" + decimals(f.frame_ms_p99, 2) +
                       " cpu_ms_med=" + decimals(f.work_ms_median, 2) + " slow=" + std::to_string(f.slow) +
                       " load_ms=" + decimals(f.load_ms, 0) +
                       " rss_mb=" + (f.memory_known ? decimals(f.memory_mb, 0) : std::string("na"));
    if (r.counters)
        line += " fills=" + std::to_string(r.counters->fills) + " scrolls=" + std::to_string(r.counters->scrolls) +
                " moving=" + std::to_string(r.counters->moving) +
                " cam_moves=" + std::to_string(r.counters->camera_moves);
    line += " vsync=" + bench::quoted(d.vsync) + " screen=" + std::to_string(d.width) + "x" + std::to_string(d.height) +
            " gpu=" + bench::quoted(d.gpu) + " os=" + bench::quoted(d.os) + " version=" + d.version;
    return line;
}

std::string report_text(const Report& r) {
    const Device& d = r.device;
    std::string t = "Morvek: performance test\n";
    t += "Choice: " + std::string(r.all ? "all presets" : "my settings") + "\n";
    t += "Map: " + r.map + "\n";
    t += "Renderer: " + d.gpu + "\n";
    t += "Screen: " + std::to_string(d.width) + "x" + std::to_string(d.height) + "\n";
    t += "Morvek " + d.version + "; OS: " + d.os + "\n";
    t += "Vertical sync: " + d.vsync + "\n";
    for (const std::string& s : r.settings) t += s + "\n";
    t += "\nCell | FPS | frame ms median | frame ms p99 | slow frames\n";
    for (const CellResult& c : r.results)
        t += c.name + " | " + decimals(c.figures.fps, 1) + " | " + decimals(c.figures.frame_ms_median, 1) + " | " +
             decimals(c.figures.frame_ms_p99, 1) + " | " + std::to_string(c.figures.slow) + "\n";
    t += "\n";
    for (const CellResult& c : r.results) {
        t += result_line(c, d) + "\n";
        if (c.stages) t += "MorvekBenchStages " + *c.stages + "\n";
    }
    return t + "MorvekBench DONE\n";
}

std::string save_name(int64_t unix_seconds) {
    const int64_t secs = std::max<int64_t>(unix_seconds, 0);
    const rules::marks::CivilDate d = rules::marks::civil(secs / 86400);
    const int64_t tod = secs % 86400;
    char buf[160];
    std::snprintf(buf, sizeof buf, "morvek-bench-%04lld-%02u-%02u-%02lld%02lld%02lld.txt", (long long)d.year, d.month,
                  d.day, (long long)(tod / 3600), (long long)(tod / 60 % 60), (long long)(tod % 60));
    return buf;
}

std::variant<std::string, std::string> save_in(const Report& r, const std::filesystem::path& folder,
                                               int64_t unix_seconds) {
    using Out = std::variant<std::string, std::string>;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Out(std::in_place_index<1>, ec.message());
    const std::filesystem::path file = folder / save_name(unix_seconds);
    if (auto w = platform::replace_file(file, report_text(r)); !w) return Out(std::in_place_index<1>, w.error().text);
    wire::cloud::BenchReport rec;
    rec.morvek = r.device.version;
    rec.at = uint64_t(std::max<int64_t>(unix_seconds, 0));
    rec.device.os = r.device.os;
    rec.device.gpu = r.device.gpu;
    rec.device.cpu_cores = std::max(1u, std::thread::hardware_concurrency());
    rec.device.screen_w = r.device.width;
    rec.device.screen_h = r.device.height;
    rec.device.scale_pct = 100;
    for (size_t i = 0; i < r.settings.size(); ++i) rec.settings["setup" + std::to_string(i)] = r.settings[i];
    for (const CellResult& c : r.results)
        rec.scenes.push_back({c.name, c.figures.frame_ms_median, c.figures.frame_ms_p99, c.figures.frames});
    cloud_store::bench_finished(rec);
    return Out(std::in_place_index<0>, file.string());
}

std::variant<std::string, std::string> save(const Report& r) {
    const auto dir = platform::app_dir();
    if (!dir)
        return std::variant<std::string, std::string>(std::in_place_index<1>, i18n::tr("No folder to save into."));
    return save_in(r, *dir, int64_t(std::time(nullptr)));
}

std::string_view build_os() {
#if defined(__APPLE__)
    return "ios";
#elif defined(__ANDROID__)
    return "android";
#elif defined(__linux__)
    return "linux";
#else
    return "unknown";
#endif
}

std::string os_name() {
    const auto text = platform::read_file("/etc/os-release");
    if (text)
        if (auto name = pretty_name_of(*text)) return *name;
    return std::string(build_os());
}

std::string vsync_text(std::optional<std::string_view> sync) {
    if (!sync) return "device";
    return "device (__GL_SYNC_TO_VBLANK=" + std::string(*sync) + ")";
}

Device fake_device() { return {"1.7.1", "NVIDIA GeForce RTX 4060/PCIe/SSE2", "Fedora Linux 44", "device", 1920, 1080}; }

std::vector<CellResult> fake_results() {
    std::vector<CellResult> out;
    const std::vector<Cell> cells = schedule(true, false);
    for (size_t j = 0; j < cells.size(); ++j) {
        std::vector<Sample> samples;
        for (size_t i = 0; i < 120; ++i) {
            const float x = float((3 * j + 7 * i) % 13) * 0.4f + 14.0f;
            samples.push_back({0.4f * x, x});
        }
        CellResult r;
        r.cell = cells[j].id();
        r.name = cells[j].name();
        r.figures = stats(samples, true, 12, float(90 * j + 1200), 540);
        r.view = cells[j].preset.tilt == 0 ? "flat" : "25d";
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace ui::bench

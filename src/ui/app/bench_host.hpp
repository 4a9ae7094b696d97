// The performance test's hold on the App: its game, dialogs, settings and
// map view, lent for one step of the run.
#pragma once

#include "ui/kit/reports/bench/autorun.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/reports/perf_log/perf_log.hpp"

namespace ui {

class App;

class BenchHost : public bench::Host {
public:
    explicit BenchHost(App& app) : app_(app) {}
    double now() override;
    bool install_loaded() override;
    std::vector<std::string> map_titles() override;
    settings::Settings& settings() override;
    std::unique_ptr<bench::Taken> take() override;
    void give_back(std::unique_ptr<bench::Taken> taken) override;
    void load(size_t map_index, bool whole_map) override;
    void quiet() override;
    bool has_game() override;
    std::array<float, 4> pan_path() override;
    void pan_look(float column, float row) override;
    std::optional<std::array<float, 2>> camera() override;
    std::array<uint64_t, 3> view_counters() override;
    std::optional<float> rss_mb() override;
    bench::Device device() override;
    std::vector<std::string> header() override;
    bool escape_pressed() override;
    void show_options() override;
    bool autorun_active() override;
    void autorun_finished(const std::string& outcome, bool error) override;
    std::variant<std::string, std::string> save(const bench::Report& r) override;

    // The unattended run's view of the App this frame.
    bench_autorun::Seen seen();

private:
    App& app_;
};

// What the performance log's world-map lines read of the App.
class PerfLogSource : public perf_log::Source {
public:
    explicit PerfLogSource(App& app) : app_(app) {}
    const settings::Settings& settings() override;
    const rules::playthrough::Game* game() override;
    float map_zoom() override;
    std::optional<float> forced_scale() override;

private:
    App& app_;
};

}  // namespace ui

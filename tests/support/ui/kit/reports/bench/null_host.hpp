// A performance test host with nothing behind it, for drawing the test's
// window: its clock stands still, saving counts the calls and names a file.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ui/kit/reports/bench/bench.hpp"

namespace morvek_test {

class NullBenchHost : public ui::bench::Host {
public:
    ui::settings::Settings s;
    size_t saves = 0;
    double now() override { return 100; }
    bool install_loaded() override { return false; }
    std::vector<std::string> map_titles() override { return {}; }
    ui::settings::Settings& settings() override { return s; }
    std::unique_ptr<ui::bench::Taken> take() override { return std::make_unique<ui::bench::Taken>(); }
    void give_back(std::unique_ptr<ui::bench::Taken>) override {}
    void load(size_t, bool) override {}
    void quiet() override {}
    bool has_game() override { return false; }
    std::array<float, 4> pan_path() override { return {}; }
    void pan_look(float, float) override {}
    std::optional<std::array<float, 2>> camera() override { return std::nullopt; }
    std::array<uint64_t, 3> view_counters() override { return {}; }
    std::optional<float> rss_mb() override { return std::nullopt; }
    ui::bench::Device device() override { return ui::bench::fake_device(); }
    std::vector<std::string> header() override { return {}; }
    bool escape_pressed() override { return false; }
    void show_options() override {}
    bool autorun_active() override { return false; }
    void autorun_finished(const std::string&, bool) override {}
    std::variant<std::string, std::string> save(const ui::bench::Report&) override {
        ++saves;
        return std::variant<std::string, std::string>(std::in_place_index<0>, "/data/morvek-bench-x.txt");
    }
};

// The results phase with the staged device and n rows of the staged results,
// named "row 0", "row 1", ...
inline void show_results(size_t n) {
    auto report = std::make_unique<ui::bench::Report>();
    report->device = ui::bench::fake_device();
    report->map = "Staged";
    const auto staged = ui::bench::fake_results();
    for (size_t i = 0; i < n; ++i) {
        report->results.push_back(staged[i % staged.size()]);
        report->results.back().name = "row " + std::to_string(i);
    }
    ui::bench::PHASE.with_borrow_mut([&](ui::bench::Phase& p) { p = ui::bench::phase::Done{std::move(report)}; });
}

}  // namespace morvek_test

// The options' map page (42 rows, each wrapping its label) drawn on the
// recording backend: with the label wraps kept across frames, with every
// label wrapped again each frame, and the reference drawing the same rows
// from lines wrapped once ahead. The aim: the kept wraps within 1.2 times
// the pre-wrapped reference.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/options/row_widgets.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace {

using namespace ui::main_menu;

struct Bench {
    ui::shell::HeadlessShell shell{{1280, 800}};
    ui::settings::Settings s;
    Bench() {
        ui::shell::set_active(&shell);
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        ui::display::TEXT_SIZE = 1;
        i18n::set_lang(i18n::Lang::English);
        // Tilted, lit and with moving water, every map row shows.
        s.set_map_view(2);
        s.map_light = ui::daylight::LightMode::Cycle;
        s.map_live_water = true;
        open_group(Group::Map);
    }
    ~Bench() {
        close_options_kept();
        ui::chrome::K_OVERRIDE.slot().reset();
        ui::shell::set_active(nullptr);
    }
    void frame(bool rewrap) {
        shell.begin_frame();
        if (rewrap) clear_label_wraps();
        benchmark::DoNotOptimize(options_window(s, true, false));
        shell.end_frame();
    }
};

void BM_MapPageKeptWraps(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.frame(false);
}
BENCHMARK(BM_MapPageKeptWraps)->Unit(benchmark::kMicrosecond);

void BM_MapPageRewrappedEachFrame(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.frame(true);
}
BENCHMARK(BM_MapPageRewrappedEachFrame)->Unit(benchmark::kMicrosecond);

// The reference: the window and the same rows' lines and value buttons, the
// lines wrapped once before the loop.
void BM_MapPagePrewrappedReference(benchmark::State& state) {
    Bench b;
    b.frame(false);
    const RowContext ctx;
    std::vector<std::pair<std::vector<std::string>, std::string>> rows;
    for (Row r : group_rows(Group::Map))
        rows.emplace_back(ui::widgets::wrap(i18n::tr(row_label(r, false)), 380, 14), value_text(r, b.s, ctx));
    for (auto _ : state) {
        b.shell.begin_frame();
        const ui::game_look::WindowOut w =
            ui::game_look::window_styled({253, 190, 774, 516}, "Sound, graphics and gameplay settings", 0, true);
        float y = w.content.y + 40;
        {
            ui::widgets::Clip clip({w.content.x + 170, w.content.y + 35, 592, 421});
            for (const auto& [lines, value] : rows) {
                for (const auto& line : lines)
                    ui::widgets::text(line, {0.96f, 0.91f, 0.76f, 1}, w.content.x + 182, y + 18, 14);
                scroll_button({w.content.x + 560, y, 170, 28}, value, false, 14);
                y += 36;
            }
        }
        b.shell.end_frame();
    }
}
BENCHMARK(BM_MapPagePrewrappedReference)->Unit(benchmark::kMicrosecond);

}  // namespace

// One frame of the App on the title screen (the screen step, its buttons
// and texts, the chores and the frame's bookkeeping) against an empty shell
// frame, both through the real window shell at 1280x800 off screen and each
// ending with glFinish, plain and with every layer (art made by code, the
// holiday look with its snow). The aim: the title frame within twice the
// empty one.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "rules/content/content.hpp"
#include "ui/app/app.hpp"
#include "ui/holiday/holiday.hpp"
#include "ui/language/language.hpp"
#include "support/offscreen_shell.hpp"
#include "support/pass_census.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/widgets/fonts.hpp"
#include "ui/widgets/gallery.hpp"
#include "ui/widgets/text.hpp"

namespace {

using namespace ui::shell;

Shell& shell() { return morvek_bench::offscreen_shell(); }

void BM_EmptyShellFrame(benchmark::State& state) {
    Shell& s = shell();
    for (auto _ : state) {
        s.begin_frame();
        s.gpu().clear({0, 0, 0, 1});
        s.end_frame();
        glFinish();
    }
}
BENCHMARK(BM_EmptyShellFrame)->Unit(benchmark::kMillisecond);

// The range picks the layers: 1 the art made by code, 2 the holiday look,
// 4 its snow; 7 is every layer, 3 all but the snow.
void BM_TitleAppFrame(benchmark::State& state) {
    Shell& s = shell();
    set_active(&s);
    const int64_t layers = state.range(0);
    const bool art = layers & 1, look = layers & 2, snow = layers & 4;
    if (art) ui::widgets::use_synthetic_art();
    ui::widgets::load_fonts();
    ui::widgets::install_shell_text();
    ui::language::init();
    ui::App app =
        ui::App::create({}, std::make_shared<const rules::content::Content>(rules::content::Content::builtin()));
    app.audio.settings.record_game = false;
    app.audio.settings.map_holiday = look || snow;
    app.audio.settings.map_snowfall = snow;
    ui::holiday::MOD_RUNNING.slot() = look || snow;
    std::string label;
    for (auto [on, name] : {std::pair{art, "art"}, {look, "look"}, {snow, "snow"}})
        if (on) label += (label.empty() ? "" : " ") + std::string(name);
    state.SetLabel(layers == 7 ? "every layer" : label.empty() ? "plain" : label);
    uint64_t calls = 0;
    // A frame outside the timing: the first one loads and bakes, the second
    // has its passes counted.
    for (int i = 0; i < 2; ++i) {
        s.begin_frame();
        if (i) s.gpu().mark_batches();
        s.gpu().clear({0, 0, 0, 1});
        app.frame();
        if (i) {
            const morvek_bench::Census c = morvek_bench::census(s.gpu().save_batches(), s.drawable_size());
            state.counters["targets_covered"] = c.targets();
            if (std::getenv("MORVEK_BENCH_CENSUS")) morvek_bench::print_census(("title " + std::to_string(layers)).c_str(), c);
        }
        s.end_frame();
        glFinish();
    }
    for (auto _ : state) {
        s.begin_frame();
        s.gpu().clear({0, 0, 0, 1});
        app.frame();
        s.end_frame();
        glFinish();
        calls = s.gpu().take_draw_calls();
    }
    state.counters["draw_calls"] = double(calls);
    ui::holiday::MOD_RUNNING.slot() = false;
    if (art) ui::widgets::drop_synthetic_art();
    set_active(nullptr);
}
BENCHMARK(BM_TitleAppFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

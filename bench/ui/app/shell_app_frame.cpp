// One frame of the App on the title screen (the screen step, its buttons
// and texts, the chores and the frame's bookkeeping) through the real window
// shell at 1280x800 off screen, plain and with every layer (art made by
// code, the holiday look with its snow), each pass ending with glFinish.
// BM_TitleAgainst times it in turns with its own draw calls replayed in
// bare GL (the same work: aim within 1.2x) and with one leanest
// screen-sized picture (overdraw: aim 1.5 pictures plain, 2.5 with every
// layer); see bench/support/shell/frame_against.hpp. BM_TitleFirstGlyphs
// times the frame with its glyphs new beside it with its glyphs in place.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/rules/content/content.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/text/script_font/chain.hpp"
#include "bench/support/shell/frame_against.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/pass_census.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/controls/gallery/gallery.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace {

using namespace ui::shell;

Shell& shell() { return morvek_bench::offscreen_shell(); }

void BM_EmptyShellFrame(benchmark::State& state) {
    Shell& s = shell();
    for (auto _ : state) morvek_bench::empty_frame(s);
}
BENCHMARK(BM_EmptyShellFrame)->Unit(benchmark::kMillisecond);

// The App on the title screen with the layers of a benchmark range: 1 the
// art made by code, 2 the holiday look, 4 its snow; 7 is every layer, 3 all
// but the snow.
struct Title {
    bool art, look, snow;
    ui::App app;
    explicit Title(int64_t layers) : art(layers & 1), look(layers & 2), snow(layers & 4), app(make(art)) {
        app.audio.settings.record_game = false;
        app.audio.settings.map_holiday = look || snow;
        app.audio.settings.map_snowfall = snow;
        ui::holiday::MOD_RUNNING.slot() = look || snow;
    }
    ~Title() {
        ui::holiday::MOD_RUNNING.slot() = false;
        if (art) morvek_test::drop_memory_pictures();
    }
    static ui::App make(bool art) {
        if (art) ui::gallery::use_synthetic_art();
        ui::qm_font::load_fonts();
        ui::widgets::install_shell_text();
        ui::language::init();
        return ui::App::create({}, std::make_shared<const rules::content::Content>(rules::content::Content::builtin()));
    }
    std::string label(int64_t layers) const {
        std::string l;
        for (auto [on, name] : {std::pair{art, "art"}, {look, "look"}, {snow, "snow"}})
            if (on) l += (l.empty() ? "" : " ") + std::string(name);
        return layers == 7 ? "every layer" : l.empty() ? "plain" : l;
    }
};

void BM_TitleAppFrame(benchmark::State& state) {
    Shell& s = shell();
    set_active(&s);
    const int64_t layers = state.range(0);
    Title title(layers);
    ui::App& app = title.app;
    state.SetLabel(title.label(layers));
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
            if (std::getenv("MORVEK_BENCH_CENSUS"))
                morvek_bench::print_census(("title " + std::to_string(layers)).c_str(), c);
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
    set_active(nullptr);
}
BENCHMARK(BM_TitleAppFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

// The title's frame with its text layer emptied first, so every glyph is
// rasterised and goes up to the atlas as on the title's first frame, in
// turns with the same frame warm (the reference: the same picture with every
// glyph in place). b_over_a is what the first glyphs cost (aim: within 2).
void BM_TitleFirstGlyphs(benchmark::State& state) {
    Shell& s = shell();
    set_active(&s);
    Title title(0);
    const auto frame = [&](bool cold) {
        if (cold) ui::script_font::with_chain([](ui::script_font::Chain& c) { c.forget_cached(); });
        s.begin_frame();
        const auto start = std::chrono::steady_clock::now();
        s.gpu().clear({0, 0, 0, 1});
        title.app.frame();
        s.end_frame();
        glFinish();
        return morvek_bench::Sample{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    };
    for (int i = 0; i < 2; ++i) frame(false);
    const auto [warm, cold] = morvek_bench::in_turns(
        state, [&] { return frame(false); }, [&] { return frame(true); });
    morvek_bench::report(state, warm, cold);
    set_active(nullptr);
}
BENCHMARK(BM_TitleFirstGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond);

// Range 0: the layers (0 plain, 7 every layer); range 1: the reference,
// 0 the frame's replay, 1 the leanest picture.
void BM_TitleAgainst(benchmark::State& state) {
    Shell& s = shell();
    set_active(&s);
    Title title(state.range(0));
    const auto against = state.range(1) ? morvek_bench::Against::Picture : morvek_bench::Against::Replay;
    state.SetLabel(title.label(state.range(0)) + ", " + morvek_bench::against_label(against));
    // Without art the backdrop is the screen cleared to the castle's brown.
    const Color clear = title.art ? Color{0, 0, 0, 1} : Color{60 / 255.0f, 30 / 255.0f, 12 / 255.0f, 1};
    morvek_bench::frame_against(
        state, s, against, [] {}, [&] { title.app.frame(); }, "title", clear);
    set_active(nullptr);
}
BENCHMARK(BM_TitleAgainst)->ArgsProduct({{0, 7}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// One frame of the App on the title screen (the screen step, its buttons
// and texts, the chores and the frame's bookkeeping) against an empty shell
// frame, both through the real window shell at 1280x800 off screen and each
// ending with glFinish, plain and with every layer (art made by code, the
// holiday look with its snow). The aim: the title frame within twice the
// empty one.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/rules/content/content.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/holiday/holiday.hpp"
#include "ui/kit/language/language.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/pass_census.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/kit/widgets/fonts.hpp"
#include "ui/kit/widgets/gallery.hpp"
#include "ui/kit/widgets/text.hpp"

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
    explicit Title(int64_t layers)
        : art(layers & 1), look(layers & 2), snow(layers & 4), app(make(art)) {
        app.audio.settings.record_game = false;
        app.audio.settings.map_holiday = look || snow;
        app.audio.settings.map_snowfall = snow;
        ui::holiday::MOD_RUNNING.slot() = look || snow;
    }
    ~Title() {
        ui::holiday::MOD_RUNNING.slot() = false;
        if (art) ui::widgets::drop_synthetic_art();
    }
    static ui::App make(bool art) {
        if (art) ui::widgets::use_synthetic_art();
        ui::widgets::load_fonts();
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
    set_active(nullptr);
}
BENCHMARK(BM_TitleAppFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

// The floor under the title frame: what the software renderer alone takes
// for the draws, in bare GL over buffers made beforehand, each frame cleared,
// swapped and waited for as the frames above, timed in turns with the empty
// shell frame (side a; b_over_a is the ratio the aim sets at 2x). Range 0:
// nothing drawn (the driver's own empty frame); 1: the castle picture
// alone, by the call the frame draws it with (its material and texture),
// the one draw any frame that shows the backdrop makes; 2: a screen-sized
// picture by the leanest shader GL has (one unfiltered read a pixel, no
// blending), the cheapest way at all to cover the screen with a picture; 3:
// every draw of the frame with every layer; 4: the App's title frame with
// every layer itself, the pair the floors bound. Range 1 bounds every
// title frame from below and range 3 the frame with every layer: where
// they are above 2x, no cut of our own work meets the aim.
void BM_TitleFloor(benchmark::State& state) {
    Shell& s = shell();
    set_active(&s);
    const int64_t what = state.range(0);
    state.SetLabel(what == 0   ? "nothing"
                   : what == 1 ? "castle call"
                   : what == 2 ? "leanest picture"
                   : what == 3 ? "every call"
                               : "the title frame");
    Title title(7);
    morvek_bench::GlReplay replay;
    const Size px = s.drawable_size();
    std::vector<uint8_t> shown;
    size_t castle = 0;
    for (int i = 0; i < 2; ++i) {
        s.begin_frame();
        if (i) s.gpu().mark_batches();
        s.gpu().clear({0, 0, 0, 1});
        title.app.frame();
        if (i) {
            const SavedBatches batches = s.gpu().save_batches();
            shown = morvek_bench::gl_read_screen(px);
            for (castle = 0; castle < batches.size(); ++castle)
                if (morvek_bench::census({batches[castle]}, px).targets() >= 0.99) break;
            replay = morvek_bench::GlReplay::capture(s.gpu(), batches);
            state.counters["calls"] = double(replay.calls());
            static bool printed = false;
            if (what == 3 && std::getenv("MORVEK_BENCH_CALLS") && !printed)
                morvek_bench::print_call_costs("title every layer", replay, batches, px), printed = true;
        }
        s.end_frame();
        glFinish();
    }
    // The replay draws the frame's picture: pixels that differ are counted.
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    morvek_bench::gl_clear_screen();
    replay.draw();
    state.counters["differing_pixels"] = double(morvek_bench::differing_pixels(shown, morvek_bench::gl_read_screen(px)));
    const morvek_bench::LeanestPicture lean(int(px.w), int(px.h));
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    const auto empty = [&] { morvek_bench::empty_frame(s); };
    const auto floor = [&] {
        if (what == 4) {
            s.begin_frame();
            s.gpu().clear({0, 0, 0, 1});
            title.app.frame();
            s.end_frame();
            glFinish();
            return;
        }
        morvek_bench::gl_clear_screen();
        if (what == 1) replay.draw(false, castle, 1);
        if (what == 2) lean.draw();
        if (what == 3) replay.draw();
        SDL_GL_SwapWindow(w);
        glFinish();
    };
    morvek_bench::paired(state, empty, floor);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo));
    set_active(nullptr);
}
BENCHMARK(BM_TitleFloor)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

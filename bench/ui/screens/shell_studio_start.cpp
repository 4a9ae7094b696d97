// The studio's start page (two recent packages, the form open, the example
// found) drawn through the toolkit host on the real window shell at 1280x800
// off screen, against the same frame's draw calls replayed in bare GL
// (GlReplay): the floor of any path that draws those primitives. Both are
// cleared, swapped and waited for, timed in turns; the aim: the page within
// 1.3 times its replay (b_over_a).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/support/paired.hpp"
#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/screens/studio/start/start.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::shell;

fs::path package_at(const fs::path& folder) {
    fs::create_directories(folder / "maps" / "main");
    std::ofstream(folder / "package.toml") << "id = \"p\"\n";
    std::ofstream(folder / "maps" / "main" / "map.toml") << "";
    return folder;
}

void BM_StudioStartPageAgainstItsReplay(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / "morvek-bench-studio-start";
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    ui::gui_host::Host host;
    ui::studio::start::StartPage page = ui::studio::start::StartPage::create(
        {{package_at(home / "ford").string(), 1700000000}, {package_at(home / "raid").string(), 1600000000}},
        {package_at(home / "example")});
    page.form_open = true;
    const auto frame = [&] {
        s.begin_frame();
        s.gpu().clear({0, 0, 0, 1});
        host.begin(s);
        ui::studio::theme::apply(host, 100);
        host.new_frame();
        benchmark::DoNotOptimize(page.show());
        host.render(&s.gpu());
        s.end_frame();
        glFinish();
    };
    // Outside the timing: the first frame bakes and uploads the fonts, the
    // second is kept as the replay's calls.
    morvek_bench::GlReplay replay;
    for (int i = 0; i < 3; ++i) {
        s.begin_frame();
        if (i == 2) s.gpu().mark_batches();
        s.gpu().clear({0, 0, 0, 1});
        host.begin(s);
        ui::studio::theme::apply(host, 100);
        host.new_frame();
        (void)page.show();
        host.render(&s.gpu());
        if (i == 2) replay = morvek_bench::GlReplay::capture(s.gpu(), s.gpu().save_batches());
        s.end_frame();
        glFinish();
    }
    morvek_bench::against_replay(state, replay, frame);
    set_active(nullptr);
    fs::remove_all(home);
}
BENCHMARK(BM_StudioStartPageAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

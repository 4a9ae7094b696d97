// The studio's Map tab over a 200 x 200 map of 20,000 objects, a marquee
// being dragged over a selection with its marching ants, drawn through the
// toolkit host on the real window shell at 1280x800 off screen, against the
// same frame's draw calls replayed in bare GL (GlReplay); the aim: the
// frame within 1.3 times its replay (b_over_a).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/support/paired.hpp"
#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "bench/support/shell/studio_open.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "support/source_dir.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/gui_host/host.hpp"
#include "ui/kit/input/input.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::shell;

// The example package with its map made 200 x 200 and 20,000 objects.
void crowd(const fs::path& folder) {
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "hello-story", folder, fs::copy_options::recursive);
    const fs::path map = folder / "maps" / "hello";
    pack::terrain::TerrainGrid grid{std::vector<uint8_t>(200 * 200, 6), 200, 200};
    for (size_t i = 0; i < grid.codes.size(); ++i) grid.codes[i] = uint8_t(i % 7 == 0 ? 8 : 6);
    const std::vector<uint8_t> png = pack::terrain::encode(grid, pack::terrain::Palette::defaults());
    std::ofstream(map / "terrain.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream text(map / "map.toml", std::ios::app);
    for (uint32_t i = 0; i < 20000; ++i)
        text << "\n[[object]]\nkind = \"" << (i % 3 ? "trees" : "stones") << "\"\ncell = [" << (i * 7919) % 200 << ", "
             << (i * 104729) % 200 << "]\n";
}

using Open = morvek_bench::StudioOpen;

void BM_StudioMapTabAgainstItsReplay(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    morvek_test::TempDir dir{"bench-map-tab"};
    crowd(dir.path() / "pkg");
    Open o(dir.path() / "pkg");
    // A generated install's tables for the build (the example's units and
    // item); the map needs no art.
    testtree::SyntheticInstall fake;
    fake.units = 12;
    fake.maps = 1;
    fake.winner_sword = true;
    fake.write_to(dir.path() / "install");
    auto install = qm::install::QmInstall::load(dir.path() / "install");
    if (!install) {
        state.SkipWithError("the generated install does not load");
        return;
    }
    const auto held = std::make_shared<const qm::install::QmInstall>(std::move(install).value());
    auto tables = std::make_shared<pack::compile::BaseTables>();
    tables->units = held->units;
    tables->items = held->artefacts;
    tables->frame = [held](std::uint32_t unit) -> std::optional<std::uint64_t> {
        if (auto f = held->unit_picture_frame(static_cast<std::int32_t>(unit))) return *f;
        return std::nullopt;
    };
    o.studio.install = held;
    o.studio.tables = tables;
    o.studio.build_wanted = true;
    o.settle(s);
    if (!o.studio.map_view.current()) {
        state.SkipWithError("the map did not build");
        return;
    }
    // A selection with its ants, and a marquee dragged across it.
    auto& c = o.studio.canvas;
    c.tool = ui::studio::map_tab::MARQUEE;
    ui::studio::selection::set_selection(
        c, ::studio::select::Mask::of_rect(200, 200, ::studio::select::CellRect{40, 40, 120, 90}));
    c.preview = ui::studio::map_tab::Preview{{80, 60}, {160, 150}};
    o.against_its_replay(state, s);
    set_active(nullptr);
}
BENCHMARK(BM_StudioMapTabAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

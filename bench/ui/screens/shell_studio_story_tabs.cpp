// The studio's Story workspace on the Trigger tab of a trigger of 20 rows
// (its moment, 4 conditions, 15 actions) in a package of 500 triggers,
// drawn through the toolkit host on the real window shell at 1280x800 off
// screen, against the same frame's draw calls replayed in bare GL
// (GlReplay); the aim: the frame within 1.3 times its replay (b_over_a).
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
#include "bench/support/shell/studio_example.hpp"
#include "bench/support/shell/studio_open.hpp"
#include "support/source_dir.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/workspaces/workspaces.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::shell;

// The example package with 499 more triggers, one of them of 20 rows.
void many_triggers(const fs::path& folder) {
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", folder, fs::copy_options::recursive);
    std::ofstream text(folder / "triggers" / "story.toml", std::ios::app);
    text << "\n[[trigger]]\nid = \"big\"\nwhen = { event = \"week_start\" }\nif = [\n";
    for (int i = 0; i < 4; ++i) text << "    { var = \"paid\", value = " << (i % 2 ? "true" : "false") << " },\n";
    text << "]\nthen = [\n";
    for (int i = 0; i < 15; ++i) {
        switch (i % 5) {
            case 0: text << "    { give_gold = " << 10 * i << " },\n"; break;
            case 1: text << "    { set = \"paid\", value = true },\n"; break;
            case 2: text << "    { dialog = \"road\" },\n"; break;
            case 3: text << "    { teleport_army = \"band\", at = [" << i << ", " << i << "] },\n"; break;
            default: text << "    { victory = true },\n"; break;
        }
    }
    text << "]\n";
    for (int i = 0; i < 496; ++i)
        text << "\n[[trigger]]\nid = \"t" << i << "\"\nwhen = { event = \"week_start\" }\nthen = [{ give_gold = " << i
             << " }]\n";
}

using Open = morvek_bench::StudioOpen;

void BM_StudioTriggerTabAgainstItsReplay(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    morvek_test::TempDir dir{"bench-story-tabs"};
    many_triggers(dir.path() / "pkg");
    Open o(dir.path() / "pkg");
    if (!morvek_bench::give_generated_install(o.studio, dir.path() / "install")) {
        state.SkipWithError("the generated install does not load");
        return;
    }
    o.settle(s);
    if (!o.studio.workspace.last_good || o.studio.workspace.last_good->triggers.size() < 500) {
        state.SkipWithError("the package did not build with its 500 triggers");
        return;
    }
    o.studio.active = ui::studio::workspaces::Kind::Story;
    o.studio.selected_trigger = "t:big";
    o.against_its_replay(state, s);
    set_active(nullptr);
}
BENCHMARK(BM_StudioTriggerTabAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

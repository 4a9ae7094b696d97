// The world map of the large 256 x 256 game at rest with the noon's report
// on resources, income and expenses open over it, as play shows it each
// noon until the player's OK (the map's frame with the report in the
// dialogs, then the report drawn as the App draws its front dialog),
// through the real window shell off screen, each pass ending with
// glFinish; without art and with the generated ground art.
// BM_NoonReportAgainst times it in turns with its own draw calls replayed in
// bare GL (the same work: aim within 1.2x) and with one leanest screen-sized
// picture (aim 3.5 pictures); see bench/support/shell/frame_against.hpp.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "bench/support/large_game.hpp"
#include "bench/support/shell/frame_against.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "game/rules/content/content.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/controls/dialogs/draw.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/map/world_view/frame.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace {

using namespace ui::shell;
using namespace ui::world_view;

// Range 0: no art (0) or the ground art (1); range 1: the reference, 0 the
// frame's replay, 1 the leanest picture.
void BM_NoonReportAgainst(benchmark::State& state) {
    static ui::qm_art::QmArt art(morvek_test::map::decorated_art());
    ui::qm_art::QmArt* with = state.range(0) ? &art : nullptr;
    const auto against = state.range(1) ? morvek_bench::Against::Picture : morvek_bench::Against::Replay;
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    ui::qm_font::load_fonts();
    ui::widgets::install_shell_text();
    static rules::playthrough::Game game = [] {
        rules::playthrough::Game g = morvek_bench::make_large_game();
        g.content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
        return g;
    }();
    ui::assets::Assets assets;
    assets.content = game.content;
    // The demo's first noon: its treasury and its castle's income.
    rules::playthrough::DayReport report;
    report.gold = 100;
    report.income = 20;
    std::deque<ui::dialog::Dialog> dialogs{ui::dialog::Dialog::day_report(game, report)};
    MapView view;
    std::optional<std::string> notice;
    CLOCK_OVERRIDE.slot() = ClockOverride{1, 0};  // no game time passes: the map at rest
    uint8_t answer = 0;
    const auto draw = [&] {
        ui::frame_input::begin_frame();
        ui::widgets::BIGGEST.slot() = {};  // as the App's frame starts
        (void)frame(game, with, view, notice, dialogs, false);
        answer =
            ui::qm_font::with_legacy_metrics([&] { return ui::dialog::draw_content(dialogs.front(), assets, &game); });
    };
    // The first frames set the view and fill its caches outside the timing.
    for (int i = 0; i < 3; ++i) {
        s.begin_frame();
        draw();
        s.end_frame();
        glFinish();
    }
    morvek_bench::frame_against(
        state, s, against, [] {}, draw, with ? "noon report art" : "noon report");
    // The report stays open: nothing answered it.
    if (answer != ui::dialog::OPEN) state.SkipWithError("the report was answered");
    state.SetLabel(std::string(with ? "ground art, " : "no art, ") + morvek_bench::against_label(against));
    CLOCK_OVERRIDE.slot().reset();
    set_active(nullptr);
}
BENCHMARK(BM_NoonReportAgainst)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

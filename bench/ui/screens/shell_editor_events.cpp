// The map editor's events window over a map of 5,000 events, the list
// filtered each frame by a search typed into Find and by a type, on the real
// window shell at 1280x800 off screen, against the same frame's draw calls
// replayed in bare GL (GlReplay): the aim is within 1.3 times the replay
// (b_over_a).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "core/i18n/lang.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/editor/editor_screen.hpp"

namespace {

using namespace ui::shell;

// A 50 x 50 map of 5,000 events of the four types, in eight groups, with
// titles that a search for "well" finds in one of every ten.
qm::qmm::Scenario eventful() {
    qm::qmm::Scenario s = ::editor::doc::EditorDoc::new_map(50, 50, 6).scenario();
    for (uint32_t i = 0; i < 5000; ++i) {
        qm::qmm::Event e;
        e.kind = uint8_t(1 + i % 4);
        e.group_colour = uint8_t(i % 8);
        e.title = (i % 10 == 3 ? "The old well " : "Event at the ford ") + std::to_string(i + 1);
        s.events.push_back(std::move(e));
    }
    return s;
}

void events_frame(benchmark::State& state, std::string search, std::optional<uint8_t> type) {
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    Shell& sh = morvek_bench::offscreen_shell();
    set_active(&sh);
    i18n::set_lang(i18n::Lang::English);
    ui::display::TEXT_SIZE = 1;
    ui::editor::EditorScreen e = ui::editor::EditorScreen::make(nullptr, nullptr, content);
    auto doc = ::editor::doc::EditorDoc::from_bytes(eventful().to_payload(), "bench.QMm", std::nullopt);
    if (!doc) {
        state.SkipWithError("the map does not read");
        return;
    }
    e.set_doc(std::move(doc).value());
    e.modal = ui::editor::modal::Events{};
    e.events.filter.search = search;
    e.events.filter.type = type;
    e.events.selected = 4;
    const auto frame = [&] {
        sh.begin_frame();
        ui::frame_input::begin_frame();
        benchmark::DoNotOptimize(e.frame(nullptr));
        sh.end_frame();
        glFinish();
    };
    // Outside the timing: the first frames make the fonts; the last is kept
    // as the replay's calls.
    const morvek_bench::GlReplay replay = morvek_bench::warm_then_capture(sh, 2, frame, [&] {
        ui::frame_input::begin_frame();
        (void)e.frame(nullptr);
    });
    if (!e.modal || !std::holds_alternative<ui::editor::modal::Events>(*e.modal)) {
        state.SkipWithError("the events window closed");
        set_active(nullptr);
        return;
    }
    morvek_bench::against_replay(state, replay, frame);
    set_active(nullptr);
}

void BM_EditorEventsAllAgainstItsReplay(benchmark::State& state) { events_frame(state, "", std::nullopt); }
void BM_EditorEventsSearchedAgainstItsReplay(benchmark::State& state) { events_frame(state, "well", std::nullopt); }
void BM_EditorEventsQuestsSearchedAgainstItsReplay(benchmark::State& state) { events_frame(state, "ford", 3); }
BENCHMARK(BM_EditorEventsAllAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorEventsSearchedAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorEventsQuestsSearchedAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// A frame of the update window with 300 note rows beside the reference: the
// same window for a release without notes. The aim: within 1.2 times it
// (the rows are wrapped once and only the visible ones drawn). The panel's
// visible lines are a thousand glyphs, each a quad the recording backend
// keeps: a list the panel just holds costs as much as 300 rows.
#include <benchmark/benchmark.h>

#include "core/i18n/lang.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace {

struct Bench {
    ui::shell::HeadlessShell shell{{1280, 800}};
    explicit Bench(std::size_t rows) {
        ui::shell::set_active(&shell);
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        ui::display::TEXT_SIZE = 1;
        i18n::set_lang(i18n::Lang::English);
        // The built-in faces, as the program draws with them.
        ui::qm_font::load_fonts();
        update::Release r;
        r.version = {9, 0, 0};
        r.page = "https://site.test/r";
        if (rows) r.notes.push_back({update::Note::Version, {9, 0, 0}, ""});
        for (std::size_t i = 1; i < rows; ++i)
            r.notes.push_back({update::Note::Bullet, {}, "A change of this release, number " + std::to_string(i)});
        update::set(update::Available{std::move(r)});
    }
    ~Bench() {
        update::set(update::Idle{});
        ui::chrome::K_OVERRIDE.slot().reset();
        ui::shell::set_active(nullptr);
    }
};

void run(benchmark::State& state, std::size_t rows) {
    Bench b(rows);
    for (auto _ : state) {
        b.shell.begin_frame();
        benchmark::DoNotOptimize(ui::update_view::frame(false));
        b.shell.end_frame();
    }
}

void BM_UpdateWindow300NoteRows(benchmark::State& state) { run(state, 300); }
BENCHMARK(BM_UpdateWindow300NoteRows)->Unit(benchmark::kMicrosecond);

// As many rows as the panel shows: the rows below it cost nothing more.
void BM_UpdateWindow24NoteRows(benchmark::State& state) { run(state, 24); }
BENCHMARK(BM_UpdateWindow24NoteRows)->Unit(benchmark::kMicrosecond);

void BM_UpdateWindowWithoutNotesReference(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_UpdateWindowWithoutNotesReference)->Unit(benchmark::kMicrosecond);

}  // namespace

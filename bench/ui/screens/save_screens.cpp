// The load screen's book over many saves, on the headless shell.
// - Filling: a fresh load screen over 500 saves whose metadata nobody has
//   read (new file times each round), framed until every row has it,
//   against reading the same 500 with rules::save::read_meta in a loop.
//   The aim: within 1.3 times the reference.
// - One book frame over 500 filled saves against one over 50, in turns,
//   both showing the same rows. The aim: within 1.2 times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/paired.hpp"
#include "core/i18n/lang.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/listing.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/saves/screens.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

namespace fs = std::filesystem;
namespace save = rules::save;

// A games folder holding n small manual saves.
fs::path folder_of(int n) {
    static morvek_test::TempDir root("bench-save-screens");
    const fs::path games = root.path() / std::to_string(n);
    if (fs::exists(games)) return games;
    auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    const rules::playthrough::Game g = rules::playthrough::Game::create(content, 0);
    fs::create_directories(games / "manual");
    for (int i = 0; i < n; ++i) {
        const std::string bytes =
            *save::encode(*save::meta_of(g, save::SaveKind::Manual, "Save " + std::to_string(i)), g);
        const fs::path p = games / "manual" / ("s" + std::to_string(i) + ".mvsave");
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return games;
}

// New file times, so no metadata is cached for them.
void touch_all(const fs::path& games) {
    static int shift = 0;
    const auto t = fs::file_time_type::clock::now() - std::chrono::seconds(++shift);
    for (const auto& e : fs::directory_iterator(games / "manual")) fs::last_write_time(e.path(), t);
}

struct Screen {
    ui::shell::HeadlessShell shell{{1280, 800}};
    std::optional<std::string> pending, message;
    explicit Screen(const fs::path& games) {
        setenv("MORVEK_SAVE_DIR", games.c_str(), 1);
        ui::shell::set_active(&shell);
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        ui::display::TEXT_SIZE = 1;
        i18n::set_lang(i18n::Lang::English);
    }
    ~Screen() {
        ui::chrome::K_OVERRIDE.slot().reset();
        ui::shell::set_active(nullptr);
    }
    void frame(ui::saves::LoadView& v) {
        shell.recording().clear_records();  // kept records would grow without end
        shell.begin_frame();
        benchmark::DoNotOptimize(ui::saves::load_screen(nullptr, {}, v, pending, message));
        shell.end_frame();
    }
    // A fresh view framed until every row has its metadata.
    ui::saves::LoadView filled() {
        ui::saves::LoadView v = ui::saves::LoadView::make(true);
        v.tab = save::SaveKind::Manual;
        v.refresh();
        while (!v.filled) frame(v);
        return v;
    }
};

void BM_LoadScreenFillsFiveHundred(benchmark::State& state) {
    const fs::path games = folder_of(500);
    Screen s(games);
    for (auto _ : state) {
        state.PauseTiming();
        touch_all(games);
        state.ResumeTiming();
        const ui::saves::LoadView v = s.filled();
        if (v.saves.size() != 500) state.SkipWithError("not every save listed");
    }
}
BENCHMARK(BM_LoadScreenFillsFiveHundred)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: listing the folder and reading each save's metadata.
void BM_ReadMetaFiveHundredReference(benchmark::State& state) {
    const fs::path games = folder_of(500);
    for (auto _ : state) {
        state.PauseTiming();
        touch_all(games);
        state.ResumeTiming();
        for (const save::ListedSave& l : save::list_files(games, save::SaveKind::Manual))
            benchmark::DoNotOptimize(save::read_meta(l.path));
    }
}
BENCHMARK(BM_ReadMetaFiveHundredReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BookFrameFiveHundredAgainstFifty(benchmark::State& state) {
    Screen fifty(folder_of(50));
    ui::saves::LoadView small = fifty.filled();
    Screen five_hundred(folder_of(500));
    ui::saves::LoadView big = five_hundred.filled();
    // Both open at the newest saves: the rows shown differ only by the count.
    const auto frame = [](Screen& s, ui::saves::LoadView& v) {
        ui::shell::set_active(&s.shell);
        s.frame(v);
    };
    // The frames' quads, counted before the end of the frame clears them.
    const auto quads = [&](Screen& s, ui::saves::LoadView& v) {
        ui::shell::set_active(&s.shell);
        s.shell.recording().clear_records();
        s.shell.begin_frame();
        benchmark::DoNotOptimize(ui::saves::load_screen(nullptr, {}, v, s.pending, s.message));
        s.shell.gpu().flush();
        const size_t n = s.shell.recording().quads().size();
        s.shell.end_frame();
        return n;
    };
    state.counters["quads_fifty"] = double(quads(fifty, small));
    state.counters["quads_five_hundred"] = double(quads(five_hundred, big));
    morvek_bench::paired(
        state, [&] { frame(fifty, small); }, [&] { frame(five_hundred, big); });
    ui::shell::set_active(nullptr);
}
BENCHMARK(BM_BookFrameFiveHundredAgainstFifty)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

// A watch screen frame (paused, so only drawing is timed) over a record
// whose timeline holds 10,000 battle marks, against the same record with
// 100. The battle groups are cached between frames, so the aim is within
// 1.2 times.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/i18n/lang.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/file.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/recording/stream.hpp"
#include "game/rules/recording/watch.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/screens/watch/watch.hpp"

namespace {

namespace fs = std::filesystem;
using namespace rules::recording;

std::shared_ptr<const rules::content::Content> content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

// A record of 200 days (a checkpoint every tenth of a day's waits).
const fs::path& record() {
    static const fs::path path = [] {
        const fs::path folder = fs::temp_directory_path() / "morvek-bench-watch";
        fs::remove_all(folder);
        fs::create_directories(folder);
        rules::playthrough::Game g = rules::playthrough::Game::create(content(), 0);
        g.begin_endless_wait();
        auto w = file::Writer::fresh(folder, 1, header::ReplayHeader::of(g, 0));
        if (!w) return fs::path();
        auto captured = snapshot::capture(g);
        if (!captured) return fs::path();
        (*w)->send(file::BlockJob{file::KEYFRAME, captured->body, {0, 0}, 0, 1});
        for (uint64_t i = 1; i <= 200; ++i) {
            std::vector<stream::Entry> entries{{actions::PlayerAction(actions::BeginWait{1}), {i, 0}},
                                               {stream::StateHash{i}, {i, 0}}};
            (*w)->send(file::RecordJob{file::ENTRIES, stream::encode(entries)});
            (*w)->send(file::BlockJob{file::CHECKPOINT, captured->body, {i, 0}, i, i});
        }
        (void)(*w)->position();
        return (*w)->path();
    }();
    return path;
}

// The record with n battles spread over its days.
std::shared_ptr<ui::watch::WatchView> view_with(size_t n) {
    auto f = file::read(record());
    if (!f || f->segments.empty()) return nullptr;
    for (size_t i = 0; i < n; ++i) {
        battle_start::BattleStart b;
        b.day = i * 200 / n;
        f->segments[0].battles.emplace_back(0, std::move(b));
    }
    auto v = ui::watch::WatchView::with_player(
        watch::ReplayPlayer(std::move(*f), content(), std::nullopt, std::nullopt), std::nullopt);
    return v.ok() ? std::move(v).value() : nullptr;
}

void watch_frame(benchmark::State& state, size_t n) {
    ui::shell::HeadlessShell shell{{1280, 800}};
    ui::shell::set_active(&shell);
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    ui::display::DP = 0;
    i18n::set_lang(i18n::Lang::English);
    const std::shared_ptr<ui::watch::WatchView> v = view_with(n);
    if (!v) {
        state.SkipWithError("no record");
    } else {
        v->playing = false;
        for (auto _ : state) {
            shell.begin_frame();
            benchmark::DoNotOptimize(v->frame({}, 0));
            shell.end_frame();
        }
        if (v->player.marks().size() < n) state.SkipWithError("marks missing");
    }
    ui::chrome::K_OVERRIDE.slot().reset();
    ui::shell::set_active(nullptr);
}

void BM_WatchFrameTenThousandMarks(benchmark::State& state) { watch_frame(state, 10000); }
void BM_WatchFrameHundredMarksReference(benchmark::State& state) { watch_frame(state, 100); }
BENCHMARK(BM_WatchFrameTenThousandMarks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatchFrameHundredMarksReference)->Unit(benchmark::kMicrosecond);

}  // namespace

// Spell pictures: the integer composition against a straightforward
// real-number composition of the same layers (aim: no slower); the spell
// book's page of 15 cards with warm caches against a frame of the empty book
// (aim: within 2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/support/shell/frame_against.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/screens/spellbook/book.hpp"

namespace {

using qm::gfx::Image;

Image noise(uint32_t w, uint32_t h, uint32_t seed) {
    Image i;
    i.width = w;
    i.height = h;
    i.rgba.resize(size_t(w) * h * 4);
    for (auto& b : i.rgba) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return i;
}

struct Inputs {
    std::vector<Image> layers{noise(100, 100, 1), noise(100, 100, 2), noise(100, 100, 3)};
    ui::spell_badges::BadgeArt art{noise(100, 100, 4), noise(100, 100, 5), noise(100, 100, 6), noise(100, 100, 7),
                                   noise(22, 22, 8),   noise(22, 22, 9),   noise(22, 22, 10)};
};
const Inputs& inputs() {
    static const Inputs i;
    return i;
}

double at(const Image& i, uint32_t x, uint32_t y, int c) {
    return x < i.width && y < i.height ? i.rgba[(size_t(y) * i.width + x) * 4 + size_t(c)] : 0.0;
}

// The large picture in doubles, as the formulas read.
std::vector<double> reference_large(const Inputs& in) {
    std::vector<double> L(100 * 100 * 4, 0.0);
    const auto& a = in.art;
    for (uint32_t y = 0; y < 100; ++y)
        for (uint32_t x = 0; x < 100; ++x) {
            double* q = &L[(y * 100 + x) * 4];
            for (const Image& l : in.layers)
                for (int c = 0; c < 3; ++c) q[c] = std::min(q[c] + at(l, x, y, c), 255.0);
            const double m = std::floor(at(a.frame_alpha, x, y, 0) / 8);
            for (int c = 0; c < 3; ++c)
                q[c] = std::min(std::max(q[c] - at(a.icon_mask, x, y, c), 0.0) * (31 - m) / 31 + at(a.frame, x, y, c),
                                255.0);
            const double w = m * 255 / 31;
            q[3] = w + at(a.icon_alpha, x, y, 0) * (255 - w) / 255;
        }
    return L;
}

void BM_ComposeIntegers(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        auto pair = ui::spell_badges::compose(in.layers, in.art);
        benchmark::DoNotOptimize(pair.second.rgba.data());
    }
}
BENCHMARK(BM_ComposeIntegers);

void BM_ComposeRealNumbersReference(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        auto large = reference_large(in);
        benchmark::DoNotOptimize(large.data());
    }
}
BENCHMARK(BM_ComposeRealNumbersReference);

void book_frames(benchmark::State& state, size_t spells) {
    ui::shell::HeadlessShell shell;
    ui::shell::set_active(&shell);
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::playthrough::Game game = ui::new_game::start_game_with_rules(content, nullptr, nullptr, 0, "", {});
    game.spells.clear();
    for (size_t i = 0; i < spells; ++i) game.spells.push_back(uint8_t(1 + i % content->spells.size()));
    game.mana = 500;
    ui::screen::SpellBook st;
    std::optional<std::string> notice;
    for (auto _ : state) {
        shell.begin_frame();
        ui::frame_input::begin_frame();
        benchmark::DoNotOptimize(ui::spellbook::frame(game, nullptr, st, notice));
        shell.end_frame();
        shell.recording().clear_records();
    }
    ui::chrome::K_OVERRIDE.slot().reset();
    ui::shell::set_active(nullptr);
}

void BM_BookPageOfFifteenCards(benchmark::State& state) { book_frames(state, 15); }
BENCHMARK(BM_BookPageOfFifteenCards);

void BM_BookEmptyReference(benchmark::State& state) { book_frames(state, 0); }
BENCHMARK(BM_BookEmptyReference);

// The book's page of fifteen cards through the real window shell, timed in
// turns with a reference: range 0, 0 its own calls replayed in bare GL (aim
// within 1.2x), 1 the leanest screen-sized picture (in pictures: aim 3.5).
void BM_BookPageAgainst(benchmark::State& state) {
    ui::shell::Shell& s = morvek_bench::offscreen_shell();
    ui::shell::set_active(&s);
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::playthrough::Game game = ui::new_game::start_game_with_rules(content, nullptr, nullptr, 0, "", {});
    game.spells.clear();
    for (size_t i = 0; i < 15; ++i) game.spells.push_back(uint8_t(1 + i % content->spells.size()));
    game.mana = 500;
    ui::screen::SpellBook st;
    std::optional<std::string> notice;
    const auto against = state.range(0) ? morvek_bench::Against::Picture : morvek_bench::Against::Replay;
    state.SetLabel(morvek_bench::against_label(against));
    morvek_bench::frame_against(
        state, s, against, [] {},
        [&] {
            ui::frame_input::begin_frame();
            benchmark::DoNotOptimize(ui::spellbook::frame(game, nullptr, st, notice));
        },
        "spell book");
    ui::shell::set_active(nullptr);
}
BENCHMARK(BM_BookPageAgainst)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The book's worst frames: two full pages turned every frame, so the kept
// picture never stands and each frame draws every call and is taken again
// (in pictures).
void BM_BookPageTurnedEveryFrame(benchmark::State& state) {
    ui::shell::Shell& s = morvek_bench::offscreen_shell();
    ui::shell::set_active(&s);
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::playthrough::Game game = ui::new_game::start_game_with_rules(content, nullptr, nullptr, 0, "", {});
    game.spells.clear();
    for (size_t i = 0; i < 30; ++i) game.spells.push_back(uint8_t(1 + i % content->spells.size()));
    game.mana = 500;
    ui::screen::SpellBook st;
    std::optional<std::string> notice;
    uint64_t turned = 0;
    morvek_bench::frame_against(
        state, s, morvek_bench::Against::Picture, [&] { st.page = turned++ % 2; },
        [&] {
            ui::frame_input::begin_frame();
            benchmark::DoNotOptimize(ui::spellbook::frame(game, nullptr, st, notice));
        },
        "spell book turned");
    ui::shell::set_active(nullptr);
    if (state.counters["calls"] < 100) state.SkipWithError("the turned page was not drawn call by call");
}
BENCHMARK(BM_BookPageTurnedEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

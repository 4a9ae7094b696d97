// The victory page: the day count, its texts, the next campaign map's
// matching, the New game button and a reference picture of the page.
//   MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_screens --gtest_filter='VictoryReference.*'
// rewrites the picture.
#include "ui/screens/map_end/victory.hpp"

#include <gtest/gtest.h>

#include "support/skip.hpp"

#include <cmath>
#include <functional>
#include <limits>

// This binary's one copy of the picture reader and writer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#undef STB_IMAGE_IMPLEMENTATION
#undef STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic pop

#include "core/i18n/lang.hpp"
#include "core/platform/env.hpp"
#include "support/reference_picture.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"

namespace {

using ui::shell::FrameScript;
using ui::shell::FrameTask;
using ui::shell::HeadlessShell;

std::shared_ptr<const rules::content::Content> builtin_content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

rules::playthrough::Game demo() {
    return ui::new_game::start_game_with_rules(builtin_content(), nullptr, nullptr, 0, "", {});
}

TEST(VictoryDays, CountedInWholeDaysFromTheMapsStartAndClamped) {
    struct Case {
        uint64_t start;
        double now;
        uint64_t days;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1440 * 3 + 10, 1440 * 3 + 1400, 0},  // won on its first day
        {1440 * 3 + 10, 1440 * 5 + 1, 2},
        {1440 * 3, 1440 * 2, 0},  // a clock before the start
        {0, std::nan(""), 0},
        {0, -inf, 0},
        {1440, inf, std::numeric_limits<uint64_t>::max() / 1440 - 1},
        {0, 1e300, std::numeric_limits<uint64_t>::max() / 1440},
    };
    rules::playthrough::Game g = demo();
    for (const Case& c : cases) {
        g.map_start = c.start;
        g.clock.minutes = c.now;
        EXPECT_EQ(ui::map_end::days_played(g), c.days) << c.start << " " << c.now;
    }
}

TEST(VictoryTexts, WithoutAnEventTitleTheBanditsAreBroken) {
    rules::playthrough::Game g = demo();
    g.map_start = 0;
    g.clock.minutes = 1440 * 4 + 5;
    const auto [heading, line] = ui::map_end::victory_texts(&g);
    EXPECT_EQ(heading, "The bandits are broken");
    EXPECT_EQ(line, "Peace returns to the land after 4 days.");
    EXPECT_EQ(ui::map_end::victory_texts(nullptr).second, "Peace returns to the land after 0 days.");
}

TEST(NextCampaignMap, TheNameIsMatchedWithoutCaseAndEnding) {
    auto entry = [](std::string name) {
        ui::ScenarioEntry e;
        e.map_name = std::move(name);
        return e;
    };
    const std::vector<ui::ScenarioEntry> entries = {entry("other"), entry("Map"), entry("map"), entry(".qmm"),
                                                    entry("deep")};
    struct Case {
        std::string_view name;
        std::optional<size_t> entry;
    };
    const Case cases[] = {
        {"MAP.QMM ", 1},  // trimmed, the ending dropped, the first of the case twins
        {"map", 1},
        {".qmm", 3},      // the ending alone is compared whole
        {"../deep", {}},  // only compared: no path is made of it
        {"maps/deep.qmm", {}},
        {"missing.qmm", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::map_end::match_next_map(c.name, entries), c.entry) << c.name;
    EXPECT_FALSE(ui::map_end::next_campaign_map(std::nullopt, entries));
    std::optional<rules::playthrough::Game> g = demo();
    EXPECT_FALSE(ui::map_end::next_campaign_map(g, entries)) << "the demo has no next map";
    EXPECT_FALSE(ui::map_end::hand_over(g, entries, builtin_content()));
}

TEST(VictoryPage, NewGameLeavesNoGame) {
    // Its frames turn the input layer: it comes back after.
    const morvek_test::KeptInput kept_input;
    HeadlessShell shell;
    shell.set_screen_size({1280, 800});
    shell.set_script(FrameScript().click(1, 0, 640, 400));
    std::optional<rules::playthrough::Game> game = demo();
    std::vector<ui::ScreenResult> results;
    auto task = [&](HeadlessShell&) -> FrameTask {
        // The page answers once, and the App leaves it then: no frame after.
        for (uint64_t i = 0; i <= FrameScript::click_end(1) && (results.empty() || !results.back()); ++i) {
            ui::frame_input::begin_frame();
            results.push_back(ui::map_end::victory(game, {}, builtin_content()));
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_GE(results.size(), 3u) << "nothing before the press";
    ASSERT_TRUE(results.back());
    EXPECT_TRUE(results.back()->is<ui::screen::MainMenu>());
    EXPECT_FALSE(game);
}

TEST(VictoryReference, ThePageMatchesItsPicture) {
    // Its frames turn the input layer: it comes back after.
    const morvek_test::KeptInput kept_input;
    const morvek_test::KeptDisplay kept_display;
    std::string why;
    auto window = morvek_test::open_reference_window(1280, 800, why);
    if (!window) MORVEK_SKIP_OR_FAIL("no window: " << why);
    i18n::set_lang(i18n::Lang::English);
    ui::display::TEXT_SIZE = 1;
    ui::display::DP = 0;
    std::optional<rules::playthrough::Game> game = demo();
    game->map_start = 0;
    game->clock.minutes = 1440 * 12 + 30;
    window->begin_frame();
    ui::frame_input::begin_frame();
    (void)ui::map_end::victory(game, {}, builtin_content());
    window->gpu().flush();
    const ui::shell::Image screen = window->gpu().read_screen();
    window->end_frame();
    EXPECT_TRUE(morvek_test::matches_reference(std::string(MORVEK_TEST_DATA) + "/ui/screens/victory.png", screen));
    ui::shell::set_active(nullptr);
    window.reset();
}

}  // namespace

// The hero class choice: the statistic rows of a class, which classes can
// be played, the game's start line in the play log, and the window's steps
// on the recording backend (one offered class preselected, none offered,
// the replace question, Continue).
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "core/i18n/lang.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "support/env.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/new_game/class_rows.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/shell/frame_task.hpp"

namespace {

using namespace ui::new_game;

TEST(ClassRows, StatisticsOfTheBuiltInKnight) {
    i18n::set_lang(i18n::Lang::English);
    const auto c = morvek_test::map::builtin();
    const auto rows = stat_rows(*c, 1);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front().first, "Hits");
    EXPECT_EQ(rows.front().second, "70");
    EXPECT_EQ(rows[rows.size() - 2].first, "Initiative");
    EXPECT_EQ(rows.back().first, "Actions");
    EXPECT_TRUE(stat_rows(*c, 9999).empty()) << "a missing hero unit shows no rows";
}

TEST(ClassRows, AClassWithoutItsHeroUnitIsNotOffered) {
    rules::content::Content empty;
    EXPECT_EQ(usable_classes({true, true, true}, empty), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(usable_classes({true, false, true}, *morvek_test::map::builtin()),
              (std::array<bool, 3>{true, false, true}));
}

TEST(PlayLine, DemoMapAndPackage) {
    auto g = morvek_test::map::demo_game();
    g.set_hero_name("Arno\n\x01x");
    const std::string demo = ui::play_game_line(g, "new game");
    EXPECT_EQ(demo.rfind("GAME new game: map \u00abdemo\u00bb, hero ", 0), 0u) << demo;
    EXPECT_NE(demo.find(" \u00abArnox\u00bb at ("), std::string::npos) << "control characters dropped: " << demo;
    EXPECT_NE(demo.find(", gold " + std::to_string(g.gold) + ", mana " + std::to_string(g.mana) + ", squad " +
                        std::to_string(g.squad.size())),
              std::string::npos)
        << demo;
    g.origin = rules::save::MapRef{"Frost", 1};
    EXPECT_NE(ui::play_game_line(g, "loaded").find("GAME loaded: map \u00abFrost\u00bb"), std::string::npos);
    rules::save::PackRef p;
    p.id = "pack.id";
    p.map = "north";
    g.origin = p;
    EXPECT_NE(ui::play_game_line(g, "restart").find("map \u00abpack.id/north\u00bb"), std::string::npos);
}

class ClassChoice : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        qm::gfx::Image img;
        img.width = img.height = 8;
        img.rgba.assign(256, 100);
        screen.pics->put("Graphics/Windows/Win-marble.lit", img);
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
        CLASS_READY.slot() = false;
        HERO_ASK.slot() = false;
        EXPERIMENTAL.slot().reset();
    }
    void TearDown() override {
        ui::chrome::K_OVERRIDE.slot().reset();
        screen.close();
    }
    std::vector<ui::ScreenResult> frames(int n, const std::function<ui::shell::FrameScript(uint64_t)>& script,
                                         const ui::ScenarioEntry& e) {
        screen.shell.set_script(script(screen.shell.frames_begun()));
        std::vector<ui::ScreenResult> out;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                out.push_back(class_select(game, morvek_test::map::builtin(), &e, nullptr, nullptr));
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
        return out;
    }
    ui::ScenarioEntry entry(std::array<bool, 3> offered) {
        auto s = morvek_test::map::square_map(32, 24);
        for (size_t i = 0; i < 3; ++i)
            if (!offered[i]) s.header.hero_classes[i].start_x = s.header.hero_classes[i].start_y = 0;
            else if (!s.header.hero_classes[i].offered())
                s.header.hero_classes[i].start_x = 3, s.header.hero_classes[i].start_y = 3;
        return ui::entry_of("square", tmp / "square.qmm", std::move(s), ui::LANG_EN);
    }
    morvek_test::TempDir tmp;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp / "saves").string()};
    morvek_test::ArtScreen screen;
    std::optional<rules::playthrough::Game> game;
};

TEST_F(ClassChoice, TheOneOfferedClassIsPreselectedAndEnterStarts) {
    const auto e = entry({false, false, true});
    const uint32_t started = ui::analytics::CAMPAIGNS.slot();
    const auto r = frames(
        3, [](uint64_t b) { return ui::shell::FrameScript().key(b + 2, ui::shell::Key::Enter); }, e);
    EXPECT_FALSE(r[0]);
    ASSERT_TRUE(r[2]);
    EXPECT_TRUE(r[2]->is<ui::screen::WorldMap>());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->squad.front().def, 3u) << "the Ranger's hero unit";
    EXPECT_FALSE(CLASS_READY.slot());
    EXPECT_EQ(ui::analytics::CAMPAIGNS.slot(), started + 1) << "the start reaches the play statistics";
}

TEST_F(ClassChoice, NoOfferedClassGoesBackToTheTitle) {
    const auto e = entry({false, false, false});
    const auto r = frames(
        1, [](uint64_t) { return ui::shell::FrameScript(); }, e);
    ASSERT_TRUE(r[0]);
    EXPECT_TRUE(r[0]->is<ui::screen::MainMenu>());
    EXPECT_FALSE(game);
}

TEST_F(ClassChoice, AKeptGameAsksBeforeStartAndContinueAsksTheShell) {
    const auto e = entry({true, true, true});
    // A game kept in the map's slot: Start asks; No keeps everything.
    MAP_SLOT_SAVE.slot() = SlotSave{tmp / "saves" / "slot.mvsave", {}};
    CLASS_READY.slot() = true;
    CLASS_CHOSEN.slot() = 1;
    auto r = frames(
        3,
        [](uint64_t b) {
            return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Enter).key(b + 2, ui::shell::Key::Escape);
        },
        e);
    EXPECT_FALSE(r[1]);
    EXPECT_FALSE(r[2]) << "Escape answers the question No";
    EXPECT_FALSE(HERO_ASK.slot());
    EXPECT_FALSE(game);
    // Continue: 10 units left of Start, its label's width.
    const float x = (1280 - 632) / 2.0f;
    const float y = std::min(ui::chrome::canvas_top() + 202, 800 - 516.0f) + 470 + 17;
    r = frames(
        int(ui::shell::FrameScript::click_end(1)) + 1,
        [&](uint64_t b) { return ui::shell::FrameScript().click(b + 1, 0, x + 622 - 94 - 10 - 94 - 10 - 40, y); }, e);
    const auto answer = std::find_if(r.begin(), r.end(), [](const ui::ScreenResult& a) { return a.has_value(); });
    ASSERT_NE(answer, r.end());
    EXPECT_TRUE((*answer)->is<ui::screen::MainMenu>());
    ASSERT_TRUE(CONTINUE_REQUEST.slot());
    EXPECT_EQ(*CONTINUE_REQUEST.slot(), (tmp / "saves" / "slot.mvsave").string());
    CONTINUE_REQUEST.slot().reset();
}

}  // namespace

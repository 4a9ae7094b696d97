// The plain new-game screens on the headless shell: the list's layout and
// texts, the class cards' texts, and a game started through the cards.
#include "ui/screens/plain_new_game/plain_new_game.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "game/rules/content/content.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace {

using ui::shell::FrameScript;
using ui::shell::FrameTask;
using ui::shell::HeadlessShell;

std::shared_ptr<const rules::content::Content> builtin() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

void frames(HeadlessShell& shell, int n, const std::function<void(int)>& each) {
    auto task = [&](HeadlessShell&) -> FrameTask {
        for (int i = 0; i < n; ++i) {
            ui::frame_input::begin_frame();
            each(i);
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
}

// Frames of a screen until its first answer, at most n; the frame it came in.
std::optional<size_t> answered(HeadlessShell& shell, int n, const std::function<ui::ScreenResult()>& screen,
                               ui::ScreenResult& answer) {
    std::optional<size_t> at;
    frames(shell, n, [&](int i) {
        if (at) return;
        if ((answer = screen())) at = size_t(i);
    });
    return at;
}

ui::ScenarioEntry map_entry(std::string title, std::string map_name, uint32_t w, uint32_t h) {
    auto sc = std::make_shared<qm::qmm::Scenario>();
    sc->header.width = w;
    sc->header.height = h;
    ui::ScenarioEntry e;
    e.title = std::move(title);
    e.map_name = std::move(map_name);
    e.description = "A map.";
    e.scenario = sc;
    return e;
}

// The list's frames turn the input layer: each test gives it back as found.
struct PlainScenarioList : ::testing::Test {
    morvek_test::KeptInput kept_input;
};

TEST_F(PlainScenarioList, ColumnsAndRowsFollowTheEntryCount) {
    struct Case {
        size_t entries, columns, rows;
    };
    for (const Case c : {Case{0, 1, 1}, Case{10, 1, 11}, Case{11, 2, 6}, Case{12, 2, 7}}) {
        const ui::plain_new_game::ListLayout l = ui::plain_new_game::scenario_layout(c.entries + 1, 1280);
        EXPECT_EQ(l.columns, c.columns) << c.entries;
        EXPECT_EQ(l.rows, c.rows) << c.entries;
        ASSERT_EQ(l.items.size(), c.entries + 1);
        // The last item's place: column k / rows, row k mod rows.
        const size_t k = c.entries;
        EXPECT_FLOAT_EQ(l.items[k].y, 140 + float(k % c.rows) * 58);
        if (c.columns == 2 && k >= c.rows) {
            EXPECT_GT(l.items[k].x, 640);
        }
    }
}

TEST_F(PlainScenarioList, ItemTextsAndThePickAfterTheListShrank) {
    std::vector<ui::ScenarioEntry> entries = {map_entry("  ", "stone", 96, 64),
                                              map_entry("Frost Vale", "frost", 32, 40)};
    const auto items = ui::plain_new_game::scenario_items(entries);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "Built-in demo: the bandit kingdom");
    EXPECT_FALSE(items[0].map);
    EXPECT_EQ(items[1].title, "stone  (96\u00d764)") << "a blank title gives the map's name";
    EXPECT_EQ(items[2].title, "Frost Vale  (32\u00d740)");
    ui::plain_new_game::SCENARIO_PICKED.slot() = 9;
    EXPECT_EQ(ui::plain_new_game::picked_item(entries.size()), 2u);
    ui::plain_new_game::SCENARIO_PICKED.slot() = 0;
}

TEST_F(PlainScenarioList, ClickingTheDemoAsksForTheClasses) {
    HeadlessShell shell;
    shell.set_screen_size({1280, 800});
    shell.set_script(FrameScript().click(1, 0, 400, 166));
    ui::ScreenResult answer;
    const auto at = answered(
        shell, int(FrameScript::click_frames(1)), [] { return ui::plain_new_game::scenario_select({}, false); },
        answer);
    ASSERT_TRUE(at);
    EXPECT_GE(*at, 2u) << "nothing before the press";
    ASSERT_TRUE(answer->is<ui::screen::ClassSelect>());
    EXPECT_FALSE(answer->get<ui::screen::ClassSelect>()->scenario) << "the demo has no scenario";
}

TEST(PlainClassCards, TextsOfTheBuiltInClasses) {
    const auto& c = *builtin();
    const ui::plain_new_game::ClassCard knight = ui::plain_new_game::class_card(c, nullptr, 0);
    EXPECT_TRUE(knight.offered);
    EXPECT_EQ(knight.name, "Knight");
    EXPECT_EQ(knight.hits, "Hits 70   Defence 10/8");
    EXPECT_EQ(knight.role, "warrior: attack 24");
    EXPECT_EQ(knight.initiative, "Initiative 8   Actions 1");
    EXPECT_EQ(knight.gold, "Gold: 100");
    EXPECT_TRUE(knight.stacks.empty()) << "no stacks without a scenario";
    EXPECT_EQ(ui::plain_new_game::class_card(c, nullptr, 1).role, "mage: Elemental magic 26");
    EXPECT_EQ(ui::plain_new_game::class_card(c, nullptr, 2).role, "shooter: shot 17");
}

TEST(PlainClassCards, ScenarioGoldStacksAndClassesNotOffered) {
    // Its frames turn the input layer: it comes back after.
    const morvek_test::KeptInput kept_input;
    ui::ScenarioEntry e = map_entry("Frost Vale", "frost", 32, 40);
    auto sc = std::make_shared<qm::qmm::Scenario>(*e.scenario);
    sc->header.hero_classes[0].start_x = 3;
    sc->header.hero_classes[0].gold = 0x10000 + 250;
    sc->header.hero_classes[0].troops[0] = {1, 0, 4};
    sc->header.hero_classes[0].troops[1] = {250, 0, 9};  // a unit the content lacks
    sc->header.hero_classes[0].troops[2] = {3, 0, 0};    // no count
    sc->header.hero_classes[1].start_y = 5;
    e.scenario = sc;
    const auto& c = *builtin();
    const auto first = ui::plain_new_game::class_card(c, &e, 0);
    EXPECT_EQ(first.gold, "Gold: 250") << "the low 16 bits";
    EXPECT_EQ(first.stacks, "4 Knight");
    EXPECT_EQ(ui::plain_new_game::class_card(c, &e, 1).stacks, "alone");
    EXPECT_FALSE(ui::plain_new_game::class_card(c, &e, 2).offered);

    // A map with a unit the content lacks is refused with the notice that it needs a mod.
    {
        HeadlessShell refusing;
        std::optional<rules::playthrough::Game> none;
        std::vector<ui::ScreenResult> refused;
        frames(refusing, 1, [&](int) {
            refused.push_back(ui::plain_new_game::class_select(none, builtin(), &e, builtin(), nullptr));
        });
        ASSERT_TRUE(refused[0]);
        EXPECT_TRUE(refused[0]->is<ui::screen::ScenarioSelect>());
        const std::optional<ui::map_import::Modal> notice =
            ui::map_import::MODAL.with_borrow_mut([](auto& m) { return std::exchange(m, std::nullopt); });
        ASSERT_TRUE(notice);
        EXPECT_EQ(std::get<ui::map_import::Notice>(*notice).lines,
                  std::vector<std::string>{"The map «Frost Vale» uses units or items that are not in your game (units "
                                           "250). It needs a mod, so it cannot be started."});
        sc->header.hero_classes[0].troops[1] = {};
    }

    // A click on the class not offered does nothing; on an offered one it starts the game.
    HeadlessShell shell;
    shell.set_screen_size({1280, 800});
    const uint64_t second = FrameScript::click_end(1) + 1;
    shell.set_script(FrameScript().click(1, 0, 970, 370).click(second, 0, 640, 370));
    std::optional<rules::playthrough::Game> game;
    ui::ScreenResult answer;
    const auto at = answered(
        shell, int(FrameScript::click_end(second)) + 2,
        [&] { return ui::plain_new_game::class_select(game, builtin(), &e, builtin(), nullptr); }, answer);
    ASSERT_TRUE(at);
    EXPECT_GT(*at, second) << "the covered card does not click";
    EXPECT_TRUE(answer->is<ui::screen::WorldMap>());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->campaign, "frost");
}

TEST(PlainClassCards, NoClassOfferedGivesTheMainMenuAndBackTheScenarios) {
    // Its frames turn the input layer: it comes back after.
    const morvek_test::KeptInput kept_input;
    ui::ScenarioEntry none = map_entry("Empty", "empty", 8, 8);
    std::optional<rules::playthrough::Game> game;
    std::vector<ui::ScreenResult> results;
    {
        HeadlessShell first;
        frames(first, 1, [&](int) {
            results.push_back(ui::plain_new_game::class_select(game, builtin(), &none, builtin(), nullptr));
        });
    }
    ASSERT_TRUE(results[0]);
    EXPECT_TRUE(results[0]->is<ui::screen::MainMenu>());
    results.clear();
    ui::plain_new_game::HERO_NAME.slot().clear();
    HeadlessShell shell;
    shell.set_screen_size({1280, 800});
    shell.set_script(FrameScript().type(1, "Mira").click(2, 0, 100, 800 - 26 - 22));
    ui::ScreenResult answer;
    ASSERT_TRUE(answered(
        shell, int(FrameScript::click_frames(2)),
        [&] { return ui::plain_new_game::class_select(game, builtin(), nullptr, nullptr, nullptr); }, answer));
    EXPECT_TRUE(answer->is<ui::screen::ScenarioSelect>());
    EXPECT_EQ(ui::plain_new_game::HERO_NAME.slot(), "Mira") << "the typed name is kept for the next visit";
    EXPECT_FALSE(game);
}

TEST(AttackLine, NoAttackAndAWarriorShootersTwoParts) {
    rules::units::Stats s;
    EXPECT_EQ(ui::plain_new_game::attack_line(s), "no attack");
    s[qm::data::Stat::AttackBlow] = 5;
    s[qm::data::Stat::AttackShot] = 7;
    EXPECT_EQ(ui::plain_new_game::attack_line(s), "attack 5, shot 7");
}

}  // namespace

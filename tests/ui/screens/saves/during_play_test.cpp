// The saves written around play: the before-battle autosave without the
// foe and its title, the autosave switch of the source game's options, the
// noon autosave, and the restart snapshot kept with the foe.
#include "ui/screens/saves/battle_start.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/i18n/lang.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/load.hpp"
#include "game/rules/save/writer.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/screens/new_game/start_game.hpp"

namespace {

namespace fs = std::filesystem;

rules::playthrough::Game demo() {
    return ui::new_game::start_game_with_rules(
        std::make_shared<rules::content::Content>(rules::content::Content::builtin()), nullptr, nullptr, 0, "", {});
}

class DuringPlay : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_lang(i18n::Lang::English); }
    void TearDown() override {
        rules::save::finish_pending_writes();
        ui::chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
        ui::chrome::OPTION_OVERRIDES.with_borrow_mut([](auto& o) { o.clear(); });
    }
    fs::path games() const { return *rules::save::games_dir(); }
    std::vector<rules::save::SaveEntry> autos() const {
        return rules::save::by_time(games(), rules::save::SaveKind::Auto);
    }
    // An install whose only file is the options' text file.
    void texts_with(std::string_view options) {
        const fs::path install = tmp.path() / "install";
        fs::create_directories(install);
        std::ofstream(install / "Rus_Quelmarch.ini") << "[Options]\r\n" << options << "\r\n";
        ui::chrome::set_install(install);
    }
    static void override_autosave(std::string value) {
        ui::chrome::OPTION_OVERRIDES.with_borrow_mut([&](auto& o) { o.emplace_back("OptValue8", std::move(value)); });
    }

    morvek_test::TempDir tmp;
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
};

TEST_F(DuringPlay, TheBattleTitleIsTheFoesNameCutAtItsFirstHash) {
    struct Case {
        std::string name, title;
    };
    const Case cases[] = {{"Wolves", "Battle - Wolves"},
                          {"  Wolves of the Ford #2 ", "Battle - Wolves of the Ford"},
                          {"", "Battle"},
                          {"   ", "Battle"},
                          {"#Wolves", "Battle"},
                          {"Wolves#", "Battle - Wolves"}};
    rules::playthrough::Game g = demo();
    ASSERT_FALSE(g.world.armies.empty());
    for (const Case& c : cases) {
        g.world.armies[0].name = c.name;
        g.foe = rules::playthrough::ArmyFoe{0};
        EXPECT_EQ(ui::saves::battle_save_title(g), c.title) << "«" << c.name << "»";
    }
    g.foe = rules::playthrough::ArmyFoe{uint32_t(g.world.armies.size())};
    EXPECT_EQ(ui::saves::battle_save_title(g), "Battle") << "an index past the table has no name";
}

TEST_F(DuringPlay, TheBeforeBattleAutosaveHoldsNoFoeAndTheRestartSnapshotDoes) {
    rules::playthrough::Game g = demo();
    g.world.armies[0].name = "Wolves #7";
    g.foe = rules::playthrough::ArmyFoe{0};
    const std::string id = rules::save::foe_id(g.world, g.foe);
    ui::Screen screen = ui::saves::battle(g);
    ASSERT_TRUE(screen.is<ui::screen::Battle>());
    EXPECT_TRUE(g.foe) << "the foe is back in the game";

    const auto saved = autos();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].meta.name, "Battle - Wolves");
    EXPECT_EQ(saved[0].meta.battle_foe, id);
    const auto file = rules::save::load(
        saved[0].path, std::make_shared<rules::content::Content>(rules::content::Content::builtin()), nullptr);
    ASSERT_TRUE(file) << file.error().text();
    EXPECT_FALSE(file->foe) << "loading the autosave shows the map just before the fight";

    const auto& start = screen.get<ui::screen::Battle>()->view->start_save;
    ASSERT_TRUE(start);
    EXPECT_EQ(start->first.name, "Battle - Wolves");
    const auto back = rules::save::decode(
        std::string_view(reinterpret_cast<const char*>(start->second.data()), start->second.size()));
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_TRUE(back->second.foe) << "a restart fights the same foe again";
}

TEST_F(DuringPlay, TheAutosaveSwitchIsReadOnlyWhileTheSourceTextsAre) {
    struct Case {
        std::optional<std::string> file, overridden;
        bool on;
    };
    const Case cases[] = {
        {std::nullopt, "0", true},  // without the text file the overrides are not asked
        {"OptValue8=0", std::nullopt, false},
        {"OptValue8=1", "0", false},  // the options window's value comes first
        {"OptValue8=0", "1", true},
        {"OptValue8=2", std::nullopt, false},
        {"OptValue7=0", std::nullopt, true},  // no value: on
    };
    for (const Case& c : cases) {
        TearDown();
        if (c.file) texts_with(*c.file);
        if (c.overridden) override_autosave(*c.overridden);
        EXPECT_EQ(ui::saves::autosave_switch(), c.on)
            << c.file.value_or("no file") << " / " << c.overridden.value_or("-");
    }
}

TEST_F(DuringPlay, WithAutosavesOffABattleWritesNoAutosaveYetStarts) {
    texts_with("OptValue8=1");
    override_autosave("0");
    rules::playthrough::Game g = demo();
    g.foe = rules::playthrough::ArmyFoe{0};
    ui::Screen screen = ui::saves::battle(g);
    EXPECT_TRUE(screen.is<ui::screen::Battle>());
    EXPECT_TRUE(autos().empty()) << "the demo world has no map slot and no autosave was asked";
    EXPECT_TRUE(screen.get<ui::screen::Battle>()->view->start_save) << "the restart snapshot does not depend on it";
}

TEST_F(DuringPlay, TheNoonAutosaveIsWrittenInTheBackgroundUnderItsName) {
    rules::playthrough::Game g = demo();
    ui::saves::autosave_at_noon(g, "Day 2, 12 h");
    rules::save::finish_pending_writes();
    const auto saved = autos();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].meta.name, "Day 2, 12 h");
    EXPECT_FALSE(saved[0].meta.battle_foe);

    texts_with("OptValue8=0");
    ui::saves::autosave_at_noon(g, "Day 3, 12 h");
    rules::save::finish_pending_writes();
    EXPECT_EQ(autos().size(), 1u) << "switched off, only the map slot would be written";
}

}  // namespace

// The hero window as scripted frames on the headless shell: the tab keys
// with their wrap and cue, the Journal key closing, and the figures of the
// resource rows.
#include "ui/screens/items_view/hero/hero.hpp"

#include <gtest/gtest.h>

#include "game/rules/content/content.hpp"
#include "game/rules/game/game.hpp"
#include "ui/kit/assets/assets.hpp"
#include "ui/kit/audio/cue.hpp"
#include "ui/kit/chrome/scale.hpp"
#include "ui/kit/display/display.hpp"
#include "ui/kit/input/input.hpp"
#include "ui/screens/items_view/diary/diary.hpp"
#include "ui/kit/keymap/keymap.hpp"
#include "ui/kit/input/frames.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::shell::FrameScript;
using ui::shell::Key;

TEST(HeroResources, ZeroSignedFigures) {
    EXPECT_EQ(ui::items_view::income_text(0), "0");
    EXPECT_EQ(ui::items_view::income_text(20), "+ 20");
    EXPECT_EQ(ui::items_view::upkeep_text(0), "0");
    EXPECT_EQ(ui::items_view::upkeep_text(7), "- 7");
    EXPECT_EQ(ui::items_view::tab_label_size(10, 50, 40), 8);
    EXPECT_EQ(ui::items_view::tab_label_size(10, 200, 40), 6) << "never below 0.6";
    EXPECT_EQ(ui::items_view::tab_label_size(10, 30, 40), 10);
}

struct HeroWindow : ::testing::Test {
    void SetUp() override {
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        game.emplace(rules::game::Game::create(std::make_shared<rules::content::Content>(rules::content::Content::builtin()), 0));
    }
    void TearDown() override { ui::chrome::K_OVERRIDE.slot().reset(); }
    // Runs n frames on a fresh headless shell; answers the first screen returned.
    ui::ScreenResult frames(FrameScript script, int n) {
        ui::ScreenResult first;
        ui::testing::Frames f;
        ui::display::DP = 0;
        f.shell.set_script(std::move(script));
        for (int i = 0; i < n; ++i) {
            f.next();
            ui::ScreenResult r = ui::items_view::hero_window(*game, assets, st, notice);
            if (r && !first) first = r;
        }
        return first;
    }
    std::optional<rules::game::Game> game;
    ui::assets::Assets assets;
    ui::items_view::HeroWindowState st;
    std::optional<std::string> notice;
};

TEST_F(HeroWindow, LeftFromQuestsWrapsToTheChronicleWithOneCue) {
    ui::audio::CUES.slot().clear();
    frames(FrameScript().key(1, Key::Left), 3);
    EXPECT_EQ(st.tab, ui::items_view::CHRONICLE);
    size_t clicks = 0;
    for (const auto& c : ui::audio::CUES.slot()) clicks += c.kind == ui::audio::CLICK;
    EXPECT_EQ(clicks, 1u);
    frames(FrameScript().key(1, Key::Right), 3);
    EXPECT_EQ(st.tab, 0);
    EXPECT_EQ(st.selected, 0u);
}

TEST_F(HeroWindow, TheJournalKeyOrEscapeCloseAndClearTheNotice) {
    for (const FrameScript& s : {FrameScript().key(1, Key(ui::keymap::key_for(ui::keymap::Action::Journal))),
                                 FrameScript().key(1, Key::Escape)}) {
        notice = "left over";
        const ui::ScreenResult r = frames(s, 3);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->is<ui::screen::WorldMap>());
        EXPECT_FALSE(notice);
    }
}

// Escape closes an open reader first, the window only after.
TEST_F(HeroWindow, EscapeClosesTheReaderBeforeTheWindow) {
    for (const bool list : {false, true}) {
        st = {};
        st.tab = 3;
        (list ? st.list_reader : st.reader) = true;
        EXPECT_FALSE(frames(FrameScript().key(1, Key::Escape), 3));
        EXPECT_FALSE(st.reader || st.list_reader);
        const ui::ScreenResult r = frames(FrameScript().key(1, Key::Escape), 3);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->is<ui::screen::WorldMap>());
    }
}

TEST_F(HeroWindow, QuestsNewestFirst) {
    game->journal.record(rules::journal::EntryKind::Message, 0, 10, "Old news", "");
    game->journal.record(rules::journal::EntryKind::Message, 0, 20, "New news", "");
    game->journal.story_quest("a", 10, "Old quest", "");
    game->journal.story_quest("b", 20, "New quest", "");
    const auto plain = game->journal_rows(0);
    const auto rows = ui::items_view::tab_rows(*game, 0);
    ASSERT_EQ(rows->size(), plain.size());
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(rows->front().title, plain.back().title);
    EXPECT_EQ(*ui::items_view::tab_rows(*game, 3), game->journal_rows(3)) << "the other tabs keep their order";
}

}  // namespace

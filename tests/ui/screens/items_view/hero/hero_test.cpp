// The hero window as scripted frames on the headless shell: the tab keys
// with their wrap and cue, the Journal key closing, and the figures of the
// resource rows.
#include "ui/screens/items_view/hero/hero.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/items_view/diary/diary.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/screens/items_view/pack/pack.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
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
        game.emplace(rules::playthrough::Game::create(
            std::make_shared<rules::content::Content>(rules::content::Content::builtin()), 0));
    }
    void TearDown() override { ui::chrome::K_OVERRIDE.slot().reset(); }
    // Runs n frames on a fresh headless shell; answers the first screen
    // returned. `input` runs after each frame's input layer has begun.
    ui::ScreenResult frames(FrameScript script, int n, const std::function<void()>& input = {}) {
        ui::ScreenResult first;
        ui::testing::Frames f;
        ui::display::DP = 0;
        f.shell.set_script(std::move(script));
        for (int i = 0; i < n; ++i) {
            f.next();
            if (input) input();
            ui::ScreenResult r = ui::items_view::hero_window(*game, assets, st, notice, dialogs);
            if (r && !first) first = r;
        }
        return first;
    }
    std::optional<rules::playthrough::Game> game;
    ui::assets::Assets assets;
    ui::items_view::HeroWindowState st;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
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

// The wide entry box draws the source game's markup rows: the paragraph's
// indent is blank, not six underscores, and its rows but the last are
// spread word by word over the box.
TEST_F(HeroWindow, AnEntrysParagraphShowsItsIndentBlankAndIsJustified) {
    game->journal.story_quest("ford", 10, "The ford",
                              "The ferryman of the Grey Ford crosses again; the toll is two coins a head, and the "
                              "river runs high with the floods of a spring that came early this year.");
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    ui::text_probe::begin_frame();
    frames({}, 1);
    std::vector<std::string> texts;
    ui::text_probe::LOG.with_borrow([&](const auto& log) {
        for (const auto& d : log) texts.push_back(d.text);
    });
    ui::text_probe::path::PATH().reset();
    for (const std::string& t : texts) EXPECT_EQ(t.find('_'), std::string::npos) << t;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ferryman"), texts.end())
        << "a justified row is drawn word by word";
}

// A Shift the input layer holds (the on-screen keys) makes a pack click put
// the ring on the hero, as the keyboard's Shift does.
TEST_F(HeroWindow, AShiftHeldInTheInputLayerPutsAPackedRingOn) {
    const auto& content = *game->content;
    std::optional<uint32_t> ring;
    for (const auto& d : content.items)
        if (d.type == qm::data::ArtefactType::Ring) {
            rules::playthrough::Game probe = *game;
            probe.pack = rules::items::Inventory({d.global_index});
            if (!probe.equip(0, 0)) ring = d.global_index;
            if (ring) break;
        }
    ASSERT_TRUE(ring);
    game->pack = rules::items::Inventory({*ring});
    ui::shell::Rect win;
    frames({}, 1, [&] { win = ui::window_layout::window(); });
    const float s = 0.9272152f, X = win.x + 248, Y = win.y + 28;
    const auto g = ui::items_view::pack_grid(294.41296f * s, 275 * s, 1, game->pack.size(), std::nullopt);
    const float x = X + 10 * s + g.cell / 2, y = Y + 9 * s + g.cell / 2;
    const auto shift = [] {
        ui::frame_input::STATE.with_borrow_mut([](ui::frame_input::State& st) {
            st.mapped.keys.push_back({uint16_t(Key::LeftShift), false, true, false});
        });
    };
    frames(FrameScript().mouse_move(1, x, y).click(2, 0, x, y), 4, shift);
    EXPECT_FALSE(game->held_item) << "nothing is picked up";
    for (size_t i = 0; i < game->pack.size(); ++i) EXPECT_NE(game->pack.cell(i), std::optional<uint32_t>(*ring));
    EXPECT_NE(std::find(game->squad[0].items.begin(), game->squad[0].items.end(), std::optional<uint32_t>(*ring)),
              game->squad[0].items.end());
}

}  // namespace

// The spell book as scripted frames on the headless shell: pages and their
// controls, the filter, casting an own spell or aiming an army spell, the
// book's reach, the refusals' texts, the play log's line and the empty book.
#include "ui/screens/spellbook/book.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/headless_shell.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/screens/spellbook/book_frames.hpp"
#include "ui/kit/controls/spell_card/card.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/book_slots.hpp"

namespace {

using ui::shell::FrameScript;
using ui::shell::Key;

using spellbook_screen_test::Book;

TEST_F(Book, SixteenSpellsMakeTwoPagesAndEachControlTurnsOne) {
    frames({}, 1);
    EXPECT_EQ(ui::spellbook::LAYOUT.slot().pages, 2u);
    EXPECT_EQ(ui::spellbook::LAYOUT.slot().cards.size(), 15u);
    const auto next = mid(ui::spellbook::LAYOUT.slot().next), prev = mid(ui::spellbook::LAYOUT.slot().prev);
    const ui::shell::Vec2 inside = mid(ui::spellbook::LAYOUT.slot().window);
    struct Case {
        const char* what;
        FrameScript script;
    };
    const Case cases[] = {
        {"PageDown", FrameScript().key(1, Key::PageDown)},
        {"Right", FrameScript().key(1, Key::Right)},
        {">", FrameScript().click(1, 0, next.x, next.y)},
        {"the wheel", FrameScript().mouse_move(0, inside.x, inside.y).wheel(1, 0, -1)},
    };
    for (const Case& c : cases) {
        state.page = 0;
        frames(c.script, HAND_FRAMES);
        EXPECT_EQ(state.page, 1u) << c.what;
    }
    frames(FrameScript().click(1, 0, next.x, next.y), HAND_FRAMES);
    EXPECT_EQ(state.page, 1u) << "> is disabled on the last page";
    frames(FrameScript().click(1, 0, prev.x, prev.y), HAND_FRAMES);
    EXPECT_EQ(state.page, 0u);
    state.page = 1;
    const auto filter = mid(ui::spellbook::LAYOUT.slot().filter);
    frames(FrameScript().click(1, 0, filter.x, filter.y), HAND_FRAMES);
    EXPECT_EQ(state.filter, 1);
    EXPECT_EQ(state.page, 0u) << "a new filter starts on the first page";
    EXPECT_EQ(ui::spellbook::shown_spells(*game, 2).size(), 2u) << "Firebrand and Rust";
}

TEST_F(Book, AnOwnSpellClosesToTheMapReadingOrLanded) {
    const auto first = mid(card(0));
    ui::ScreenResult r = frames(FrameScript().click(1, 0, first.x, first.y), HAND_FRAMES);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::WorldMap>());
    EXPECT_EQ(notice, "Reading «Mending»…");
    ASSERT_EQ(ui::world_view::SPELL_FX.slot().size(), 1u);
    game->reading.reset();
    game->reading_steps = 0;
    notice.reset();
    const auto instant = mid(card(5));
    r = frames(FrameScript().click(1, 0, instant.x, instant.y), HAND_FRAMES);
    ASSERT_TRUE(r);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->starts_with("Spell 6")) << *notice;
}

TEST_F(Book, AnArmySpellAimsUnlessAFightIsPending) {
    const auto fire = mid(card(3));
    ui::ScreenResult r = frames(FrameScript().click(1, 0, fire.x, fire.y), HAND_FRAMES);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::WorldMap>());
    ASSERT_TRUE(ui::world_view::TARGETING.slot().on);
    EXPECT_EQ(ui::world_view::TARGETING.slot().spell, 4u);
    ui::world_view::TARGETING.slot() = {};
    game->foe.emplace();
    EXPECT_FALSE(frames(FrameScript().click(1, 0, fire.x, fire.y), HAND_FRAMES));
    EXPECT_FALSE(ui::world_view::TARGETING.slot().on);
}

TEST_F(Book, NoCastPastTheFifteenthPlaceAndNoneWithoutMana) {
    state.page = 1;
    const auto sixteenth = mid(card(0));
    EXPECT_FALSE(frames(FrameScript().click(1, 0, sixteenth.x, sixteenth.y), HAND_FRAMES));
    EXPECT_EQ(state.selected, 15u) << "the click still selects it";
    state.page = 0;
    game->mana = 0;
    const auto first = mid(card(0));
    EXPECT_FALSE(frames(FrameScript().click(1, 0, first.x, first.y), HAND_FRAMES));
    EXPECT_FALSE(notice);
}

TEST_F(Book, ARefusedCastKeepsTheBookOpenWithTheRulesText) {
    EXPECT_FALSE(ui::spell_cast::cast(*game, 1, rules::magic::Army{5}, notice));
    EXPECT_EQ(notice, "That spell does not work on that target.");
    EXPECT_FALSE(ui::spell_cast::cast(*game, 77, rules::magic::Own{}, notice)) << "a spell the content lacks";
    game->mana = 0;
    EXPECT_FALSE(ui::spell_cast::cast(*game, 2, rules::magic::Own{}, notice));
    EXPECT_EQ(notice, "Not enough mana.");
}

TEST_F(Book, EscapeAndTheBooksKeyClose) {
    for (Key k : {Key::Escape, Key::B}) {
        ui::ScreenResult r = frames(FrameScript().key(1, k), HAND_FRAMES);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->is<ui::screen::WorldMap>());
    }
}

TEST(BookTexts, RefusalsLogLineHoursAndLanded) {
    using rules::magic::CastError;
    EXPECT_EQ(ui::spell_cast::cast_error_text(CastError::NotInBook), "That spell is not in your book.");
    EXPECT_EQ(ui::spell_cast::cast_error_text(CastError::NoSuchSpell), "That spell is not in your book.");
    EXPECT_EQ(ui::spell_cast::cast_error_text(CastError::NotEnoughMana), "Not enough mana.");
    EXPECT_EQ(ui::spell_cast::cast_error_text(CastError::WrongTarget), "That spell does not work on that target.");
    EXPECT_EQ(ui::spell_cast::cast_error_text(CastError::NotATarget), "That army cannot be targeted.");
    EXPECT_EQ(ui::spell_cast::cast_error_text(CastError::Busy), "Not now: a battle is coming.");
    qm::data::SpellDef s;
    s.name = "Fire\r\nstorm";
    s.time_work = 2;
    s.effects[0] = qm::data::SpellEffect{"x", {}};
    EXPECT_EQ(ui::spell_cast::cast_line(s, std::nullopt, 120), "CAST «Firestorm» on Own: 120 min");
    EXPECT_EQ(ui::spell_cast::cast_line(s, size_t{7}, 0), "CAST «Firestorm» on Army[7]: 0 min");
    EXPECT_EQ(ui::spell_card::hours(90, true), "2 hours");
    EXPECT_EQ(ui::spell_card::hours(29, false), "0 h");
    s.name = "Hail";
    // Hits with their sign, the fallen, the army's end or the spell's duration, and the sound of its side.
    struct Row {
        bool at_army;
        rules::magic::CastOutcome outcome;
        const char* text;
        std::optional<ui::audio::CueKind> cue;
    };
    using ui::audio::CueKind;
    const Row rows[] = {
        {true, rules::magic::Done{-7, 3, true}, "Hail: -7 hits, 3 fell. The army is no more.", CueKind::SpellEvil},
        {true, rules::magic::Done{-7, 0, false}, "Hail: -7 hits (lasts 2 h)", CueKind::SpellEvil},
        {true, rules::magic::Done{0, 3, true}, "Hail, 3 fell. The army is no more.", CueKind::SpellEvil},
        {false, rules::magic::Done{12, 0, false}, "Hail: +12 hits (lasts 2 h)", CueKind::SpellGood},
        {false, rules::magic::Done{0, 0, false}, "Hail (lasts 2 h)", CueKind::SpellGood},
        {false, rules::magic::Done{12, 3, true}, "Hail: +12 hits, 3 fell. The army is no more.", CueKind::SpellGood},
        {true, rules::magic::TargetLost{}, "The target left the map before the spell was ready.", std::nullopt},
        {false, rules::magic::Interrupted{}, "An enemy fell on you while you were casting: the spell is lost.",
         std::nullopt},
    };
    for (const Row& r : rows) {
        ui::audio::CUES.slot().clear();
        EXPECT_EQ(ui::spell_cast::landed(s, r.at_army, r.outcome), r.text);
        const auto& cues = ui::audio::CUES.slot();
        if (r.cue) {
            ASSERT_EQ(cues.size(), 1u) << r.text;
            EXPECT_EQ(cues[0].kind, uint8_t(*r.cue)) << r.text;
        } else {
            EXPECT_TRUE(cues.empty()) << r.text;
        }
    }
    // Without an effect line the duration is not told.
    s.effects[0].reset();
    EXPECT_EQ(ui::spell_cast::landed(s, false, rules::magic::Done{12, 0, false}), "Hail: +12 hits");
    ui::audio::CUES.slot().clear();
}

TEST_F(Book, AnEmptyBookShowsItsEmptySlotsAndSaysNoSpellIsLearnt) {
    const auto learnt_lines = [&] {
        morvek_test::TempDir tmp;
        ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
        ui::text_probe::begin_frame();
        frames({}, 1);
        std::vector<std::string> said;
        ui::text_probe::LOG.with_borrow([&](const auto& log) {
            for (const auto& d : log)
                if (d.text.find("learnt") != std::string::npos || d.text == "No" || d.text == "spells")
                    said.push_back(d.text);
        });
        ui::text_probe::path::PATH().reset();
        return said;
    };
    EXPECT_TRUE(learnt_lines().empty()) << "a full book says nothing of it";
    game->spells.clear();
    // Each of the 15 empty slots says it, on one line where the card is as
    // wide as a desktop's, drawn three times: two shadows and the ink.
    EXPECT_EQ(learnt_lines(), std::vector<std::string>(45, "No spells learnt"));
    EXPECT_EQ(ui::spellbook::LAYOUT.slot().pages, 1u);
    EXPECT_EQ(ui::spellbook::LAYOUT.slot().prev.w, 0) << "no page controls";
    EXPECT_EQ(ui::spellbook::LAYOUT.slot().cards.size(), 15u);
}

}  // namespace

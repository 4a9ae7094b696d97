// The town window as scripted frames on the headless shell, in the demo's
// castle Oakford: tabs and closing, the pick that blocks them, hiring, the
// garrison's exchanges, the village's texts and offers, the sanctuary's
// rule of buying, and the way back from the army sheet.
#include "ui/screens/building_view/window/window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/i18n/lang.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/script/hall.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/map/building_view/village.hpp"
#include "ui/screens/building_view/window/grid.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/screens/building_view/town_frames.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "game/rules/town/service.hpp"
#include "formats/qm/gfx/image.hpp"
#include "ui/screens/plain_new_game/plain_new_game.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/sound/audio/cue.hpp"

namespace {

namespace bld = ui::building_view;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;
using ui::shell::Key;

using town_screen_test::free_cell;
using town_screen_test::Town;

TEST_F(Town, TabsSwitchAndExitOrEscapeCloses) {
    frames({}, 1);
    std::vector<uint8_t> kinds;
    for (const auto& t : bld::LAYOUT.slot().tabs) kinds.push_back(t.first);
    EXPECT_EQ(kinds, (std::vector<uint8_t>{bld::TAB_MAIN, bld::TAB_BARRACKS, bld::TAB_GARRISON, bld::TAB_MARKET}));
    EXPECT_FALSE(frames(click_at(1, tab(bld::TAB_BARRACKS)), CLICK_FRAMES));
    EXPECT_EQ(view.tab, bld::TAB_BARRACKS);
    const auto exit = bld::LAYOUT.slot().exit;
    ui::ScreenResult r = frames(click_at(1, exit), CLICK_FRAMES);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::WorldMap>());
    EXPECT_TRUE(frames(FrameScript().key(1, Key::Escape), 3)->is<ui::screen::WorldMap>());
}

TEST_F(Town, APickBlocksTabsAndExitAndTheFirstEscapeOnlyDropsIt) {
    view.switch_to(bld::TAB_GARRISON);
    view.picked = {0, 0};
    const auto barracks = tab(bld::TAB_BARRACKS);
    EXPECT_FALSE(frames(click_at(1, barracks), CLICK_FRAMES));
    EXPECT_EQ(view.tab, bld::TAB_GARRISON);
    EXPECT_FALSE(frames(click_at(1, bld::LAYOUT.slot().exit), CLICK_FRAMES));
    EXPECT_FALSE(frames(FrameScript().key(1, Key::Escape), 3));
    EXPECT_EQ(view.picked.side, 2);
    EXPECT_TRUE(frames(FrameScript().key(1, Key::Escape), 3));
}

TEST_F(Town, TabsAreReadAgainAndNoneLeftGivesTheMap) {
    view.switch_to(bld::TAB_SANCTUARY);  // Oakford has none
    frames({}, 1);
    EXPECT_EQ(view.tab, bld::TAB_MAIN);
    game->location.reset();
    ui::ScreenResult r = frames({}, 1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::WorldMap>());
}

TEST_F(Town, SwitchKeepsTheTributeFieldsAndWithBackRoundTrips) {
    view.gold_given = 7;
    view.mana_given = 3;
    view.tribute_taken = true;
    view.filter = "bow";
    view.scroll = 4;
    view.switch_to(bld::TAB_MARKET);
    EXPECT_EQ(view.gold_given, 7);
    EXPECT_EQ(view.mana_given, 3);
    EXPECT_TRUE(view.tribute_taken);
    EXPECT_EQ(view.filter, "");
    EXPECT_EQ(view.scroll, 0u);
    view.selected = 2;
    EXPECT_FALSE(bld::with_back(std::nullopt, view));
    ui::ScreenResult army = bld::with_back(ui::Screen(ui::screen::Army{}), view);
    ASSERT_TRUE(army && army->is<ui::screen::Army>());
    const ui::Screen back = bld::back_from_army(*army->get<ui::screen::Army>());
    ASSERT_TRUE(back.is<ui::screen::Building>());
    EXPECT_EQ(*back.get<ui::screen::Building>()->view, view);
    EXPECT_TRUE(bld::with_back(ui::Screen(ui::screen::Hero{}), view)->is<ui::screen::Hero>());
}

TEST_F(Town, HiringPaysAndJoinsAndTheWagesReadWithMana) {
    view.switch_to(bld::TAB_BARRACKS);
    frames({}, 1);
    ASSERT_FALSE(bld::LAYOUT.slot().hire.empty());
    const uint32_t unit = game->world.locations[0].recruits[0].unit;
    const int32_t price = game->hire_price(unit).first;
    game->gold = price;  // equal gold hires
    const size_t before = game->squad.size();
    // The recruit under the pointer shows on the unit card.
    const auto card = mid(bld::LAYOUT.slot().recruits[0]);
    frames(FrameScript().mouse_move(1, card.x, card.y), 3);
    EXPECT_EQ(view.hover, (bld::Hover{0, unit}));
    frames(click_at(1, bld::LAYOUT.slot().hire[0]), CLICK_FRAMES);
    EXPECT_EQ(game->squad.size(), before + 1);
    EXPECT_EQ(game->gold, 0);
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("joins your army."), std::string::npos);
    EXPECT_EQ(view.fx.kind, 0);
    // Without the gold the button does nothing.
    notice.reset();
    frames(click_at(1, bld::LAYOUT.slot().hire[0]), CLICK_FRAMES);
    EXPECT_EQ(game->squad.size(), before + 1);
    EXPECT_FALSE(notice);
    EXPECT_EQ(bld::wages_text(120, 3), "- 120 / 3 mana");
    EXPECT_EQ(bld::wages_text(120, 0), "- 120");
}

// A soldier of the squad left on guard, marked unpaid.
struct Garrison : Town {
    void SetUp() override {
        Town::SetUp();
        const uint32_t unit = game->world.locations[0].recruits[0].unit;
        ASSERT_FALSE(game->hire(unit));
        ASSERT_FALSE(game->leave_in_garrison(1, std::nullopt));
        auto& guard = game->world.locations[0].stationed.at(0).unit;
        guard.unpaid = true;
        price = uint32_t(game->content->wage(guard.def));
        ASSERT_GT(price, 0u);
    }
    bld::GridHover guard() const {
        return {0, uint8_t(game->garrison_here()[0].unit.slot.row), game->garrison_here()[0].unit.slot.col, 0};
    }
    uint32_t price = 0;
};

TEST_F(Garrison, ActsByTheFirstRuleThatApplies) {
    const bld::GridHover nothing{}, empty_cell{1, 0, 0, 0},
        hero{0, uint8_t(game->squad[0].slot.row), game->squad[0].slot.col, 0};
    // Nothing picked: a guard first, else a member.
    bld::garrison_act(*game, view, {}, guard(), hero, notice);
    EXPECT_EQ(view.picked, (bld::Picked{1, 0}));
    // a: the same guard drops the pick.
    bld::garrison_act(*game, view, {1, 0}, guard(), nothing, notice);
    EXPECT_EQ(view.picked.side, 2);
    // b: the same member drops it.
    view.picked = {0, 0};
    bld::garrison_act(*game, view, {0, 0}, nothing, hero, notice);
    EXPECT_EQ(view.picked.side, 2);
    // g: the hero refused, silently, and stays picked.
    view.picked = {0, 0};
    bld::garrison_act(*game, view, {0, 0}, empty_cell, nothing, notice);
    EXPECT_EQ(view.picked, (bld::Picked{0, 0}));
    EXPECT_FALSE(notice);
    // e: the hero cannot change places with a guard either.
    bld::garrison_act(*game, view, {0, 0}, guard(), nothing, notice);
    EXPECT_EQ(view.picked, (bld::Picked{0, 0}));
    // Over nothing: nothing, the pick stays.
    bld::garrison_act(*game, view, {0, 0}, nothing, nothing, notice);
    EXPECT_EQ(view.picked, (bld::Picked{0, 0}));
}

TEST_F(Garrison, AnUnpaidGuardAsksOnlyWhenTheGoldExceedsItsPrice) {
    const bld::GridHover cell{1, 0, 0, 0};
    struct Case {
        int64_t gold;
        bool asks;
    };
    for (const Case& c : {Case{int64_t(price) + 1, true}, Case{int64_t(price), false}}) {
        game->gold = int32_t(c.gold);
        view = {};
        notice.reset();
        bld::garrison_act(*game, view, {1, 0}, {}, cell, notice);
        EXPECT_EQ(view.picked.side, 2);
        EXPECT_EQ(view.take_back.row != 3, c.asks) << c.gold;
        if (c.asks) {
            EXPECT_EQ(view.take_back.price, price);
            EXPECT_FALSE(notice);
        } else {
            EXPECT_EQ(notice, "You cannot afford it.");
        }
    }
}

TEST_F(Garrison, YesTakesBackOnlyTheGuardAndPriceThatWereAsked) {
    game->gold = int32_t(price) + 10;
    view.switch_to(bld::TAB_GARRISON);
    bld::garrison_act(*game, view, {1, 0}, {}, {1, 0, 0, 0}, notice);
    ASSERT_NE(view.take_back.row, 3);
    frames({}, 1);
    const auto yes = bld::LAYOUT.slot().yes;
    // Paid meanwhile: the price asked no longer holds, so nothing is paid.
    game->world.locations[0].stationed[0].unit.unpaid = false;
    const int32_t gold = game->gold;
    frames(click_at(1, yes), CLICK_FRAMES);
    EXPECT_EQ(view.take_back.row, 3);
    EXPECT_EQ(game->gold, gold);
    EXPECT_EQ(game->garrison_here().size(), 1u);
    // Asked again and answered: paid and back.
    game->world.locations[0].stationed[0].unit.unpaid = true;
    bld::garrison_act(*game, view, {1, 0}, {}, {1, 0, 0, 0}, notice);
    frames(click_at(1, yes), CLICK_FRAMES);
    EXPECT_EQ(game->garrison_here().size(), 0u);
    EXPECT_EQ(game->gold, gold - int32_t(price));
    EXPECT_EQ(notice, "Back in your army.");
}

TEST_F(Garrison, ShiftClickTransfersAtOncePayingWages) {
    view.switch_to(bld::TAB_GARRISON);
    frames({}, 1);
    ASSERT_FALSE(bld::LAYOUT.slot().guards.empty());
    const auto m = mid(bld::LAYOUT.slot().guards[0].second);
    const int32_t gold = game->gold;
    FrameScript s;
    s.mouse_move(1, m.x, m.y).key_down(1, Key::LeftShift).click(2, 0, m.x, m.y).key_up(4, Key::LeftShift);
    frames(std::move(s), 6);
    EXPECT_EQ(game->garrison_here().size(), 0u);
    EXPECT_EQ(game->gold, gold - int32_t(price));
    EXPECT_EQ(view.take_back.row, 3);
}

TEST_F(Town, VillageLinesForGoldManaAndNone) {
    auto colours = [&](int32_t gold, int32_t mana) {
        std::vector<std::string> texts;
        for (const auto& l : bld::village_paragraphs(*game, gold, mana)) texts.push_back(l.first.substr(0, 12));
        return texts;
    };
    EXPECT_EQ(colours(5, 0), (std::vector<std::string>{"You enter th", "", "As a noblema"}));
    EXPECT_EQ(colours(0, 5), (std::vector<std::string>{"You enter th", "", "The grateful"}));
    EXPECT_EQ(colours(5, 5), (std::vector<std::string>{"You enter th", "", "As a noblema", "", "The grateful"}));
    EXPECT_EQ(colours(0, 0), (std::vector<std::string>{"You enter th", "", "The tribute "}));
    EXPECT_EQ(bld::village_picture_x(0), 131);
    EXPECT_EQ(bld::village_picture_x(1), 342);
}

TEST_F(Town, TheOffersEnglishTextPutsItsQuestionAfterTheSeparator) {
    using O = rules::economy::VillageOffer;
    const ui::dialog::Dialog blessing = bld::offer_dialog(*game, O::Blessing, false);
    ASSERT_TRUE(blessing.markup);
    const std::string q = "#\\#\\#\\@Will you take this offer instead of the usual tribute?";
    EXPECT_EQ(blessing.markup->substr(blessing.markup->size() - q.size()), q);
    EXPECT_TRUE(blessing.question && blessing.offer && blessing.offer_question);
    EXPECT_EQ(blessing.offer_at, game->location);
    const ui::dialog::Dialog furs = bld::offer_dialog(*game, O::Furs, true);
    EXPECT_NE(furs.markup->find("#\\#\\#\\*You agree. The hunters"), std::string::npos);
    EXPECT_FALSE(furs.question || furs.offer);
}

TEST_F(Town, AnAnswerForAnotherVillageIsIgnored) {
    game->offer = std::pair{uint64_t(2), rules::economy::VillageOffer::Furs};
    game->location = 2;
    EXPECT_FALSE(bld::answer_offer(*game, true, dialogs, uint64_t(3)));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(game->offer);
}

TEST_F(Town, ABookOfFifteenBuysNoMoreAndNegativePricesKeepTheirMinus) {
    game->spells.clear();
    EXPECT_TRUE(bld::spell_buyable(*game, 3, game->gold));
    EXPECT_FALSE(bld::spell_buyable(*game, 3, game->gold + 1));
    for (uint8_t i = 20; i < 35; ++i) game->spells.push_back(i);
    EXPECT_FALSE(bld::spell_buyable(*game, 3, 0));
    EXPECT_EQ(bld::price_text(-25), "-25");
}

TEST_F(Town, PopupButtonsWithoutArtAreTheDefaultSize) {
    const bld::PopupButton b = bld::popup_button("Btn3Up", 0.9375f);
    EXPECT_FLOAT_EQ(b.w, 180 * 0.9375f);
    EXPECT_FLOAT_EQ(b.h, 40 * 0.9375f);
    EXPECT_FLOAT_EQ(b.extra, 0);
}

TEST_F(Town, ClosingOrNoTabsLeftEndOnTheMapOverAScreenTheEventsMade) {
    // St. Beor's church has a window of its own: arriving there answers it.
    auto arrival = [&] { game->pending.push_back(rules::playthrough::Arrived{5}); };
    arrival();
    ui::ScreenResult r = frames({}, 1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::Building>()) << "without a close the events' screen is taken";
    game->location = 0;
    arrival();
    r = frames(FrameScript().key(0, Key::Escape), 1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::WorldMap>());
    arrival();
    game->location.reset();
    r = frames({}, 1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::WorldMap>());
}

TEST_F(Town, EscapeInTheSearchFieldKeepsTheWindow) {
    view.switch_to(bld::TAB_MARKET);
    frames({}, 1);
    ui::widgets::take_focus("market:filter");
    view.filter = "bow";
    EXPECT_FALSE(frames(FrameScript().key(1, Key::Escape), 3));
    EXPECT_TRUE(frames(FrameScript().key(1, Key::Escape), 3));
}

TEST_F(Town, TheMarketsColumnsSwapBetweenBuyingAndSelling) {
    view.switch_to(bld::TAB_MARKET);
    frames({}, 1);
    ASSERT_FALSE(bld::LAYOUT.slot().rows.empty());
    const float buying = bld::LAYOUT.slot().rows[0].x;
    view.selling = true;
    game->pack.add(game->market_here()->front());
    frames({}, 1);
    ASSERT_FALSE(bld::LAYOUT.slot().rows.empty());
    EXPECT_LT(bld::LAYOUT.slot().rows[0].x, buying);
}

// Millbrook, a village, with its tribute shown.
TEST_F(Town, TheTributePopupTakesOnlyAFreshOkKey) {
    // Enter held from the castle's window on: its release in the village does not close the popup.
    FrameScript held;
    held.key_down(0, Key::Enter).key_up(3, Key::Enter);
    bld::OK_ARMED.slot() = false;
    EXPECT_FALSE(frames(std::move(held), 5, [&](int i) {
        if (i != 2) return;
        game->location = 2;
        view.switch_to(bld::TAB_TRIBUTE);
        view.gold_given = 10;
    }));
    FrameScript fresh;
    fresh.key_down(1, Key::Enter).key_up(3, Key::Enter);
    ui::ScreenResult r = frames(std::move(fresh), 5);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::WorldMap>());
}

TEST_F(Garrison, MovesAndExchangesBetweenTheGrids) {
    const auto& l = game->world.locations[0];
    const rules::formation::Slot guard_at = l.stationed[0].unit.slot;
    // c: a guard moved to an empty garrison cell.
    const rules::formation::Slot free_g{rules::formation::Row(guard_at.row == rules::formation::Row::Front ? 1 : 0), 0};
    bld::garrison_act(*game, view, {1, 0}, {1, uint8_t(free_g.row), free_g.col, 0}, {}, notice);
    EXPECT_EQ(l.stationed[0].unit.slot, free_g);
    EXPECT_EQ(view.picked.side, 2);
    // d: a member moved to an empty squad cell.
    const uint32_t unit = l.recruits[0].unit;
    ASSERT_FALSE(game->hire(unit));
    const rules::formation::Slot free_s{rules::formation::Row::Front, 0};
    bld::garrison_act(*game, view, {0, 1}, {}, {1, 0, 0, 0}, notice);
    EXPECT_EQ(game->squad[1].slot, free_s);
    // f: a guard picked, a member pressed: they change places.
    const uint32_t guard_def = l.stationed[0].unit.def, member_def = game->squad[1].def;
    game->world.locations[0].stationed[0].unit.unpaid = false;
    bld::garrison_act(*game, view, {1, 0}, {}, {0, 0, 0, 1}, notice);
    EXPECT_EQ(game->squad[1].def, guard_def);
    EXPECT_EQ(l.stationed[0].unit.def, member_def);
    // h: a guard taken back to an empty squad cell.
    bld::garrison_act(*game, view, {1, 0}, {}, {1, 0, 2, 0}, notice);
    EXPECT_TRUE(game->garrison_here().empty());
    EXPECT_EQ(game->squad.size(), 3u);
    EXPECT_FALSE(notice);
}

TEST_F(Town, AWoundedMemberIsOfferedHealingBeforeRaising) {
    const uint32_t unit = game->world.locations[0].recruits[0].unit;
    ASSERT_FALSE(game->hire(unit));
    game->squad[1].hp = 1;
    view.switch_to(bld::TAB_BARRACKS);
    frames({}, 1);
    ASSERT_EQ(bld::LAYOUT.slot().heal.size(), 1u);
    EXPECT_EQ(bld::LAYOUT.slot().heal[0].first, 1u);
    const int32_t gold = game->gold;
    frames(click_at(1, bld::LAYOUT.slot().heal[0].second), CLICK_FRAMES);
    EXPECT_EQ(game->squad[1].hp, game->squad[1].max_hp(*game->content));
    EXPECT_LT(game->gold, gold);
    EXPECT_EQ(view.fx.kind, 1);
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("is healed."), std::string::npos);
}

TEST_F(Town, EqualGoldHiresAShipAndCancelLeavesIt) {
    // The church made a shipyard: its popup stands in for the window.
    game->world.locations[5].kind = rules::world::LocationKind::Shipyard;
    game->location = 5;
    game->gold = game->ship_price();
    frames({}, 1);
    const auto hire = bld::LAYOUT.slot().popup_ok, cancel = bld::LAYOUT.slot().popup_cancel;
    ui::ScreenResult r = frames(click_at(1, cancel), CLICK_FRAMES);
    ASSERT_TRUE(r && r->is<ui::screen::WorldMap>());
    EXPECT_FALSE(game->ship_bought);
    r = frames(click_at(1, hire), CLICK_FRAMES);
    ASSERT_TRUE(r && r->is<ui::screen::WorldMap>());
    EXPECT_TRUE(game->ship_bought);
    EXPECT_EQ(game->gold, 0);
}


// The hall and its kept list picture.
struct Hall : Town {
    // The quads drawn into the kept list picture in a frame, and onto the screen with it.
    struct Drawn {
        std::vector<ui::shell::RecordedQuad> composed, shown;
    };
    Drawn kept(const HeadlessShell& shell) {
        Drawn d;
        const auto& kept = bld::HALL_LIST.slot();
        if (!kept) return d;
        for (const auto& q : const_cast<HeadlessShell&>(shell).recording().quads()) {
            if (q.target == kept->target.id) d.composed.push_back(q);
            else if (q.texture == kept->target.texture) d.shown.push_back(q);
        }
        return d;
    }
};

TEST_F(Hall, AStillListIsComposedOnceAndDrawnAsOnePicture) {
    offer({3, 4, 3});
    ASSERT_EQ(game->hall_entries().size(), 3u);
    uint64_t made = 0;
    std::vector<Drawn> per_frame;
    frames({}, 4, {}, [&](int, HeadlessShell& shell) {
        per_frame.push_back(kept(shell));
        shell.recording().clear_records();
    });
    ASSERT_TRUE(bld::HALL_LIST.slot());
    made = bld::HALL_LIST.slot()->made;
    EXPECT_EQ(bld::LAYOUT.slot().rows.size(), 3u);
    ASSERT_EQ(per_frame.size(), 4u);
    EXPECT_FALSE(per_frame[0].composed.empty());
    for (size_t i = 1; i < per_frame.size(); ++i) {
        EXPECT_TRUE(per_frame[i].composed.empty()) << "frame " << i << " composed again";
        EXPECT_EQ(per_frame[i].shown.size(), 1u) << "frame " << i;
    }
    // Quests and rumours in their own ink, both inside the picture.
    bool quest = false, rumour = false;
    for (const auto& q : per_frame[0].composed) {
        quest = quest || (q.color.r == 1.0f && q.color.g == 1.0f && std::abs(q.color.b - 155 / 255.0f) < 1e-6f);
        rumour = rumour || (std::abs(q.color.r - 155 / 255.0f) < 1e-6f && q.color.g == 1.0f);
    }
    EXPECT_TRUE(quest);
    EXPECT_TRUE(rumour);
    // Selecting a row changes the key: one new picture, then it holds again.
    const auto row = mid(bld::LAYOUT.slot().rows[1]);
    frames(FrameScript().click(1, 0, row.x, row.y), CLICK_FRAMES);
    EXPECT_EQ(view.hall_selected, std::optional<size_t>(1));
    // A new shell is a new GPU: one picture for it and one for the selection.
    EXPECT_EQ(bld::HALL_LIST.slot()->made, made + 2);
}

TEST_F(Hall, TakeQuestWaitsForASelectionAndTakesTheChosenEntry) {
    offer({3, 4});
    frames({}, 1);
    const auto take = bld::LAYOUT.slot().take_quest;
    ASSERT_GT(take.w, 0);
    frames(click_at(1, take), CLICK_FRAMES);
    EXPECT_FALSE(game->script->window) << "disabled without a selection";
    const auto row = mid(bld::LAYOUT.slot().rows[1]);
    frames(FrameScript().click(1, 0, row.x, row.y), CLICK_FRAMES);
    ASSERT_EQ(view.hall_selected, std::optional<size_t>(1));
    frames(click_at(1, take), CLICK_FRAMES);
    EXPECT_FALSE(view.hall_selected);
    EXPECT_EQ(game->script->window, std::optional<uint16_t>(2)) << "the rumour's window opened";
}

TEST_F(Hall, ManyEntriesScrollOneRowAWheelStepAndFewAreCentred) {
    offer({3, 4});
    frames({}, 1);
    const auto& rows = bld::LAYOUT.slot().rows;
    ASSERT_EQ(rows.size(), 2u);
    const float two_top = rows[0].y;
    offer(std::vector<uint8_t>(20, 4));
    frames({}, 1);
    const size_t shown = bld::LAYOUT.slot().rows.size();
    ASSERT_LT(shown, 20u);
    EXPECT_LT(bld::LAYOUT.slot().rows[0].y, two_top) << "a full list starts at the top, two rows are centred";
    const auto at = mid(bld::LAYOUT.slot().rows[0]);
    frames(FrameScript().mouse_move(1, at.x, at.y).wheel(2, 0, -1), 4);
    EXPECT_EQ(view.hall_scroll, 1u);
    FrameScript far;
    far.mouse_move(1, at.x, at.y);
    for (uint64_t f = 2; f < 60; ++f) far.wheel(f, 0, -1);
    frames(std::move(far), 62);
    EXPECT_EQ(view.hall_scroll, 20u - shown) << "clamped to the last full page";
}

TEST_F(Hall, OnAnUprightPhoneTheTitleBandAndButtonSitUnderTheList) {
    offer({3, 4});
    ui::display::DP = 2;
    frames({}, 1, {}, {}, {540, 960});
    ui::display::DP = 0;
    ASSERT_FALSE(bld::LAYOUT.slot().rows.empty());
    EXPECT_GT(bld::LAYOUT.slot().take_quest.y, bld::LAYOUT.slot().rows.back().y);
}

TEST_F(Hall, WithoutOffersTheDescriptionShowsWithTheHerosNameInItsMarkup) {
    game->world.locations[0].description = "Welcome, #HERONAME.#\\@The gate is shut at night.";
    const std::string hero = game->hero_name();
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    std::vector<ui::text_probe::Drawn> texts;
    std::vector<ui::shell::RecordedQuad> quads;
    frames(
        {}, 1, [](int) { ui::text_probe::begin_frame(); },
        [&](int, HeadlessShell& shell) {
            texts = ui::text_probe::LOG.with_borrow([](const auto& l) { return l; });
            quads = shell.recording().quads();
        });
    ui::text_probe::path::PATH().reset();
    EXPECT_EQ(bld::LAYOUT.slot().take_quest.w, 0) << "no Take quest button";
    bool welcome = false, gate = false;
    for (const auto& d : texts) {
        welcome = welcome || d.text.find("Welcome, " + hero + ".") != std::string::npos;
        gate = gate || d.text.find("The gate is shut") != std::string::npos;
    }
    EXPECT_TRUE(welcome);
    EXPECT_TRUE(gate);
    // The '@' line in its own ink.
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [](const auto& q) {
        return std::abs(q.color.r - 1) < 1e-6f && std::abs(q.color.g - 175 / 255.0f) < 1e-6f &&
               std::abs(q.color.b - 85 / 255.0f) < 1e-6f;
    }));
}

TEST_F(Hall, ALongDescriptionScrollsByRows) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + " of the town's long story.#\\";
    game->world.locations[0].description = text;
    size_t scroll = 0;
    ui::shell::Rect box{100, 100, 572, 254.65f};
    HeadlessShell shell;
    ui::shell::set_active(&shell);
    shell.set_script(FrameScript().mouse_move(0, 300, 200).wheel(1, 0, -1).wheel(2, 0, -1));
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < 4; ++i) {
            ui::frame_input::begin_frame();
            bld::description_box_in_face(text, scroll, box);
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    ui::shell::set_active(nullptr);
    EXPECT_EQ(scroll, 2u);
}
}  // namespace

namespace {

// A press on one cell, a pull past the threshold, a release on another.
FrameScript drag_between(ui::shell::Vec2 from, ui::shell::Vec2 to) {
    return std::move(FrameScript()
                         .mouse_move(1, from.x, from.y)
                         .mouse_down(2, 0, from.x, from.y)
                         .mouse_move(4, (from.x + to.x) / 2, (from.y + to.y) / 2)
                         .mouse_move(6, to.x, to.y)
                         .mouse_up(8, 0, to.x, to.y));
}

// The first cell of a grid no unit stands on.
struct DragControls {
    ui::unit_drag::Controls before = ui::unit_drag::CONTROLS.slot();
    ~DragControls() {
        ui::unit_drag::CONTROLS.slot() = before;
        ui::unit_drag::DRAG.slot() = {};
    }
};

}  // namespace

TEST_F(Town, ABarracksMemberDraggedOntoAFreeCellMovesThereUnlessOnlyClicksArrange) {
    using C = ui::unit_drag::Controls;
    DragControls keep;
    for (const C mode : {C::Drag, C::Both, C::Clicks}) {
        SetUp();
        ASSERT_FALSE(game->hire(game->world.locations[0].recruits[0].unit));
        ui::unit_drag::CONTROLS.slot() = mode;
        view = bld::BuildingView{};
        view.switch_to(bld::TAB_BARRACKS);
        frames({}, 1);
        const auto g = bld::card_grid_size(bld::LAYOUT.slot().window, game->content->formation, 334, false);
        const auto to = free_cell(g, game->squad);
        ASSERT_TRUE(to);
        const auto member = std::find_if(bld::LAYOUT.slot().squad.begin(), bld::LAYOUT.slot().squad.end(),
                                         [](const auto& e) { return e.first == 1; });
        ASSERT_NE(member, bld::LAYOUT.slot().squad.end());
        const rules::formation::Slot was = game->squad[1].slot;
        frames(drag_between(mid(bld::card_square(member->second)), mid(to->rect)), 10);
        if (mode == C::Clicks) {
            EXPECT_EQ(game->squad[1].slot, was) << "clicks only: the press picks, the release moves nothing";
            EXPECT_EQ(view.picked, (bld::Picked{0, 1}));
        } else {
            EXPECT_EQ(game->squad[1].slot, to->slot) << "mode " << int(mode);
            EXPECT_EQ(view.picked.side, 2);
        }
        EXPECT_NE(ui::unit_drag::DRAG.slot().state, 1) << "no drag is left moving";
    }
}

TEST_F(Garrison, AGuardDraggedOntoTheSquadsFreeCellIsTakenBack) {
    DragControls keep;
    ui::unit_drag::CONTROLS.slot() = ui::unit_drag::Controls::Both;
    game->world.locations[0].stationed[0].unit.unpaid = false;
    view.switch_to(bld::TAB_GARRISON);
    frames({}, 1);
    ASSERT_FALSE(bld::LAYOUT.slot().guards.empty());
    const auto g = bld::card_grid_size(bld::LAYOUT.slot().window, game->content->formation, 334, false);
    const auto to = free_cell(g, game->squad);
    ASSERT_TRUE(to);
    frames(drag_between(mid(bld::card_square(bld::LAYOUT.slot().guards[0].second)), mid(to->rect)), 10);
    EXPECT_TRUE(game->garrison_here().empty());
    ASSERT_EQ(game->squad.size(), 2u);
    EXPECT_EQ(game->squad[1].slot, to->slot);
    EXPECT_EQ(view.picked.side, 2);
}

namespace {

// The texts one frame drew, by the text probe.
std::vector<std::string> town_drawn_texts(const std::function<void()>& frame) {
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    ui::text_probe::begin_frame();
    frame();
    std::vector<std::string> out;
    ui::text_probe::LOG.with_borrow([&](const auto& log) {
        for (const auto& d : log) out.push_back(d.text);
    });
    ui::text_probe::path::PATH().reset();
    return out;
}

bool town_has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// A castle of defence 2: the picked member's card reads its own defence "+ 2",
// and the squad grid's strips count the 2 in.
TEST_F(Town, ThePlacesDefenceIsShownBesideTheUnitsOwn) {
    game->world.locations[0].garrison_defence = 2;
    ASSERT_EQ(game->hero_building_defence(), 2);
    const uint32_t unit = game->world.locations[0].recruits[0].unit;
    ASSERT_FALSE(game->hire(unit));
    const size_t i = game->squad.size() - 1;
    const rules::units::Stats own = game->squad[i].stats(*game->content);
    const int32_t blow = own[qm::data::Stat::DefenceBlow], shot = own[qm::data::Stat::DefenceShot];
    ASSERT_GT(blow, 0);
    view.switch_to(bld::TAB_GARRISON);
    view.picked = {0, i};
    const auto texts = town_drawn_texts([&] { frames({}, 1); });
    EXPECT_TRUE(town_has(texts, std::to_string(blow) + " + 2")) << "the card's melee defence";
    const int32_t back = game->squad[i].slot.row == rules::formation::Row::Back ? game->content->options.row2_def : 0;
    EXPECT_TRUE(town_has(texts, "D: " + std::to_string(blow + 2) + "/" + std::to_string(shot + 2 + back)))
        << "the strip";
}

// The barracks tooltip of a member: its title and the lines of its level,
// gains, hits, initiative and magic protections, from its stats.
TEST_F(Town, ABarracksMemberTellsItsLevelGainsAndStatsOnHover) {
    using qm::data::Stat;
    const uint32_t unit = game->world.locations[0].recruits[0].unit;
    ASSERT_FALSE(game->hire(unit));
    const size_t i = game->squad.size() - 1;
    struct Case {
        qm::data::Mods gains;
        std::optional<qm::data::MagicKind> magic;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{{Stat::Hits, 3}, {Stat::MagicPower, 2}, {Stat::Initiative, -1}, {Stat::Regen, -5}, {Stat::Vampirizm, 4}},
         std::nullopt,
         "Per level: +3 hits, -1 initiative, -5% regen, +4% vampirism"},
        {{{Stat::Hits, 3}, {Stat::MagicPower, 2}}, qm::data::MagicKind::LifeMagic, "Per level: +3 hits, +2 magic"},
        {{{Stat::MagicPower, 2}}, std::nullopt, "Per level: nothing"},
    };
    view.switch_to(bld::TAB_BARRACKS);
    frames({}, 1);
    ui::shell::Rect cell{};
    for (const auto& [m, r] : bld::LAYOUT.slot().squad)
        if (m == i) cell = r;
    ASSERT_GT(cell.w, 0);
    const ui::shell::Vec2 over{cell.x + cell.w / 2, cell.y + cell.w / 2};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        auto c = std::make_shared<rules::content::Content>(*game->content);
        for (auto& d : c->units)
            if (d.global_index == game->squad[i].def) d.d_mods = k.gains, d.magic = k.magic;
        game->content = c;
        const auto texts = town_drawn_texts([&] { frames(FrameScript().mouse_move(0, over.x, over.y), 2); });
        const rules::units::Unit& u = game->squad[i];
        const rules::units::Stats st = u.stats(*c);
        const int32_t need = u.xp_to_next(*c);
        EXPECT_TRUE(town_has(texts, game->squad_label(i)));
        EXPECT_TRUE(town_has(texts, "Lv " + std::to_string(u.level) + " · XP " + std::to_string(u.xp) + "/" +
                                        std::to_string(need) + "   next level in " + std::to_string(need - u.xp) +
                                        " XP"));
        EXPECT_TRUE(town_has(texts, k.line));
        EXPECT_TRUE(town_has(texts, "Hits " + std::to_string(u.hp) + "/" + std::to_string(st.max_hp()) + "   " +
                                        ui::plain_new_game::attack_line(st)));
        EXPECT_TRUE(town_has(texts, "Initiative " + std::to_string(st[Stat::Initiative]) + "   Actions " +
                                        std::to_string(st[Stat::Manevres])));
        EXPECT_TRUE(town_has(texts, "Magic prot. life " + std::to_string(st[Stat::ProtectLife]) + "% / elem. " +
                                        std::to_string(st[Stat::ProtectElemental]) + "% / death " +
                                        std::to_string(st[Stat::ProtectDeath]) + "%"));
    }
}

// A mage's card, the member picked on the garrison tab, reads its magic
// strike at its power.
TEST_F(Town, AMagesCardStrikesWithItsPower) {
    const rules::content::Content& c = *game->content;
    std::optional<uint32_t> mage;
    for (const auto& d : c.units)
        if (!mage && rules::units::Unit::create(c, d.global_index, {}).stats(c).is_mage()) mage = d.global_index;
    ASSERT_TRUE(mage) << "the demo has a mage";
    // A hired recruit's place in the squad, taken by the mage.
    ASSERT_FALSE(game->hire(game->world.locations[0].recruits[0].unit));
    const size_t i = game->squad.size() - 1;
    game->squad[i] = rules::units::Unit::create(c, *mage, game->squad[i].slot);
    const int32_t power = game->squad[i].stats(c)[qm::data::Stat::MagicPower];
    ASSERT_GT(power, 0);
    frames(click_at(1, tab(bld::TAB_GARRISON)), 12);
    ASSERT_EQ(view.tab, bld::TAB_GARRISON);
    ui::shell::Rect cell{};
    for (const auto& [m, r] : bld::LAYOUT.slot().squad)
        if (m == i) cell = bld::card_square(r);
    ASSERT_GT(cell.w, 0);
    frames(click_at(1, cell), 12);
    ASSERT_EQ(view.picked.index, i) << "the mage is picked";
    const auto texts = town_drawn_texts([&] { frames({}, 1); });
    EXPECT_TRUE(town_has(texts, "-" + std::to_string(power))) << "the card's magic strike";
    EXPECT_FALSE(town_has(texts, "-0"));
}

// The sanctuary's card of a spell the hero's mana does not cover lies on
// the spell book's unaffordable paper; one it covers does not.
TEST_F(Town, TheSanctuarysCardOfASpellTooDearInManaIsTheUnaffordablePaper) {
    std::optional<size_t> church;
    for (size_t i = 0; i < game->world.locations.size() && !church; ++i) {
        const auto tabs = rules::town::tabs(game->world.locations[i], *game->content);
        if (std::find(tabs.begin(), tabs.end(), rules::town::Tab::Sanctuary) != tabs.end()) church = i;
    }
    ASSERT_TRUE(church) << "the demo has a sanctuary";
    game->location = *church;
    morvek_test::memory_pictures().put("Graphics/Windows/Win-paper.lit", qm::gfx::blank(326, 152));
    const auto paper = [](std::array<int32_t, 3> m, std::array<int32_t, 3> o) {
        const auto t = ui::chrome::win_scaled("Win-paper", m, o);
        return t ? t->id : ui::shell::TextureId(0);
    };
    struct Case {
        const char* name;
        int32_t mana;
        bool dear;
    };
    for (const Case& c : {Case{"no mana", 0, true}, Case{"mana enough", 100000, false}}) {
        SCOPED_TRACE(c.name);
        game->mana = c.mana;
        view = bld::BuildingView{};
        view.switch_to(bld::TAB_SANCTUARY);
        frames({}, 2);
        ASSERT_EQ(view.tab, bld::TAB_SANCTUARY);
        ASSERT_FALSE(bld::LAYOUT.slot().rows.empty());
        const ui::shell::Rect row = bld::LAYOUT.slot().rows[0];
        // Which of the two papers the card's frame drew, its textures asked
        // for in the same frame.
        bool dear_drawn = false;
        frames(click_at(1, row), 12, {}, [&](int i, HeadlessShell& shell) {
            if (i != 11) return;
            const ui::shell::TextureId dear = paper({2700, 2700, 2700}, {-548, -548, -659});
            ASSERT_NE(dear, 0u);
            shell.recording().flush();
            for (const auto& q : shell.recording().quads()) dear_drawn |= q.texture == dear;
        });
        ASSERT_TRUE(view.selected);
        EXPECT_EQ(dear_drawn, c.dear);
    }
    morvek_test::drop_memory_pictures();
}

// Each button a frame reads twice, to draw it and again to act on it, acts
// on a hand's click held over frames: the market's, the sanctuary's, the
// garrison question's and the village's.
TEST_F(Garrison, EveryButtonReadTwiceAFrameActsOnAHeldClick) {
    const auto held_items = [&] {
        size_t n = 0;
        for (size_t i = 0; i < game->pack.size(); ++i) n += game->pack.cell(i).has_value();
        return n;
    };
    // Oakford's sanctuary offers a spell the hero can pay for.
    std::optional<uint8_t> spell;
    for (const auto& d : game->content->spells)
        if (!spell && d.cost_gold > 0 && d.cost_gold <= game->gold && !game->knows_spell(d.id)) spell = uint8_t(d.id);
    ASSERT_TRUE(spell);
    game->world.locations[0].spells = {*spell};
    int32_t gold = 0;
    size_t items = 0;
    struct Step {
        const char* what;
        std::function<ui::shell::Rect()> button;  // sets the window up first
        std::function<void()> acted;
        bool closes;
    };
    const Step steps[] = {
        {"the market's Buy",
         [&] {
             view.switch_to(bld::TAB_MARKET);
             frames({}, 1);
             gold = game->gold, items = held_items();
             return bld::LAYOUT.slot().trade;
         },
         [&] {
             EXPECT_EQ(held_items(), items + 1);
             EXPECT_LT(game->gold, gold);
         },
         false},
        {"Inventory", [&] { return labelled("Inventory"); }, [&] { EXPECT_TRUE(view.selling); }, false},
        {"Sell",
         [&] {
             frames({}, 1);
             gold = game->gold, items = held_items();
             return bld::LAYOUT.slot().trade;
         },
         [&] {
             EXPECT_EQ(held_items() + 1, items);
             EXPECT_GT(game->gold, gold);
         },
         false},
        {"Trading shop", [&] { return labelled("Trading shop"); }, [&] { EXPECT_FALSE(view.selling); }, false},
        {"the sanctuary's spell",
         [&] {
             view.switch_to(bld::TAB_SANCTUARY);
             frames({}, 1);
             return bld::LAYOUT.slot().rows.at(0);
         },
         [&] { EXPECT_EQ(view.selected, std::optional<size_t>(0)); }, false},
        {"the sanctuary's Buy", [&] { return bld::LAYOUT.slot().buy; }, [&] { EXPECT_TRUE(game->knows_spell(*spell)); },
         false},
        {"the take-back question's No",
         [&] {
             view.switch_to(bld::TAB_GARRISON);
             bld::garrison_act(*game, view, {1, 0}, {}, {1, 0, 0, 0}, notice);
             frames({}, 1);
             gold = game->gold;
             return bld::LAYOUT.slot().no;
         },
         [&] {
             EXPECT_EQ(view.take_back.row, 3) << "the question is gone";
             EXPECT_EQ(game->garrison_here().size(), 1u);
             EXPECT_EQ(game->gold, gold);
         },
         false},
        {"the tribute's OK",
         [&] {
             // Millbrook, a village, its tribute taken on the way in as the
             // entry takes it, and the window told so as the map tells it.
             game->location = 2;
             const rules::economy::TributeOutcome got = game->collect_tribute();
             EXPECT_EQ(got.kind, rules::economy::TributeOutcome::Kind::Gold);
             EXPECT_EQ(got.gold, 10);
             view.switch_to(bld::TAB_TRIBUTE);
             view.gold_given = got.gold;
             view.tribute_taken = true;
             frames({}, 1);
             gold = game->gold;
             ui::audio::CUES.slot().clear();
             return bld::LAYOUT.slot().popup_ok;
         },
         [&] {
             EXPECT_EQ(game->gold, gold) << "the OK gives no gold of its own";
             EXPECT_EQ(game->world.locations[2].tribute_gold, 0) << "the tribute stays taken";
             const std::vector<ui::audio::Cue>& cues = ui::audio::CUES.slot();
             EXPECT_EQ(std::count(cues.begin(), cues.end(), ui::audio::Cue{ui::audio::ITEM_GOLD, 0}), 1)
                 << "closing on a taken tribute sounds its gold";
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const ui::shell::Rect b = step.button();
        ASSERT_GT(b.w, 0);
        const ui::ScreenResult r = frames(click_at(1, b), CLICK_FRAMES);
        EXPECT_EQ(r.has_value(), step.closes);
        if (r) {
            EXPECT_TRUE(r->is<ui::screen::WorldMap>());
        }
        step.acted();
    }
}

// A title's click is the title's: the empty search field under it takes no
// focus, so the titles stay to be clicked again.
TEST_F(Town, ThePriceTitleClickedThreeTimesSortsThreeFourThenNone) {
    view.switch_to(bld::TAB_MARKET);
    const auto price = drawn([&] { frames({}, 1); }, "Price");
    ASSERT_FALSE(price.empty());
    const ui::shell::Rect title{price.back().x, price.back().y - 0.8f * price.back().size, price.back().width,
                                0.8f * price.back().size};
    for (const uint8_t want : {3, 4, 0}) {
        frames(click_at(1, title), CLICK_FRAMES);
        EXPECT_EQ(view.sort, want);
    }
    EXPECT_TRUE(view.filter.empty());
}

// On an upright phone the description's title is as large as the column titles.
TEST_F(Town, ThePhoneMarketsTitlesAreAllOfOneSize) {
    view.switch_to(bld::TAB_MARKET);
    ui::display::DP = 2;
    std::vector<ui::text_probe::Drawn> price, description;
    const auto frame = [&] { frames({}, 1, {}, {}, {720, 1280}); };
    price = drawn(frame, "Price");
    description = drawn(frame, "Item description");
    ui::display::DP = 0;
    ASSERT_FALSE(price.empty());
    ASSERT_FALSE(description.empty());
    EXPECT_FLOAT_EQ(description.back().size, price.back().size);
    EXPECT_FLOAT_EQ(description.back().size, 23 * ui::chrome::k());
}

// The ships popup's text follows the text-size setting: at 1.25 its lines
// are a quarter larger than at 1.
TEST_F(Town, TheShipsTextGrowsWithTheTextSize) {
    game->world.locations[5].kind = rules::world::LocationKind::Shipyard;
    game->location = 5;
    const auto about = [&](float text_size) {
        ui::display::TEXT_SIZE = text_size;
        const auto about = drawn([&] { frames({}, 1); }, "You have entered a harbour");
        ui::display::TEXT_SIZE = 1;
        return about.empty() ? 0.0f : about.back().size;
    };
    const float plain = about(1), larger = about(1.25f);
    ASSERT_GT(plain, 0);
    EXPECT_FLOAT_EQ(larger, 1.25f * plain);
}

// The garrison's hint strip over an install whose "Army" section holds the
// lines the strip asks for: a guard and a second spearman beside the hero.
struct GarrisonHints : Garrison {
    void SetUp() override {
        Garrison::SetUp();
        ASSERT_FALSE(game->hire(game->world.locations[0].recruits[0].unit));
        testtree::SyntheticInstall install;
        install.options = {"[Army]",
                           "Line1=Передний ряд",
                           "Line2=Задний ряд",
                           "Line3=Запас",
                           "Это #NAME1",
                           "Взять #NAME1",
                           "#NAME1 встанет сюда",
                           "Отдать #NAME1",
                           "четыре",
                           "пять",
                           "шесть",
                           "семь",
                           "Нажмите #BUTTON1, чтобы нанять #NAME1",
                           refusal,
                           "Таких больше не нанять",
                           "С героем не поменяться"};
        install.write_to(tmp.path());
        ui::chrome::set_install(tmp.path());
    }
    void TearDown() override {
        ui::chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
        i18n::set_override(std::nullopt);
        Garrison::TearDown();
    }

    // What the strip showed in the last of n frames: its texts (a text and
    // its shadow counted once) and whether any was drawn in the refusal's red.
    struct Strip {
        std::vector<std::string> texts;
        bool red = false;
    };
    Strip strip_after(FrameScript script, int n) {
        morvek_test::TempDir probe;
        ui::text_probe::path::PATH() = probe.path() / "probe.txt";
        Strip out;
        frames(
            std::move(script), n,
            [&](int i) {
                if (i == n - 1) ui::text_probe::begin_frame();
            },
            [&](int i, HeadlessShell& shell) {
                if (i == n - 2) shell.recording().clear_records();
                if (i != n - 1) return;
                const ui::shell::Rect r = bld::design(bld::LAYOUT.slot().window, 248, 298.65f, 586, 28.7f);
                const auto inside = [&](float x, float y) {
                    return x >= r.x && x < r.x + r.w && y > r.y && y <= r.y + r.h;
                };
                ui::text_probe::LOG.with_borrow([&](const auto& log) {
                    for (const auto& d : log)
                        if (inside(d.x, d.y) && (out.texts.empty() || out.texts.back() != d.text))
                            out.texts.push_back(d.text);
                });
                shell.recording().flush();
                for (const auto& q : shell.recording().quads())
                    out.red |= q.color == ui::shell::Color{1.0f, 0.33f, 0.25f, 1} &&
                               inside(q.rect.x + q.rect.w / 2, q.rect.y + q.rect.h / 2);
            });
        ui::text_probe::path::PATH().reset();
        return out;
    }
    morvek_test::TempDir tmp{"garrison-hints"};
    std::string refusal = "Героя не оставить в гарнизоне";
};

// A refusal too long for the strip: one line, cut with an ellipsis.
struct LongGarrisonHint : GarrisonHints {
    void SetUp() override {
        refusal = "Героя не оставить в гарнизоне: он ведёт армию, и без него отряд не сдвинется с места ни на шаг";
        GarrisonHints::SetUp();
    }
};

TEST_F(GarrisonHints, TheStripNamesThePlannedMoveOrRefusesIt) {
    using C = ui::unit_drag::Controls;
    using rules::formation::Row;
    using rules::formation::Slot;
    enum Spot { Guard, Hero, Spearman, FreeGuardCell, FreeSquadCell };
    struct Case {
        const char* name;
        std::optional<i18n::Lang> lang;
        C controls;
        std::optional<Spot> pick;  // clicked first
        bool drag;                 // the pick is pressed and pulled, not clicked
        Spot over;
        std::optional<std::string> text;
        bool refusal;
    };
    const std::string guard = game->garrison_here()[0].unit.name(*game->content), spear = game->squad_label(1);
    const auto Ru = i18n::Lang::Russian;
    const Case cases[] = {
        {"a guard hovered, in English", std::nullopt, C::Both, std::nullopt, false, Guard, std::nullopt, false},
        {"a guard hovered", Ru, C::Both, std::nullopt, false, Guard, "Взять " + guard, false},
        {"a free back cell hovered", Ru, C::Both, std::nullopt, false, FreeSquadCell, "Задний ряд", false},
        {"the picked spearman over a guard", Ru, C::Both, Spearman, false, Guard, spear + " встанет сюда", false},
        {"the picked spearman over itself", Ru, C::Both, Spearman, false, Spearman, "Это " + spear, false},
        {"drag-only: the picked spearman over a guard", Ru, C::Drag, Spearman, false, Guard, "Взять " + guard, false},
        {"the picked hero over a free garrison cell", Ru, C::Both, Hero, false, FreeGuardCell,
         "Героя не оставить в гарнизоне", true},
        {"the picked guard over the hero", Ru, C::Both, Guard, false, Hero, "С героем не поменяться", true},
        {"the hero dragged over a free garrison cell, in English", std::nullopt, C::Both, Hero, true, FreeGuardCell,
         "A unique character cannot be moved into a garrison!", true},
        {"drag-only: the picked hero over a guard", std::nullopt, C::Drag, Hero, false, Guard, std::nullopt, false},
        {"drag-only: the picked hero over a free garrison cell", std::nullopt, C::Drag, Hero, false, FreeGuardCell,
         "A unique character cannot be moved into a garrison!", true},
    };
    DragControls keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        i18n::set_override(c.lang);
        ui::unit_drag::CONTROLS.slot() = c.controls;
        // The last case's drag is still held; its shell is gone.
        ui::unit_drag::DRAG.slot() = {};
        view = bld::BuildingView{};
        frames(click_at(1, tab(bld::TAB_GARRISON)), CLICK_FRAMES);
        ASSERT_EQ(view.tab, bld::TAB_GARRISON);
        const bld::Layout& l = bld::LAYOUT.slot();
        std::vector<rules::units::Unit> guards;
        for (const auto& s : game->garrison_here()) guards.push_back(s.unit);
        const auto g_free = free_cell(bld::card_grid_size(l.window, game->content->formation, 35, true), guards);
        const auto s_grid = bld::card_grid_size(l.window, game->content->formation, 334, false);
        const auto back = std::find_if(s_grid.cells.begin(), s_grid.cells.end(), [](const bld::GridCell& g) {
            return g.slot == Slot{Row::Back, 2};
        });
        ASSERT_TRUE(g_free);
        ASSERT_NE(back, s_grid.cells.end());
        ASSERT_TRUE(
            std::none_of(game->squad.begin(), game->squad.end(), [&](const auto& u) { return u.slot == back->slot; }));
        const auto card = [](const std::vector<std::pair<size_t, ui::shell::Rect>>& cells, size_t i) {
            for (const auto& [at, r] : cells)
                if (at == i) return mid(bld::card_square(r));
            ADD_FAILURE() << "no card " << i;
            return ui::shell::Vec2{};
        };
        const auto where = [&](Spot s) {
            switch (s) {
                case Guard: return card(l.guards, 0);
                case Hero: return card(l.squad, 0);
                case Spearman: return card(l.squad, 1);
                case FreeGuardCell: return mid(g_free->rect);
                case FreeSquadCell: return mid(back->rect);
            }
            return ui::shell::Vec2{};
        };
        const ui::shell::Vec2 to = where(c.over);
        FrameScript s;
        if (c.pick) {
            const ui::shell::Vec2 from = where(*c.pick);
            s.mouse_move(1, from.x, from.y).mouse_down(2, 0, from.x, from.y);
            if (!c.drag) s.mouse_up(3, 0, from.x, from.y);
            s.mouse_move(5, (from.x + to.x) / 2, (from.y + to.y) / 2);
        }
        s.mouse_move(7, to.x, to.y);
        const Strip seen = strip_after(std::move(s), 10);
        EXPECT_EQ(seen.texts, c.text ? std::vector<std::string>{*c.text} : std::vector<std::string>{});
        EXPECT_EQ(seen.red, c.refusal);
    }
}

TEST_F(LongGarrisonHint, IsCutWithAnEllipsisOnOneLine) {
    i18n::set_override(i18n::Lang::Russian);
    frames(click_at(1, tab(bld::TAB_GARRISON)), CLICK_FRAMES);
    ASSERT_EQ(view.tab, bld::TAB_GARRISON);
    const bld::Layout& l = bld::LAYOUT.slot();
    std::vector<rules::units::Unit> guards;
    for (const auto& g : game->garrison_here()) guards.push_back(g.unit);
    const auto g_free = free_cell(bld::card_grid_size(l.window, game->content->formation, 35, true), guards);
    ASSERT_TRUE(g_free);
    ui::shell::Rect hero{};
    for (const auto& [at, r] : l.squad)
        if (at == 0) hero = bld::card_square(r);
    ASSERT_GT(hero.w, 0);
    const ui::shell::Vec2 from = mid(hero), to = mid(g_free->rect);
    FrameScript s;
    s.mouse_move(1, from.x, from.y).click(2, 0, from.x, from.y).mouse_move(11, to.x, to.y);
    const Strip seen = strip_after(std::move(s), 14);
    ASSERT_EQ(seen.texts.size(), 1u) << "one line";
    EXPECT_TRUE(seen.texts[0].starts_with("Героя не оставить")) << seen.texts[0];
    EXPECT_TRUE(seen.texts[0].ends_with("…")) << seen.texts[0];
    EXPECT_TRUE(seen.red);
}

// The barracks' hints in Russian come from the same section: a recruit's at
// its eighth line, the button and the name quoted, and one with none left at
// its tenth.
TEST_F(GarrisonHints, TheBarracksHintsAreTheInstallsRussianLines) {
    i18n::set_override(i18n::Lang::Russian);
    auto& offers = game->world.locations[0].recruits;
    ASSERT_GE(offers.size(), 2u);
    offers[1].stock = 0;
    frames(click_at(1, tab(bld::TAB_BARRACKS)), CLICK_FRAMES);
    ASSERT_EQ(view.tab, bld::TAB_BARRACKS);
    const std::vector<ui::shell::Rect> cards = bld::LAYOUT.slot().recruits;
    ASSERT_GE(cards.size(), 2u);
    const std::string name(game->content->try_unit(offers[0].unit)->name);
    const auto over = [&](ui::shell::Rect r) {
        return strip_after(FrameScript().mouse_move(1, r.x + r.w / 2, r.y + r.h / 2), 4);
    };
    const Strip hire = over(cards[0]);
    ASSERT_EQ(hire.texts.size(), 1u);
    EXPECT_TRUE(hire.texts[0].starts_with("Нажмите \"")) << hire.texts[0];
    EXPECT_TRUE(hire.texts[0].ends_with("\", чтобы нанять \"" + name + "\"")) << hire.texts[0];
    EXPECT_FALSE(hire.red);
    const Strip gone = over(cards[1]);
    EXPECT_EQ(gone.texts, std::vector<std::string>{"Таких больше не нанять"});
    EXPECT_TRUE(gone.red);
}

}  // namespace

// The town window's rows, cards and buttons and its popups' buttons, each
// worked in every way a hand clicks (support/ui/kit/hand_ways.hpp): a row, a
// title or a card answers the press that lands on it, a button the release
// of a press that began on it; a press from outside never acts, nor does
// the right button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/restored.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "support/ui/screens/building_view/town_frames.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"

// A namespace of its own: the files batched with this one keep their own helpers.
namespace town_hand {
namespace {

namespace bld = ui::building_view;
using morvek_test::Way;
using town_screen_test::Town;
using ui::shell::Rect;

struct Hands : Town {
    // The castle as the hero walks in, its sanctuary teaching two spells he
    // lacks and can pay for.
    void fresh() {
        SetUp();
        view = {};
        notice.reset();
        dialogs.clear();
        answer.reset();
        ui::unit_drag::DRAG.slot() = {};
        ui::widgets::BUTTON_CAPTURE.slot() = {};
        bld::OK_ARMED.slot() = false;
        std::vector<uint8_t> two;
        for (const auto& d : game->content->spells)
            if (two.size() < 2 && d.cost_gold > 0 && d.cost_gold <= game->gold && !game->knows_spell(d.id))
                two.push_back(uint8_t(d.id));
        ASSERT_EQ(two.size(), 2u);
        game->world.locations[0].spells = two;
        ASSERT_TRUE(game->hall_entries().empty()) << "the sanctuary's and the market's rows are the only rows";
    }
    // A member hired into the squad's second place.
    void hired() { ASSERT_FALSE(game->hire(game->world.locations[0].recruits[0].unit)); }
    // That member left on guard, its wages owed.
    void guarded() {
        hired();
        ASSERT_FALSE(game->leave_in_garrison(1, std::nullopt));
        game->world.locations[0].stationed.at(0).unit.unpaid = true;
    }
    // The tab open and laid out.
    void on(uint8_t tab) {
        view.switch_to(tab);
        frames({}, 1);
        ASSERT_EQ(view.tab, tab);
    }
    // The way from frame 0, aimed at the middle of r.
    void work(Way w, Rect r) {
        const Rect win = bld::LAYOUT.slot().window;
        // The strip between the panes: on no control.
        const ui::shell::Vec2 away{win.x + 300, win.y + 313};
        answer = frames(morvek_test::way_script(w, 0, mid(r), away), morvek_test::WAY_FRAMES);
    }
    std::string spells_known() const {
        std::string s;
        for (const auto* spell : game->spells_here()) s += game->knows_spell(uint32_t(spell->id)) ? "+" : "-";
        return s;
    }
    std::string item_count() const {
        size_t n = 0;
        for (size_t i = 0; i < game->pack.size(); ++i) n += game->pack.cell(i).has_value();
        return std::to_string(n);
    }

    ui::ScreenResult answer;
};

std::string n(const std::optional<size_t>& v) { return v ? std::to_string(*v) : "none"; }

struct Control {
    const char* name;
    // Opens the control's tab and answers where the hand aims.
    std::function<Rect(Hands&)> set_up;
    // What the control changes.
    std::function<std::string(Hands&)> state;
    // The state once it acted, read after the set-up.
    std::function<std::string(Hands&)> acted;
    // Its Part makes it act on the press itself, not on the release.
    bool on_press = false;
};

TEST_F(Hands, EveryRowAndButtonActsAsItsPartSaysWhicheverWayTheHandClicks) {
    const morvek_test::Restored keep(ui::unit_drag::CONTROLS.slot());
    ui::unit_drag::CONTROLS.slot() = ui::unit_drag::Controls::Both;
    const auto selected = [](Hands& t) { return "row " + n(t.view.selected); };
    const auto sort = [](Hands& t) { return "sort " + std::to_string(t.view.sort); };
    const auto selling = [](Hands& t) { return std::string(t.view.selling ? "selling" : "buying"); };
    const auto gold_and_items = [](Hands& t) { return std::to_string(t.game->gold) + " gold, " + t.item_count(); };
    const auto closed = [](Hands& t) { return std::string(t.answer ? "closed" : "open"); };
    const auto picked = [](Hands& t) {
        return "picked " + std::to_string(t.view.picked.side) + ":" + std::to_string(t.view.picked.index);
    };
    const auto member_at = [](Hands& t) {
        const auto s = t.game->squad.at(1).slot;
        return std::to_string(int(s.row)) + ":" + std::to_string(s.col);
    };
    const auto member_card = [] {
        for (const auto& [i, r] : bld::LAYOUT.slot().squad)
            if (i == 1) return bld::card_square(r);
        ADD_FAILURE() << "no card of the member";
        return Rect{};
    };
    const std::vector<Control> controls = {
        {"a tab", [](Hands& t) { return t.tab(bld::TAB_BARRACKS); },
         [](Hands& t) { return "tab " + std::to_string(t.view.tab); },
         [](Hands&) { return "tab " + std::to_string(bld::TAB_BARRACKS); }},
        {"Exit",
         [](Hands& t) {
             t.frames({}, 1);
             return bld::LAYOUT.slot().exit;
         },
         closed, [](Hands&) { return std::string("closed"); }},
        {"the market's second row",
         [](Hands& t) {
             t.on(bld::TAB_MARKET);
             return bld::LAYOUT.slot().rows.at(1);
         },
         selected, [](Hands&) { return std::string("row 1"); }, true},
        {"the market's Buy",
         [](Hands& t) {
             t.on(bld::TAB_MARKET);
             return bld::LAYOUT.slot().trade;
         },
         gold_and_items,
         [](Hands& t) {
             // The first row is the cheapest item.
             int32_t least = INT32_MAX;
             const std::vector<uint32_t> stock = t.game->market_here().value_or(std::vector<uint32_t>{});
             for (uint32_t item : stock) least = std::min(least, int32_t(t.game->buy_price(item)));
             return std::to_string(t.game->gold - least) + " gold, " + std::to_string(std::stoul(t.item_count()) + 1);
         }},
        {"Inventory",
         [](Hands& t) {
             t.on(bld::TAB_MARKET);
             return t.labelled("Inventory");
         },
         selling, [](Hands&) { return std::string("selling"); }},
        {"Trading shop",
         [](Hands& t) {
             t.on(bld::TAB_MARKET);
             t.view.selling = true;
             return t.labelled("Trading shop");
         },
         selling, [](Hands&) { return std::string("buying"); }},
        {"the market's price title",
         [](Hands& t) {
             t.on(bld::TAB_MARKET);
             return t.labelled("Price");
         },
         sort, [](Hands&) { return std::string("sort 3"); }, true},
        {"the sanctuary's second row",
         [](Hands& t) {
             t.on(bld::TAB_SANCTUARY);
             return bld::LAYOUT.slot().rows.at(1);
         },
         selected, [](Hands&) { return std::string("row 1"); }, true},
        {"the sanctuary's Buy",
         [](Hands& t) {
             t.on(bld::TAB_SANCTUARY);
             return bld::LAYOUT.slot().buy;
         },
         [](Hands& t) { return std::to_string(t.game->gold) + " gold, " + t.spells_known(); },
         [](Hands& t) {
             const auto first = t.game->spells_here().at(0);
             return std::to_string(t.game->gold - first->cost_gold) + " gold, +-";
         }},
        {"the sanctuary's price title",
         [](Hands& t) {
             t.on(bld::TAB_SANCTUARY);
             return t.labelled("Price");
         },
         sort, [](Hands&) { return std::string("sort 3"); }, true},
        {"the hall's second row",
         [](Hands& t) {
             t.offer({3, 4});
             t.on(bld::TAB_MAIN);
             return bld::LAYOUT.slot().rows.at(1);
         },
         [](Hands& t) { return "entry " + n(t.view.hall_selected); }, [](Hands&) { return std::string("entry 1"); },
         true},
        {"Take quest",
         [](Hands& t) {
             t.offer({3, 4});
             t.view.hall_selected = 1;
             t.frames({}, 1);
             return bld::LAYOUT.slot().take_quest;
         },
         [](Hands& t) { return "window " + n(t.game->script->window); },
         [](Hands&) { return std::string("window 2"); }},
        {"Hire",
         [](Hands& t) {
             t.on(bld::TAB_BARRACKS);
             return bld::LAYOUT.slot().hire.at(0);
         },
         [](Hands& t) { return std::to_string(t.game->squad.size()) + " in the squad"; },
         [](Hands& t) { return std::to_string(t.game->squad.size() + 1) + " in the squad"; }},
        {"Heal",
         [](Hands& t) {
             t.hired();
             t.game->squad[1].hp = 1;
             t.on(bld::TAB_BARRACKS);
             return bld::LAYOUT.slot().heal.at(0).second;
         },
         [](Hands& t) { return std::to_string(t.game->squad[1].hp) + " hits"; },
         [](Hands& t) { return std::to_string(t.game->squad[1].max_hp(*t.game->content)) + " hits"; }},
        {"a member's card in the barracks",
         [&](Hands& t) {
             t.hired();
             t.on(bld::TAB_BARRACKS);
             return member_card();
         },
         [](Hands& t) {
             return "picked " + std::to_string(t.view.picked.side) + ":" + std::to_string(t.view.picked.index);
         },
         [](Hands&) { return std::string("picked 0:1"); }, true},
        {"an empty cell, a member picked",
         [&](Hands& t) {
             t.hired();
             t.on(bld::TAB_BARRACKS);
             t.view.picked = {0, 1};
             const auto g = bld::card_grid_size(bld::LAYOUT.slot().window, t.game->content->formation, 334, false);
             const auto to = town_screen_test::free_cell(g, t.game->squad);
             if (!to) ADD_FAILURE() << "no free cell";
             return to ? to->rect : Rect{};
         },
         member_at,
         [](Hands& t) {
             const auto g = bld::card_grid_size(bld::LAYOUT.slot().window, t.game->content->formation, 334, false);
             const auto to = town_screen_test::free_cell(g, t.game->squad);
             return to ? std::to_string(int(to->slot.row)) + ":" + std::to_string(to->slot.col) : std::string();
         },
         true},
        {"a guard's card",
         [](Hands& t) {
             t.guarded();
             t.on(bld::TAB_GARRISON);
             return bld::card_square(bld::LAYOUT.slot().guards.at(0).second);
         },
         picked, [](Hands&) { return std::string("picked 1:0"); }, true},
        {"the take-back question's No",
         [](Hands& t) {
             t.guarded();
             t.view.switch_to(bld::TAB_GARRISON);
             bld::garrison_act(*t.game, t.view, {1, 0}, {}, {1, 0, 0, 0}, t.notice);
             t.frames({}, 1);
             return bld::LAYOUT.slot().no;
         },
         [](Hands& t) { return std::string(t.view.take_back.row != 3 ? "asked" : "not asked"); },
         [](Hands&) { return std::string("not asked"); }},
        {"the tribute's OK",
         [](Hands& t) {
             t.game->location = 2;  // Millbrook, a village
             t.view.switch_to(bld::TAB_TRIBUTE);
             t.frames({}, 1);
             return bld::LAYOUT.slot().popup_ok;
         },
         closed, [](Hands&) { return std::string("closed"); }},
        {"the ships' Cancel",
         [](Hands& t) {
             // The church made a shipyard: its popup stands in for the window.
             t.game->world.locations[5].kind = rules::world::LocationKind::Shipyard;
             t.game->location = 5;
             t.frames({}, 1);
             return bld::LAYOUT.slot().popup_cancel;
         },
         closed, [](Hands&) { return std::string("closed"); }},
    };
    for (const Control& c : controls) {
        for (const Way w : morvek_test::WAYS) {
            SCOPED_TRACE(std::string(c.name) + ": " + morvek_test::name_of(w));
            fresh();
            const Rect at = c.set_up(*this);
            ASSERT_GT(at.w, 0);
            const std::string before = c.state(*this), done = c.acted(*this);
            ASSERT_NE(before, done);
            work(w, at);
            const bool acts = w == Way::Held || w == Way::OneFrame || (w == Way::InThenOut && c.on_press);
            EXPECT_EQ(c.state(*this), acts ? done : before);
        }
    }
}

// The row a quick click chose is the spell Buy buys: the click's press and
// release in one frame select the row as a held click does.
TEST_F(Hands, TheSanctuaryRowClickedIsTheSpellBoughtHeldOrQuick) {
    for (const Way w : {Way::Held, Way::OneFrame}) {
        SCOPED_TRACE(morvek_test::name_of(w));
        fresh();
        on(bld::TAB_SANCTUARY);
        const auto second = game->spells_here().at(1);
        work(w, bld::LAYOUT.slot().rows.at(1));
        work(Way::Held, bld::LAYOUT.slot().buy);
        EXPECT_EQ(spells_known(), "-+");
        EXPECT_EQ(game->gold, 500 - second->cost_gold);
    }
}

}  // namespace
}  // namespace town_hand

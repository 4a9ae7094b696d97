// The sizes of six dialogs on three screens, frozen as golden numbers; and a
// minimised window, on which nothing may divide by zero.
#include "ui/kit/controls/dialogs/layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "formats/qm/data/spells.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/cycle_types.hpp"
#include "game/rules/playthrough/event.hpp"
#include "game/rules/playthrough/game.hpp"
#include "core/i18n/lang.hpp"
#include "support/golden.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/core/i18n/kept_lang.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"

namespace ui::dialog {

// The fixtures the layout and drawing tests share.
std::vector<std::pair<std::string, Dialog>> sample_dialogs();

std::vector<std::pair<std::string, Dialog>> sample_dialogs() {
    std::vector<std::pair<std::string, Dialog>> out;
    rules::playthrough::DayReport r;
    r.gold = 1250;
    r.income = 140;
    r.wages = 1400;
    r.mana_total = 35;
    r.mana_wages = 4;
    r.unpaid = 3;
    out.emplace_back("report", Dialog::day_report(rules::content::Content::builtin(), r));

    rules::playthrough::BattleResult v;
    v.outcome = rules::playthrough::WonNothing{};
    v.foe = rules::playthrough::FoeArmy{"The Black Riders"};
    v.gold = 300;
    v.mana = 12;
    v.items = {1, 2, 3};
    out.emplace_back("victory with items", *Dialog::victory(v));

    out.emplace_back("defeat", Dialog::defeat_window(false));

    Dialog q = Dialog::create("A stranger at the gate");
    q.markup =
        "^A hooded stranger asks to join your army for a small fee. He says he knows the roads of the north "
        "and every ford of the river.\r\n\r\n^@Will you take him with you?";
    q.picture = Portrait{3};
    q.picture_caption = "The hooded stranger of the northern roads";
    q.question = true;
    q.event = 12;
    out.emplace_back("question", q);

    Dialog o = Dialog::create("The village of Millbrook");
    o.offer = true;
    o.question = true;
    o.offer_question = true;
    o.markup = "^The elders offer you their grain for the winter. Will you pay them?";
    o.resources = {{Resource::Gold, "Gold - 200"}};
    out.emplace_back("offer box", o);

    Dialog s = Dialog::create("The book grows");
    s.spells_learnt = {1, 2};
    out.emplace_back("spell only", s);
    return out;
}

namespace {

struct ScreenCase {
    const char* name;
    shell::Size size;
    float dp;
};
constexpr ScreenCase SCREENS[] = {{"desktop 1280x800", {1280, 800}, 0},
                                  {"portrait phone 1080x2340 DP 3", {1080, 2340}, 3},
                                  {"window 320x240", {320, 240}, 0}};

std::string num(float v) {
    std::ostringstream o;
    o.precision(6);
    o << v;
    return o.str();
}

std::string rect(shell::Rect r) { return num(r.x) + "," + num(r.y) + " " + num(r.w) + "x" + num(r.h); }

struct Display {
    explicit Display(float dp) {
        display::DP = dp;
        display::TEXT_SIZE = 1;
        display::LARGE_WINDOWS = false;
        display::SCALE = 0;
        display::WINDOW_K = 0;
    }
    ~Display() { display::DP = 0; }
};

// A game whose content has the built-in spells, for the spell cards.
rules::playthrough::Game game_with_spells() {
    rules::playthrough::Game g;
    g.content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return g;
}

TEST(DialogLayout, SixDialogsOnThreeScreens) {
    const morvek_test::KeptDisplay kept_display;
    // Widths are measured in the program's own faces, whichever tests ran before.
    morvek_test::load_fonts_quietly();
    i18n::set_lang(i18n::Lang::English);
    const rules::playthrough::Game game = game_with_spells();
    std::string out;
    for (const ScreenCase& c : SCREENS) {
        shell::HeadlessShell sh(c.size);
        shell::set_active(&sh);
        Display display(c.dp);
        const Screen sc = Screen::current();
        out += "== " + std::string(c.name) + ": base " + num(sc.base) + ", bar " + num(sc.bar) + ", text " +
               num(base_text_scale(sc)) + "\n";
        for (const auto& [name, d] : sample_dialogs()) {
            out += name + ": ";
            if (d.offer) {
                const OfferFrame o = offer_frame(d, sc);
                out += "s " + num(o.s) + ", t " + num(o.t) + ", rows " + std::to_string(o.rows.size()) + ", visible " +
                       std::to_string(o.visible) + ", text box " + num(o.text_box) + ", window " + rect(o.window) +
                       "\n";
                continue;
            }
            const EventFrame f = event_frame(d, sc, &game);
            const EventLayout& L = f.layout;
            out += "s0 " + num(f.s0) + ", s " + num(L.scale) + ", t " + num(L.text_scale) + ", width " + num(L.width) +
                   ", wrap " + num(L.wrap) + ", rows " + std::to_string(L.rows.size()) + ", visible " +
                   std::to_string(L.visible) + ", box " + num(L.box) + ", lower " + num(L.lower) + ", enlarge " +
                   num(L.enlarge) + ", design height " + num(L.design_height) + ", window " + rect(f.window) +
                   ", button " + num(f.button_w) + "x" + num(f.button_h) + (f.card > 0 ? ", card " + num(f.card) : "") +
                   "\n";
        }
        shell::set_active(nullptr);
    }
    morvek_test::expect_golden("ui/dialogs/event_layout.txt", out);
}

// The window is as wide as its widest body row at the widest window, so the
// drawn layout wraps no row that the widest one kept whole: a row is
// measured glyph by glyph, as it is drawn.
TEST(DialogLayout, TheWindowHoldsItsWidestRowWithoutWrappingItAgain) {
    const morvek_test::KeptDisplay kept_display;
    const morvek_test::KeptLang kept_lang;
    morvek_test::load_fonts_quietly();
    i18n::set_lang(i18n::Lang::English);
    const rules::playthrough::Game game = game_with_spells();
    shell::HeadlessShell sh({1280, 800});
    shell::set_active(&sh);
    Display display(0);
    const Screen sc = Screen::current();
    for (const auto& [name, d] : sample_dialogs()) {
        if (d.offer) continue;
        SCOPED_TRACE(name);
        const EventFrame f = event_frame(d, sc, &game);
        const EventLayout& L = f.layout;
        const float cap = std::max(std::min(634.0f, (float(sc.w) - 12) / L.scale), 1.0f);
        const EventLayout widest = event_layout(d, false, L.scale, L.text_scale, cap, sc);
        EXPECT_EQ(L.rows.size(), widest.rows.size());
    }
    shell::set_active(nullptr);
}

// The first spell card stands 10 pixels inside the window: a window too low
// for it grows by what is missing, one high enough keeps its height. A name
// of many lines makes the card taller than the window.
TEST(DialogLayout, ASpellOnlyWindowGrowsToHoldItsFirstCard) {
    const morvek_test::KeptDisplay kept_display;
    morvek_test::load_fonts_quietly();
    rules::playthrough::Game game;
    rules::content::Content content = rules::content::Content::builtin();
    ASSERT_FALSE(content.spells.empty());
    qm::data::SpellDef& first = content.spells.front();
    const uint32_t id = first.id;
    game.content = std::make_shared<const rules::content::Content>(content);
    first.name = "The long forgotten and most terrible ward of the seven drowned kings of the old western sea";
    rules::playthrough::Game long_named;
    long_named.content = std::make_shared<const rules::content::Content>(content);
    Dialog d = Dialog::create("The book grows");
    d.spells_learnt = {id};
    struct Case {
        shell::Size size;
        float dp;
        bool long_name;
        bool grows;
    };
    const Case cases[] = {{{1280, 800}, 0, false, false},
                          {{1080, 2340}, 3, false, true},
                          {{320, 240}, 0, false, false},
                          {{1080, 2340}, 3, true, true}};
    for (const Case& c : cases) {
        shell::HeadlessShell sh(c.size);
        shell::set_active(&sh);
        Display display(c.dp);
        const rules::playthrough::Game& g = c.long_name ? long_named : game;
        const Screen sc = Screen::current();
        const EventFrame plain = event_frame(d, sc);
        const EventFrame f = event_frame(d, sc, &g);
        const std::optional<shell::Vec2> card = spell_tip_size(&g, id, sc, f.layout.scale, f.margin);
        ASSERT_TRUE(card);
        const std::string what = std::to_string(c.size.w) + (c.long_name ? " long" : "");
        EXPECT_EQ(plain.card, 0) << what;
        EXPECT_EQ(f.card > 0, c.grows) << what;
        EXPECT_FLOAT_EQ(f.window.h, std::max(plain.window.h, card->y + 20)) << what;
        EXPECT_FLOAT_EQ(f.card, f.window.h - plain.window.h) << what;
        // A spell the content lacks has no card and grows nothing.
        Dialog unknown = d;
        unknown.spells_learnt = {999999};
        EXPECT_EQ(event_frame(unknown, sc, &g).window.h, plain.window.h) << what;
        shell::set_active(nullptr);
    }
}

TEST(DialogLayout, AMinimisedWindowGivesFiniteSizes) {
    shell::HeadlessShell sh({0, 0});
    shell::set_active(&sh);
    Display display(0);
    const Screen sc = Screen::current();
    EXPECT_TRUE(sc.degenerate());
    for (const auto& [name, d] : sample_dialogs()) {
        const EventFrame f = event_frame(d, sc);
        for (float v : {f.layout.scale, f.layout.text_scale, f.layout.width, f.layout.box, f.layout.design_height,
                        f.window.w, f.window.h})
            EXPECT_TRUE(std::isfinite(v)) << name;
        EXPECT_GT(f.layout.scale, 0) << name;
        EXPECT_LE(f.layout.visible, f.layout.rows.size()) << name;
        const OfferFrame o = offer_frame(d, sc);
        EXPECT_TRUE(std::isfinite(o.text_box) && std::isfinite(o.window.w)) << name;
    }
    shell::set_active(nullptr);
}

TEST(DialogLayout, RowsShowAllOrScrollAndSectionsStopGrowing) {
    const morvek_test::KeptDisplay kept_display;
    shell::HeadlessShell sh({1280, 800});
    shell::set_active(&sh);
    Display display(0);
    const Screen sc = Screen::current();
    // Neither markup nor lines: a text box of no rows.
    const EventLayout empty = event_layout(Dialog::create("Empty"), false, 1, 1, 634, sc);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.visible, 0u);
    EXPECT_FLOAT_EQ(empty.box, 92);
    // More than eight received items: the section keeps its height.
    Dialog many = Dialog::create("Loot");
    many.items_received = std::vector<uint32_t>(12, 5);
    EXPECT_FLOAT_EQ(event_layout(many, false, 1, 1, 634, sc).items_received, 55 + 32 + 18)
        << "icons, heading and names";
    // A long text on a short screen scrolls: fewer rows visible than made.
    Dialog tall = Dialog::create("Tall");
    for (int i = 0; i < 80; ++i) tall.lines.push_back("line " + std::to_string(i));
    const EventLayout L = event_layout(tall, false, 1, 1, 634, sc);
    EXPECT_EQ(L.rows.size(), 80u);
    EXPECT_LT(L.visible, 80u);
    EXPECT_GE(L.visible, 1u);
    EXPECT_FLOAT_EQ(L.box, 499);
    shell::set_active(nullptr);
}

TEST(DialogLayout, SnappingKeepsScalesFarFromAWholeNumber) {
    EXPECT_FLOAT_EQ(snap(1.05f), 1);
    EXPECT_FLOAT_EQ(snap(0.9f), 1);
    EXPECT_FLOAT_EQ(snap(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(snap(1.5f), 1.5f);
    EXPECT_FLOAT_EQ(snap(2.2f), 2);
}

}  // namespace
}  // namespace ui::dialog

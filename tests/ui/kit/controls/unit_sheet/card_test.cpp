// The unit card's layout pieces: scale snapping, the band's scale search
// against a bisection, the tall card's description fitting, the trait
// scroll memory per card key, the stat strip's texts, colours and shrink,
// and the worn cells drawn for four or six.
#include "ui/kit/controls/unit_sheet/card.hpp"

#include <gtest/gtest.h>

#include "game/rules/content/content.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using qm::data::Stat;
using rules::units::Stats;
using ui::unit_sheet::Sheet;

TEST(CardScale, SnappingKeepsNearWholeScales) {
    EXPECT_FLOAT_EQ(ui::unit_sheet::snap(1.05f), 1);
    EXPECT_FLOAT_EQ(ui::unit_sheet::snap(0.9f), 1);
    EXPECT_FLOAT_EQ(ui::unit_sheet::snap(1.3f), 1.3f);
    EXPECT_FLOAT_EQ(ui::unit_sheet::snap(0.7f), 0.7f) << "never snapped below 1";
    EXPECT_FLOAT_EQ(ui::unit_sheet::snap(2.1f), 2);
}

TEST(CardScale, TheBandTakesTheLargestFittingScaleAsABisectionFinds) {
    for (int limit = 0; limit <= 22; ++limit) {
        const float top = 1 + 0.05f * float(limit) - 0.01f;
        const auto accepts = [&](float c) { return c <= top; };
        int lo = -1, hi = 21;  // accepted up to lo, refused from hi
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (accepts(1 + 0.05f * float(mid)) ? lo : hi) = mid;
        }
        const float bisected = lo < 0 ? 1 : 1 + 0.05f * float(lo);
        EXPECT_FLOAT_EQ(ui::unit_sheet::band_scale(accepts), bisected) << limit;
    }
    EXPECT_FLOAT_EQ(ui::unit_sheet::band_scale([](float) { return false; }), 1);
    EXPECT_FLOAT_EQ(ui::unit_sheet::band_scale([](float c) { return c < 1.001f; }), 1) << "fits only at 1.00";
}

TEST(CardDescription, RowsDropFromTheEndWithAnEllipsis) {
    // The panel takes 100 units plus 14 a description row; it must start below a quarter.
    const auto units = [](size_t d) { return 100 + 14 * float(d); };
    struct Case {
        size_t rows;
        float h;
        size_t kept;
        bool ellipsis;
    };
    for (const Case c :
         {Case{3, 400, 3, false}, Case{10, 200, 3, true}, Case{5, 130, 0, false}, Case{0, 50, 0, false}}) {
        const auto f = ui::unit_sheet::fit_description(c.rows, units, 0, c.h, 1);
        EXPECT_EQ(f.kept, c.kept) << c.rows << " " << c.h;
        EXPECT_EQ(f.ellipsis, c.ellipsis) << c.rows << " " << c.h;
    }
}

TEST(TraitScroll, KeptPerCardAndPurgedAtTheThirtyThirdKey) {
    ui::unit_sheet::forget_scroll();
    const Stats st;
    const Sheet s{.label = "Archer", .stats = st, .base = st, .unit = 4};
    const std::string key = ui::unit_sheet::card_key({10, 20, 262, 571}, s, false);
    EXPECT_EQ(key, "10.000000:20.000000:4:Archer::-,-,-,-,-,-,");
    EXPECT_EQ(ui::unit_sheet::card_key({10, 20, 262, 571}, s, true), "band:" + key);
    Sheet worn = s;
    worn.worn[1] = 7;
    EXPECT_NE(ui::unit_sheet::card_key({10, 20, 262, 571}, worn, false), key) << "changed worn items";
    EXPECT_EQ(ui::unit_sheet::scroll_of(key), 0);
    ui::unit_sheet::store_scroll(key, 28);
    EXPECT_EQ(ui::unit_sheet::scroll_of(key), 28);
    for (int i = 0; i < 32; ++i) ui::unit_sheet::store_scroll("other" + std::to_string(i), 1);
    EXPECT_EQ(ui::unit_sheet::TRAIT_SCROLL.slot().size(), 33u);
    EXPECT_EQ(ui::unit_sheet::scroll_of(key), 28) << "33 keys are kept";
    ui::unit_sheet::store_scroll("one more", 5);
    EXPECT_EQ(ui::unit_sheet::TRAIT_SCROLL.slot().size(), 1u);
    EXPECT_EQ(ui::unit_sheet::scroll_of(key), 0);
    ui::unit_sheet::forget_scroll();
}

TEST(StatStrip, TextsAndColours) {
    Stats base;
    base[Stat::Hits] = 20;
    base[Stat::AttackBlow] = 5;
    base[Stat::DefenceBlow] = 3;
    base[Stat::DefenceShot] = 2;
    base[Stat::Manevres] = 1;
    base[Stat::Initiative] = 4;
    Stats st = base;
    auto t = ui::unit_sheet::strip_texts(st, base, 0, false, 0, 20, 0, 2);
    EXPECT_EQ(t.left, "A: 5");
    EXPECT_EQ(t.right, "D: 5/4");
    EXPECT_EQ(t.actions, "Mnvr: 1");
    EXPECT_EQ(t.initiative, "Ini: 4");
    EXPECT_EQ(t.hits, "Hits: 20") << "at full health";
    EXPECT_EQ(t.left_color, (ui::shell::Color{1, 1, 1, 1}));
    EXPECT_EQ(t.hits_color, (ui::shell::Color{235.0f / 255, 165.0f / 255, 75.0f / 255, 1}));
    t = ui::unit_sheet::strip_texts(st, base, 0, false, 0, 25, 0, 0);
    EXPECT_EQ(t.hits, "Hits: 20") << "above the maximum";
    t = ui::unit_sheet::strip_texts(st, base, 0, false, 0, -3, 0, 0);
    EXPECT_EQ(t.hits, "Hits: 0/20");
    EXPECT_EQ(t.hits_color, (ui::shell::Color{1, 103.0f / 255, 96.0f / 255, 1}));
    st[Stat::AttackBlow] = 7;
    st[Stat::DefenceShot] = 1;
    t = ui::unit_sheet::strip_texts(st, base, 0, false, 0, 20, 1, 0);
    EXPECT_EQ(t.left_color, (ui::shell::Color{75.0f / 255, 185.0f / 255, 1, 1}));
    EXPECT_EQ(t.right_color, (ui::shell::Color{1, 103.0f / 255, 96.0f / 255, 1})) << "the ranged defence in row two";
    // A mage in cell 3 with a melee attack shows it; in cell 0 its power.
    EXPECT_EQ(ui::unit_sheet::strip_texts(st, base, 9, true, 3, 20, 0, 0).left, "A: 7");
    EXPECT_EQ(ui::unit_sheet::strip_texts(st, base, 9, true, 0, 20, 0, 0).left, "Pwr: 9");
    Stats none;
    EXPECT_EQ(ui::unit_sheet::strip_texts(none, none, 0, false, 0, 0, 0, 0).right, "") << "no defence, no text";
}

TEST(StatStrip, TheShrinkStopsAtSeven) {
    std::vector<float> tried;
    const float end = ui::unit_sheet::strip_size(9, [&](float s) { return tried.push_back(s), false; });
    EXPECT_FLOAT_EQ(end, 7.5f);
    EXPECT_EQ(tried, (std::vector<float>{9, 8.5f, 8, 7.5f}));
    EXPECT_FLOAT_EQ(ui::unit_sheet::strip_size(9, [](float s) { return s <= 8; }), 8);
    EXPECT_FLOAT_EQ(ui::unit_sheet::strip_size(6, [](float) { return false; }), 7) << "never below 7";
}

TEST(WornCells, FourOrSixCellsReportHoverAndClicks) {
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    rules::content::Content c = rules::content::Content::builtin();
    const Stats st;
    Sheet s{.label = "Knight", .stats = st, .base = st, .unit = 1, .hp = 1};
    s.worn = {1, 2, 3, 4, 5, 6};
    ui::assets::Assets assets;
    const ui::shell::Rect rect{0, 0, 262, 571};
    // The sixth cell (right bottom) at x + w - 8f - 55f, y + 118f with f = 0.9375.
    const float f = 0.9375f, x6 = 262 - 8 * f - 55 * f + 5, y6 = 118 * f + 5;
    for (bool six : {false, true}) {
        c.experimental.six_cells = six;
        ui::unit_sheet::Hover hover;
        ui::unit_sheet::Clicked clicked;
        ui::shell::HeadlessShell shell;
        ui::shell::set_active(&shell);
        shell.set_script(ui::shell::FrameScript().click(1, 0, x6, y6));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < 3; ++i) {
                ui::frame_input::begin_frame();
                if (auto r = ui::unit_sheet::draw(assets, c, rect, s, false, hover)) clicked = r;
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        ui::shell::set_active(nullptr);
        EXPECT_EQ(hover.present, six) << six;
        EXPECT_EQ(clicked.has_value(), six) << six;
        if (clicked) {
            EXPECT_EQ(clicked->first, 5u);
        }
    }
    ui::chrome::K_OVERRIDE.slot().reset();
}

}  // namespace

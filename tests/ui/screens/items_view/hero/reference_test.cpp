// The army sheet with a unit's panel open and with a promotion clicked in
// it, the hero window on its chronicle and the phone diary, drawn by the
// real GL window off screen without an install and compared with stored
// pictures within the renderer's tolerance. After a deliberate change of
// the drawing, regenerate them with
//   scripts/army-hero-references.sh
#include <gtest/gtest.h>

#include <functional>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/no_window.hpp"
#include "support/reference_picture.hpp"
#include "support/skip.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/items_view/diary/diary.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/items_view/hero/hero.hpp"
#include "ui/screens/items_view/squad/squad.hpp"
#include "ui/screens/items_view/unit_panel/records.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace {

using rules::formation::Row;

// The last of the frames at `times` (seconds) against the stored picture,
// `script` the input of those frames; without one the pointer rests in the
// corner. *shot gets the picture drawn.
void compare(const char* name, uint32_t w, uint32_t h, float dp, const std::function<void()>& draw,
             const std::vector<double>& times = {0}, ui::shell::FrameScript script = {},
             ui::shell::Image* shot = nullptr) {
    const std::string path = std::string(MORVEK_TEST_DATA) + "/ui/army_hero/" + name + ".png";
    std::string why;
    auto window = morvek_test::open_reference_window(w, h, why);
    if (!window) MORVEK_NO_WINDOW(why);
    double now = 0;
    window->set_clock([&now] { return now; });
    const bool parked = script.empty();
    window->set_script(std::move(script));
    const morvek_test::KeptDisplay kept_display;
    ui::testing::fresh_input_slots();
    ui::display::DP = dp;
    ui::display::TEXT_SIZE = 1;
    ui::display::WINDOW_K = 0;
    ui::qm_font::MODE.slot() = ui::qm_font::FontMode::Original;
    ui::qm_font::FACE.slot() = ui::qm_font::Face::Regular;
    ui::qm_font::NATIVE_METRICS.slot() = false;
    ui::chrome::K_OVERRIDE.slot().reset();
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::unit_sheet::forget_scroll();
    ui::unit_sheet::SCENE_TRAIT_SCROLL.slot().reset();
    ui::spell_badges::forget();
    ui::items_view::forget_unit_records();
    ui::items_view::reset_pack_view();
    ui::items_view::clear_pack_filter();
    ui::items_view::CHRONICLE_MEMO.slot() = {};
    if (parked) ui::frame_input::POINTER.slot() = ui::mapped::Point{2, 2};
    for (size_t f = 0; f < times.size(); ++f) {
        if (f > 0) window->end_frame();
        now = times[f];
        window->begin_frame();
        ui::frame_input::begin_frame();
        draw();
        window->gpu().flush();
    }
    const ui::shell::Image screen = window->gpu().read_screen();
    if (shot) *shot = screen;
    ui::display::DP = 0;
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::frame_input::POINTER.slot().reset();
    ui::items_view::forget_unit_records();
    ui::testing::fresh_input_slots();
    ui::shell::set_active(nullptr);
    window.reset();
    bool wrote = false;
    EXPECT_TRUE(morvek_test::matches_reference(path, screen, &wrote)) << name;
    if (wrote) MORVEK_SKIP_OR_FAIL("wrote " << path);
}

std::shared_ptr<const rules::content::Content> content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

rules::playthrough::Game with_units() {
    rules::playthrough::Game g = rules::playthrough::Game::create(content(), 0);
    const auto& c = *content();
    const rules::formation::Slot cells[] = {{Row::Front, 1}, {Row::Front, 2}, {Row::Back, 3}};
    for (size_t i = 0; i < 3; ++i) {
        g.squad.push_back(rules::units::Unit::create(c, c.units[(i + 3) % c.units.size()].global_index, cells[i]));
        g.squad.back().heal_full(c);
    }
    g.squad[2].hp = 3;
    g.squad[3].battle_disabled = true;
    std::vector<std::optional<uint32_t>> pack;
    for (size_t i = 0; i < 7; ++i) pack.push_back(c.items[i % c.items.size()].global_index);
    g.pack = rules::items::Inventory(std::move(pack));
    g.chronicle.chapters.clear();
    g.chronicle.start("The bandit kingdom", 0);
    for (uint64_t i = 0; i < 14; ++i)
        g.chronicle.record(200 + i * 400, rules::chronicle::Noon{100 + int32_t(i), 20, 5});
    return g;
}

TEST(ArmyHeroReference, TheArmySheetWithAUnitsPanel) {
    rules::playthrough::Game g = with_units();
    const ui::assets::Assets assets;
    ui::items_view::ArmySelection sel{std::nullopt, 1};
    uint64_t scroll = 0;
    std::optional<std::string> notice;
    compare("army_panel", 1280, 800, 0, [&] { (void)ui::items_view::squad(g, assets, sel, scroll, notice); });
}

// A click on the first target starts its promotion of 1746 ms; shot at
// D - 100, where the flash is at its height (200 of 255): the other target
// has faded out, the chosen one is only added over the tree, lit by the
// flash, and the unit, not yet promoted, is lit by it too.
TEST(ArmyHeroReference, APromotionFadesTheOtherTargetsAndLightsTheChosenOne) {
    rules::playthrough::Game g = with_units();
    // The built-in units promote along one branch at most: give one two.
    auto promoting = std::make_shared<rules::content::Content>(*content());
    qm::data::UnitDef& def = promoting->units[5];
    def.upgrades = {};
    for (const size_t to : {6, 7}) {
        qm::data::Upgrade up;
        up.target = promoting->units[to].global_index;
        up.level = 2;
        up.slot = uint8_t(def.upgrades.size() + 1);
        def.upgrades.push_back(up);
    }
    g.content = promoting;
    const auto& c = *promoting;
    const std::optional<uint32_t> from = def.global_index;
    g.squad[1] = rules::units::Unit::create(c, *from, g.squad[1].slot);
    g.squad[1].level = 2;
    g.squad[1].heal_full(c);
    const auto tree = g.squad[1].upgrade_tree(c, false);
    ASSERT_GE(tree.size(), 2u);
    ASSERT_TRUE(tree[0].ready);
    const ui::assets::Assets assets;
    ui::items_view::ArmySelection sel{std::nullopt, 1};
    uint64_t scroll = 0;
    std::optional<std::string> notice;
    // A hand's click on the first target's centre, column 0 of the tree, at
    // 0 s (the clock stands while the button is held); half a second on the
    // pointer leaves for the corner, as the sheet's card shows a hovered
    // target. The shot is half a millisecond past D - 100, so that the
    // clock's whole milliseconds read 1646.
    const uint64_t up = ui::shell::FrameScript::click_end(0);
    ui::shell::FrameScript clicks;
    clicks.click(0, 0, 520, 139).mouse_move(up + 1, 2, 2);
    std::vector<double> times(up + 1, 0);
    times.insert(times.end(), {0.5, 1.6465});
    ui::items_view::Promotion seen;
    ui::shell::Image shot;
    compare(
        "army_promotion", 1280, 800, 0,
        [&] {
            (void)ui::items_view::squad(g, assets, sel, scroll, notice);
            seen = ui::items_view::PROMOTION.slot();
        },
        times, std::move(clicks), &shot);
    if (shot.rgba.empty()) return;
    EXPECT_EQ(seen.to, tree[0].target) << "the click started the first target's promotion";
    EXPECT_EQ(seen.duration, 1746u);
    EXPECT_EQ(seen.state, 0) << "not promoted before D - 100";
    EXPECT_EQ(g.squad[1].def, *from);
    // The flash adds 200 to the green of the unit's own portrait (93 pixels
    // square at (583, 242)), less its edges.
    size_t dim = 0;
    for (uint32_t y = 246; y < 332; ++y)
        for (uint32_t x = 587; x < 672; ++x) dim += shot.rgba[(size_t(y) * shot.w + x) * 4 + 1] < 200;
    EXPECT_EQ(dim, 0u) << "pixels of the unit's portrait without the flash";
}

TEST(ArmyHeroReference, TheHeroWindowOnItsChronicle) {
    rules::playthrough::Game g = with_units();
    const ui::assets::Assets assets;
    ui::items_view::HeroWindowState st;
    st.tab = ui::items_view::CHRONICLE;
    st.selected = st.list_scroll = ui::items_view::LAST;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    compare("hero_chronicle", 1280, 800, 0, [&] { (void)ui::items_view::hero_window(g, assets, st, notice, dialogs); });
    EXPECT_EQ(st.selected, 13u) << "the chronicle's last row";
    EXPECT_GT(st.list_scroll, 0u) << "it opens at its end";
}

// The list reader in the list's and the entry's place: every message of
// the tab, one after another.
TEST(ArmyHeroReference, TheHeroWindowsListReader) {
    rules::playthrough::Game g = with_units();
    g.journal.record(rules::journal::EntryKind::Message, 0, 10, "The ferry is back",
                     "The ferryman of the Grey Ford crosses again; the toll is two coins a head.");
    g.journal.record(rules::journal::EntryKind::Message, 0, 20, "Wolves in the hills",
                     "Shepherds of the northern hills lost three flocks this week.");
    g.journal.record(rules::journal::EntryKind::Message, 0, 30, "A letter from the mill",
                     "The miller asks for an escort to the market town before the first snow.");
    const ui::assets::Assets assets;
    ui::items_view::HeroWindowState st;
    st.tab = 3;
    st.list_reader = true;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    compare("hero_list_reader", 1280, 800, 0,
            [&] { (void)ui::items_view::hero_window(g, assets, st, notice, dialogs); });
}

TEST(ArmyHeroReference, ThePhoneDiary) {
    rules::playthrough::Game g = with_units();
    const ui::assets::Assets assets;
    ui::items_view::HeroWindowState st;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    const float before = ui::display::WINDOW_K;
    compare("phone_diary", 540, 960, 1.5f, [&] {
        ui::window_layout::scaled(1, [&] { (void)ui::items_view::hero_window(g, assets, st, notice, dialogs); });
        EXPECT_EQ(ui::display::WINDOW_K, 0) << "the window scale is put back";
    });
    EXPECT_EQ(ui::display::WINDOW_K, before);
}

}  // namespace

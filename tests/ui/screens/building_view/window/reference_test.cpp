// The town window drawn by the real GL window off screen without an install
// (its drawn fallbacks) and compared with stored pictures within a small
// per-channel tolerance: the barracks, the wide market, the garrison on an
// upright phone and the composed store tab. After a deliberate change of the
// drawing, regenerate them with
//   scripts/town-references.sh
#include <gtest/gtest.h>

#include "support/skip.hpp"

#include <functional>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/no_window.hpp"
#include "support/reference_picture.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/screens/building_view/store_tab.hpp"
#include "ui/screens/building_view/tabs.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace {

namespace bld = ui::building_view;

void compare_window(const char* name, uint32_t w, uint32_t h, float dp, const std::function<void()>& draw) {
    const std::string path = std::string(MORVEK_TEST_DATA) + "/ui/town/" + name + ".png";
    std::string why;
    auto window = morvek_test::open_reference_window(w, h, why);
    if (!window) MORVEK_NO_WINDOW(why);
    window->set_clock([] { return 0.0; });
    const morvek_test::KeptDisplay kept_display;
    ui::testing::fresh_input_slots();
    ui::display::DP = dp;
    ui::display::TEXT_SIZE = 1;
    ui::qm_font::MODE.slot() = ui::qm_font::FontMode::Original;
    ui::qm_font::FACE.slot() = ui::qm_font::Face::Regular;
    ui::qm_font::NATIVE_METRICS.slot() = false;
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    ui::chrome::NOISE.slot().reset();
    ui::spell_badges::forget();
    window->begin_frame();
    ui::frame_input::begin_frame();
    window->gpu().clear({0.08f, 0.06f, 0.05f, 1});
    draw();
    window->gpu().flush();
    const ui::shell::Image screen = window->gpu().read_screen();
    ui::chrome::NOISE.slot().reset();
    ui::chrome::K_OVERRIDE.slot().reset();
    ui::display::DP = 0;
    ui::frame_input::POINTER.slot().reset();
    ui::spell_badges::forget();
    ui::testing::fresh_input_slots();
    bld::STORE_TABS.slot().clear();
    ui::shell::set_active(nullptr);
    window.reset();
    bool wrote = false;
    EXPECT_TRUE(morvek_test::matches_reference(path, screen, &wrote)) << name;
    if (wrote) MORVEK_SKIP_OR_FAIL("wrote " << path);
}

struct TownReference : ::testing::Test {
    void SetUp() override {
        game.emplace(ui::new_game::start_game_with_rules(
            std::make_shared<rules::content::Content>(rules::content::Content::builtin()), nullptr, nullptr, 0, "",
            {}));
        game->foe.reset();
        game->location = 0;
        game->gold = 500;
    }
    void draw(uint8_t tab) {
        if (view.tab != tab) view.switch_to(tab);
        ui::window_layout::scaled(bld::layout_kind(tab),
                                  [&] { (void)bld::frame(*game, assets, view, notice, dialogs); });
    }
    std::optional<rules::playthrough::Game> game;
    ui::assets::Assets assets;
    bld::BuildingView view;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
};

TEST_F(TownReference, TheBarracksWithAHiredRecruitAndAWoundedOne) {
    const uint32_t unit = game->world.locations[0].recruits[0].unit;
    ASSERT_FALSE(game->hire(unit));
    game->squad[1].hp = 3;
    notice = "Spearman joins your army.";
    compare_window("barracks", 1280, 800, 0, [&] { draw(bld::TAB_BARRACKS); });
}

TEST_F(TownReference, TheMarketOnAWideScreen) {
    compare_window("market_wide", 1280, 800, 0, [&] { draw(bld::TAB_MARKET); });
}

TEST_F(TownReference, TheGarrisonOnAnUprightPhone) {
    const uint32_t unit = game->world.locations[0].recruits[1].unit;
    ASSERT_FALSE(game->hire(unit));
    ASSERT_FALSE(game->leave_in_garrison(1, std::nullopt));
    game->world.locations[0].stationed[0].unit.unpaid = true;
    compare_window("garrison_phone", 720, 1280, 2, [&] { draw(bld::TAB_GARRISON); });
}

// The store picture composed from a synthetic tab and label, its three
// states drawn as the fallback tabs beside it.
TEST_F(TownReference, TheComposedStoreTabAndTheDrawnTabs) {
    qm::gfx::Image base;
    base.width = 260;
    base.height = 90;
    base.rgba.assign(size_t(base.width) * base.height * 4, 0);
    for (uint32_t y = 0; y < base.height; ++y)
        for (uint32_t x = 0; x < base.width; ++x) {
            uint8_t* p = &base.rgba[(size_t(y) * base.width + x) * 4];
            const bool edge = x < 6 || y < 6 || x >= 254 || y >= 84;
            p[0] = edge ? 90 : 200, p[1] = edge ? 60 : 170, p[2] = edge ? 30 : 120, p[3] = 255;
            if (x >= 70 && x < 190 && y >= 40 && y < 62) p[0] = 180, p[1] = 30, p[2] = 20;  // the old label
            if (x >= 70 && x < 190 && (y == 39 || y == 62)) p[0] = p[1] = p[2] = 10;        // its outline
        }
    bld::Coverage cov(size_t(base.width) * base.height, 0.0f);
    for (uint32_t y = 36; y < 62; ++y)
        for (uint32_t x = 96; x < 162; ++x)
            if ((x / 6 + y / 6) % 2 == 0) cov[size_t(y) * base.width + x] = 1.0f;
    const auto made = bld::compose_store_tab(base, cov);
    ASSERT_TRUE(made);
    compare_window("store_tabs", 640, 320, 0, [&] {
        auto* sh = ui::shell::active();
        const ui::shell::TextureId t =
            sh->gpu().create_texture(made->width, made->height, made->rgba, ui::shell::Filter::Nearest);
        ui::sharp::draw(t, 10, 10, {1, 1, 1, 1}, ui::sharp::DrawParams::sized(520, 180));
        (void)bld::tab_button("Store", bld::TAB_STORE, {10, 210, 190, 88}, false);
        (void)bld::tab_button("Tribute", bld::TAB_TRIBUTE, {220, 210, 190, 88}, true);
        (void)bld::tab_button("Ships", bld::TAB_SHIPS, {430, 210, 190, 88}, false);
    });
}

TEST_F(TownReference, TheVillagesTributePopup) {
    game->location = 2;  // Millbrook
    view.gold_given = 10;
    view.mana_given = 10;
    view.tribute_taken = true;
    compare_window("tribute", 1280, 800, 0, [&] { draw(bld::TAB_TRIBUTE); });
}

}  // namespace

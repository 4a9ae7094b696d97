// The new-game and custom battle screens against their reference pictures,
// drawn off screen at 1280 x 800 with the widgets' synthetic window art: the
// picker with a campaign, the house rules, the class choice and the custom
// battle set-up. scripts/new-game-references.sh rewrites them:
//   MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_screens --gtest_filter='NewGameReference.*'
#include <gtest/gtest.h>

#include "support/skip.hpp"

#include "core/i18n/lang.hpp"
#include "core/platform/env.hpp"
#include "support/env.hpp"
#include "support/reference_picture.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/screens/new_game/cards.hpp"
#include "ui/screens/custom_battle/setup_view.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/new_game/rows.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "support/core/i18n/kept_lang.hpp"
#include "ui/kit/controls/gallery/gallery.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"

namespace {

using namespace ui::new_game;

ui::ScenarioEntry entry_of(std::string name, uint32_t width, uint8_t kind, std::string next, std::string campaign,
                           std::string title, std::string about) {
    auto s = morvek_test::map::square_map(width, 24);
    s.header.scenario_kind = kind;
    s.texts = {std::move(title), std::move(about), std::move(campaign), std::move(next)};
    return ui::entry_of(name, "/maps/" + name + ".qmm", std::move(s), ui::LANG_EN);
}

std::vector<ui::ScenarioEntry> entries() {
    return {entry_of("north1", 40, 1, "north2", "The Northern March", "The Border Fort",
                     "Hold the fort until spring comes."),
            entry_of("north2", 48, 2, "north3", "", "Through the Pass", ""),
            entry_of("north3", 56, 2, "", "", "The Frozen Keep", ""),
            entry_of("isle", 32, 0, "", "", "Isle of Reeds", "A small island with two villages and a ruined tower."),
            entry_of("plains", 64, 0, "", "", "The Wide Plains", "Open land, many roads.")};
}

class NewGameReference : public ::testing::Test {
protected:
    // What SetUp and the shots set comes back after TearDown.
    morvek_test::KeptDisplay kept_display_;
    morvek_test::KeptLang kept_lang_;
    morvek_test::KeptInput kept_input_;
    void SetUp() override {
        window = morvek_test::open_reference_window(1280, 800, why);
        if (!window) {
            MORVEK_SKIP_OR_FAIL("no window: " << why);
        }
        // No virtual pointer an earlier test's frames turned on hovers a row.
        ui::frame_input::STATE.slot() = local::Cell<ui::frame_input::State>();
        ui::frame_input::POINTER.slot().reset();
        i18n::set_lang(i18n::Lang::English);
        ui::display::TEXT_SIZE = 1;
        ui::display::DP = 0;
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        // The backdrop's flames and fades move with the clock: a fixed clock keeps the pictures still.
        ui::clock::SHOT.store(true);
        ui::clock::STEP.store(1.0 / 60);
        ui::clock::FRAMES.store(0);
        // Textures made for an earlier window are gone with it.
        ui::chrome::NOISE.slot().reset();
        ui::chrome::FADE.slot().reset();
        PICTURE.slot() = {};
        PREVIEW_PICTURE.slot() = {};
        ui::gallery::use_synthetic_art();
    }
    void TearDown() override {
        if (!window) return;
        morvek_test::drop_memory_pictures();
        ui::chrome::K_OVERRIDE.slot().reset();
        ui::clock::SHOT.store(false);
        ui::shell::set_active(nullptr);
        window.reset();
    }
    void shoot(const std::function<void()>& draw, const std::string& name) {
        // Two frames: the first warms the window art.
        for (int i = 0; i < 2; ++i) {
            window->begin_frame();
            ui::frame_input::begin_frame();
            draw();
            window->gpu().flush();
            if (i == 1) {
                const ui::shell::Image screen = window->gpu().read_screen();
                EXPECT_TRUE(
                    morvek_test::matches_reference(std::string(MORVEK_TEST_DATA) + "/ui/new_game/" + name, screen));
            }
            window->end_frame();
        }
    }
    morvek_test::TempDir tmp;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", tmp.path().string()};
    std::unique_ptr<ui::shell::Shell> window;
    std::string why;
};

TEST_F(NewGameReference, ThePickerWithACampaign) {
    const auto e = entries();
    open_list();
    MARKS.slot() = Marks{};
    MARKS.slot()->lang = 0;
    MARKS.slot()->favourites = {"isle"};
    shoot([&] { (void)scenario_select_screen(e, true); }, "picker.png");
}

TEST_F(NewGameReference, TheHouseRules) {
    const auto e = entries();
    open_list();
    MARKS.slot() = Marks{};
    rules::content::ExperimentalRules r;
    r.set_fixes(true);
    r.free_units = true;
    EXPERIMENTAL.slot() = r;
    RULES_OPEN.slot() = true;
    shoot([&] { (void)scenario_select_screen(e, true); }, "house_rules.png");
    RULES_OPEN.slot() = false;
}

TEST_F(NewGameReference, TheClassChoice) {
    const auto e = entries();
    CLASS_READY.slot() = false;
    EXPERIMENTAL.slot().reset();
    std::optional<rules::playthrough::Game> game;
    shoot([&] { (void)class_select(game, morvek_test::map::builtin(), &e[3], nullptr, nullptr); }, "class_choice.png");
    CLASS_READY.slot() = false;
}

TEST_F(NewGameReference, TheCustomBattleSetUp) {
    const auto& c = *morvek_test::map::builtin();
    auto view = ui::custom_battle::SetupView::create(c);
    view.selected = 0;
    ui::settings::Settings settings;
    shoot([&] { (void)ui::custom_battle::frame(view, c, nullptr, settings); }, "custom_battle.png");
}

}  // namespace

// The unit card, its band, an item tooltip and effect badges with a popup,
// drawn by the real GL window off screen without an install (their drawn
// fallbacks) and compared with stored pictures within a small per-channel
// tolerance. After a deliberate change of the drawing, regenerate them with
//   scripts/widget-references.sh
#include <gtest/gtest.h>

#include "support/skip.hpp"

#include <functional>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/no_window.hpp"
#include "support/reference_picture.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/item_text/item_text.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace {

using qm::data::Stat;

void compare(const char* name, uint32_t w, uint32_t h, const std::function<void()>& draw) {
    const morvek_test::KeptDisplay display;
    const std::string path = std::string(MORVEK_TEST_DATA) + "/ui/widgets/" + name + ".png";
    std::string why;
    auto window = morvek_test::open_reference_window(w, h, why);
    if (!window) MORVEK_NO_WINDOW(why);
    window->set_clock([] { return 0.0; });
    ui::testing::fresh_input_slots();
    ui::display::DP = 0;
    ui::display::TEXT_SIZE = 1;
    ui::qm_font::MODE.slot() = ui::qm_font::FontMode::Original;
    ui::qm_font::FACE.slot() = ui::qm_font::Face::Regular;
    ui::qm_font::NATIVE_METRICS.slot() = false;
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    // Textures another test's window made mean nothing on this one.
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::textures::SIZES.slot() = {};
    ui::spell_badges::forget();
    window->begin_frame();
    ui::frame_input::begin_frame();
    window->gpu().clear({0.08f, 0.06f, 0.05f, 1});
    draw();
    window->gpu().flush();
    const ui::shell::Image screen = window->gpu().read_screen();
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::textures::SIZES.slot() = {};
    ui::chrome::K_OVERRIDE.slot().reset();
    ui::frame_input::POINTER.slot().reset();
    ui::spell_badges::forget();
    ui::testing::fresh_input_slots();
    ui::shell::set_active(nullptr);
    window.reset();
    bool wrote = false;
    EXPECT_TRUE(morvek_test::matches_reference(path, screen, &wrote)) << name;
    if (wrote) MORVEK_SKIP_OR_FAIL("wrote " << path);
}

const rules::content::Content& content() {
    static const rules::content::Content c = rules::content::Content::builtin();
    return c;
}

TEST(WidgetReference, AUnitCardAndItsBand) {
    const rules::content::Content& c = content();
    const uint32_t unit = c.units.at(4).global_index;
    rules::units::Stats base = rules::units::Stats::of_level(c, unit, 2);
    rules::units::Stats shown = base;
    shown[Stat::DefenceBlow] += 2;
    shown[Stat::Initiative] -= 1;
    ui::unit_sheet::Sheet s{.label = c.units.at(4).name,
                            .stats = shown,
                            .base = base,
                            .unit = unit,
                            .level = 2,
                            .xp = 40,
                            .xp_need = 120,
                            .hp = shown.max_hp() - 3,
                            .wage = 4,
                            .defence_bonus = 2};
    s.lines = {{"Until the next battle: Strong brew", {0.45f, 0.70f, 1.0f, 1.0f}}};
    s.worn[0] = c.items.at(0).global_index;
    const ui::assets::Assets assets;
    compare("unit_card", 720, 600, [&] {
        ui::unit_sheet::Hover hover;
        ui::unit_sheet::draw(assets, c, {10, 10, 262, 571}, s, true, hover);
        ui::unit_sheet::draw_band(assets, c, {290, 10, 420, 300}, s, false, hover);
        ui::unit_sheet::stat_strip_impl({290, 330, 94, 40}, shown, base, 0, false, 0, s.hp, 0, {2, false, 0});
    });
}

TEST(WidgetReference, AnItemTooltip) {
    auto shared = std::make_shared<const rules::content::Content>(content());
    const rules::playthrough::Game g = rules::playthrough::Game::create(shared, 0);
    const uint32_t item = shared->items.at(0).global_index;
    const ui::assets::Assets assets;
    compare("item_tooltip", 300, 200, [&] {
        const auto [w, h] = ui::item_text::tooltip_size(&g, item, 1);
        ui::item_text::draw(&g, assets, item, {10, 10, w, h}, 2, 1);
    });
}

TEST(WidgetReference, EffectBadgesWithAPopup) {
    const rules::content::Content& c = content();
    std::vector<std::optional<rules::units::SpellSlot>> slots;
    for (const auto& spell : c.spells) slots.push_back(rules::units::SpellSlot{uint32_t(spell.id), 600});
    compare("badges_popup", 560, 260, [&] {
        ui::frame_input::POINTER.slot() = ui::mapped::Point{22, 96};
        ui::chrome::surface_alpha({10, 10, 92, 120}, 4, 1);
        ui::spell_badges::draw({10, 10, 92, 120}, slots, 3, 30, c);
        ui::spell_badges::flush();
    });
}

}  // namespace

// The army sheet held still on the real GL window off screen, without an
// install: its still frames are drawn again from the kept picture of it,
// byte for byte, and the pointer moved over a unit after them lights it at
// once, as a sheet drawn afresh shows it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/no_window.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/items_view/squad/squad.hpp"
#include "ui/screens/items_view/unit_panel/records.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace {

using rules::formation::Row;
using rules::formation::Slot;

rules::playthrough::Game still_army() {
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::playthrough::Game g = rules::playthrough::Game::create(content, 0);
    for (const Slot s : {Slot{Row::Front, 1}, Slot{Row::Back, 3}}) {
        g.squad.push_back(rules::units::Unit::create(*content, content->units.back().global_index, s));
        g.squad.back().heal_full(*content);
    }
    std::vector<std::optional<uint32_t>> pack;
    for (size_t i = 0; i < 9; ++i) pack.push_back(content->items[i % content->items.size()].global_index);
    g.pack = rules::items::Inventory(std::move(pack));
    return g;
}

// The screen after each of `frames` frames of a fresh sheet on a window of
// its own, with the script's input; *cell gets where the unit in `slot` stands,
// *calls the draw calls of each frame.
std::vector<ui::shell::Image> still_shots(size_t frames, ui::shell::FrameScript script, Slot slot,
                                          std::optional<ui::shell::Vec2>* cell = nullptr,
                                          std::vector<uint64_t>* calls = nullptr) {
    std::vector<ui::shell::Image> out;
    std::string why;
    auto window = morvek_test::open_reference_window(1280, 800, why);
    if (!window) {
        morvek_test::no_window(__FILE__, __LINE__, why);
        return out;
    }
    window->set_clock([] { return 0.0; });
    window->set_script(std::move(script));
    const morvek_test::KeptDisplay kept_display;
    ui::testing::fresh_input_slots();
    ui::display::DP = 0;
    ui::display::TEXT_SIZE = 1;
    ui::qm_font::MODE.slot() = ui::qm_font::FontMode::Original;
    ui::qm_font::FACE.slot() = ui::qm_font::Face::Regular;
    ui::chrome::K_OVERRIDE.slot().reset();
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::textures::SIZES.slot() = {};
    ui::items_view::forget_unit_records();
    ui::items_view::reset_pack_view();
    rules::playthrough::Game g = still_army();
    const ui::assets::Assets assets;
    ui::items_view::ArmySelection sel;
    uint64_t scroll = 0;
    std::optional<std::string> notice;
    for (size_t f = 0; f < frames; ++f) {
        if (f > 0) window->end_frame();
        window->begin_frame();
        ui::frame_input::begin_frame();
        (void)ui::items_view::squad(g, assets, sel, scroll, notice);
        window->gpu().flush();
        if (calls) calls->push_back(window->gpu().batch_pos().draw_calls);
        out.push_back(window->gpu().read_screen());
    }
    if (cell)
        for (const auto& [s, r] : ui::items_view::SQUAD_LAYOUT.slot().cells)
            if (s == slot) *cell = ui::shell::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::textures::SIZES.slot() = {};
    ui::frame_input::POINTER.slot().reset();
    ui::items_view::forget_unit_records();
    ui::testing::fresh_input_slots();
    ui::shell::set_active(nullptr);
    return out;
}

TEST(StillSheet, StillFramesAreTheFirstFramesBytesAndAUnitPointedAtAfterThemLightsAtOnce) {
    const Slot unit{Row::Back, 3};
    std::optional<ui::shell::Vec2> at;
    const auto parked = still_shots(1, ui::shell::FrameScript().mouse_move(0, 2, 2), unit, &at);
    if (parked.empty()) return;
    ASSERT_TRUE(at) << "the unit's cell is laid out";
    // Still from frame 0 to 7, the pointer over the unit on frame 8.
    std::vector<uint64_t> calls;
    const auto run =
        still_shots(9, ui::shell::FrameScript().mouse_move(0, 2, 2).mouse_move(8, at->x, at->y), unit, nullptr, &calls);
    ASSERT_EQ(run.size(), 9u);
    for (size_t f = 1; f < 8; ++f) {
        EXPECT_TRUE(run[f].rgba == run[0].rgba) << "still frame " << f;
        // The first frame's textures are still being filled as it draws; the
        // window's surface is copied on the second frame it comes alike, and
        // the sheet's picture taken on the second frame running that draws
        // the same calls after that.
        if (f >= 5) {
            EXPECT_EQ(calls[f], 1u) << "still frame " << f << " is the picture alone";
        }
    }
    EXPECT_GT(calls[0], 1u) << "the first frame is drawn whole";
    EXPECT_FALSE(run[8].rgba == run[7].rgba) << "the unit pointed at lights";
    const auto fresh = still_shots(1, ui::shell::FrameScript().mouse_move(0, at->x, at->y), unit);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_TRUE(run[8].rgba == fresh[0].rgba) << "as the sheet drawn afresh with the pointer there";
}

}  // namespace

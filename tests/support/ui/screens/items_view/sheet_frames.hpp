// The army sheet on scripted frames of a fresh headless shell, as the App
// runs it: the item pull followed before the screen. The hero leads two
// soldiers of the demo's last unit, in the back row's third and fourth cells.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/controls/item_pull/item_pull.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/screens/items_view/squad/squad.hpp"
#include "ui/screens/items_view/unit_panel/records.hpp"

namespace items_view_screen_test {

using rules::formation::Row;
using rules::formation::Slot;
using ui::items_view::ArmySelection;
using ui::shell::FrameScript;
using ui::unit_drag::Controls;

struct Sheet : ::testing::Test {
    void SetUp() override {
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        ui::items_view::forget_unit_records();
        game.emplace(rules::playthrough::Game::create(
            std::make_shared<rules::content::Content>(rules::content::Content::builtin()), 0));
        const auto& c = *game->content;
        for (Slot s : {Slot{Row::Back, 2}, Slot{Row::Back, 3}}) {
            game->squad.push_back(rules::units::Unit::create(c, c.units.back().global_index, s));
            game->squad.back().heal_full(c);
        }
    }
    void TearDown() override {
        ui::chrome::K_OVERRIDE.slot().reset();
        ui::unit_drag::CONTROLS.slot() = Controls::Both;
        ui::items_view::forget_unit_records();
    }
    // The frames a click at frame 1 takes, and one after its release.
    static constexpr int CLICK_FRAMES = int(FrameScript::click_frames(1));
    // Runs n frames on a fresh headless shell; answers the first screen returned.
    ui::ScreenResult frames(FrameScript script, int n) {
        ui::ScreenResult first;
        ui::testing::Frames f;
        ui::display::DP = 0;
        f.shell.set_script(std::move(script));
        for (int i = 0; i < n; ++i) {
            f.next();
            ui::item_pull::follow();  // the App's frame step before the screens
            ui::ScreenResult r = ui::items_view::squad(*game, assets, sel, scroll, notice);
            if (r && !first) first = r;
        }
        return first;
    }
    ui::shell::Vec2 cell(Slot s) {
        frames({}, 1);
        for (const auto& [slot, r] : ui::items_view::SQUAD_LAYOUT.slot().cells)
            if (slot == s) return {r.x + r.w / 2, r.y + r.h / 2};
        ADD_FAILURE() << "no such cell";
        return {};
    }
    std::optional<rules::playthrough::Game> game;
    ui::assets::Assets assets;
    ArmySelection sel;
    uint64_t scroll = 0;
    std::optional<std::string> notice;
};

}  // namespace items_view_screen_test

// The town window on scripted frames of the headless shell, in the demo's
// castle Oakford as the hero walks in with 500 gold: the fixture, where a
// frame drew a text, and a hall that offers the map's events.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/screens/building_view/window/grid.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace town_screen_test {

namespace bld = ui::building_view;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;

struct Town : ::testing::Test {
    // The window's frames set the display values: they come back after each test.
    morvek_test::KeptDisplay kept_display;
    // And the input layer: a phone's frames leave its virtual pointer on.
    morvek_test::KeptInput kept_input;
    void SetUp() override {
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        game.emplace(ui::new_game::start_game_with_rules(
            std::make_shared<rules::content::Content>(rules::content::Content::builtin()), nullptr, nullptr, 0, "",
            {}));
        game->foe.reset();
        game->location = 0;  // Oakford, the player's castle
        game->gold = 500;
    }
    void TearDown() override {
        ui::chrome::K_OVERRIDE.slot().reset();
        // The App ends the bar's cover each frame; these frames run without it.
        ui::pan::COVER.slot() = false;
    }

    // Runs n frames; answers the first screen the window returned.
    ui::ScreenResult frames(FrameScript script, int n, const std::function<void(int)>& before = {},
                            const std::function<void(int, HeadlessShell&)>& after = {},
                            ui::shell::Size size = {1280, 800}) {
        ui::ScreenResult first;
        HeadlessShell shell(size);
        ui::shell::set_active(&shell);
        shell.set_script(std::move(script));
        auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                if (before) before(i);
                ui::frame_input::begin_frame();
                ui::widgets::track_held_key();
                // Laid out for its tab, as the App calls it.
                ui::ScreenResult r;
                ui::window_layout::scaled(bld::layout_kind(view.tab),
                                          [&] { r = bld::frame(*game, assets, view, notice, dialogs); });
                if (r && !first) first = r;
                if (after) after(i, shell);
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        ui::shell::set_active(nullptr);
        return first;
    }
    ui::shell::Rect tab(uint8_t kind) {
        frames({}, 1);
        for (const auto& [k, r] : bld::LAYOUT.slot().tabs)
            if (k == kind) return r;
        ADD_FAILURE() << "no tab " << int(kind);
        return {};
    }
    static ui::shell::Vec2 mid(ui::shell::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // A hand's click on the middle of r.
    static FrameScript click_at(uint64_t frame, ui::shell::Rect r) {
        const auto m = mid(r);
        return std::move(FrameScript().click(frame, 0, m.x, m.y));
    }
    // The frames a click at frame 1 takes, and one after its release.
    static constexpr int CLICK_FRAMES = int(FrameScript::click_frames(1));

    // The drawn texts that start with `t` in one frame, by the text probe.
    static std::vector<ui::text_probe::Drawn> drawn(const std::function<void()>& frame, const std::string& t) {
        morvek_test::TempDir tmp;
        ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
        ui::text_probe::begin_frame();
        frame();
        std::vector<ui::text_probe::Drawn> out;
        ui::text_probe::LOG.with_borrow([&](const auto& log) {
            for (const auto& d : log)
                if (d.text.starts_with(t)) out.push_back(d);
        });
        ui::text_probe::path::PATH().reset();
        return out;
    }
    // Where a frame last drew a text that starts with `t`, as a box.
    ui::shell::Rect labelled(const std::string& t) {
        const auto d = drawn([&] { frames({}, 1); }, t);
        if (d.empty()) {
            ADD_FAILURE() << t << " is not drawn";
            return {};
        }
        return {d.back().x, d.back().y - 0.8f * d.back().size, d.back().width, 0.8f * d.back().size};
    }

    // Oakford's hall offering the map's events, quests (kind 3) and rumours
    // (kind 4), a day into the game so no firing guard holds them back.
    void offer(const std::vector<uint8_t>& kinds) {
        std::vector<qm::qmm::Event> events;
        std::vector<uint16_t> here;
        game->world.event_infos.clear();
        for (size_t i = 0; i < kinds.size(); ++i) {
            qm::qmm::Event e;
            e.kind = kinds[i];
            e.title = std::string(kinds[i] == 3 ? "Quest " : "Rumour ") + std::to_string(i + 1);
            e.message = "To the north.";
            events.push_back(e);
            here.push_back(uint16_t(i + 1));
            game->world.event_infos.push_back({e.title, e.kind});
        }
        game->script = rules::events::EventEngine::from_parts(
            std::move(events), {{rules::events::AtBuilding{game->world.locations[0].id}, here}}, 0, 0);
        game->clock.minutes = 24 * 60;
    }

    std::optional<rules::playthrough::Game> game;
    ui::assets::Assets assets;
    bld::BuildingView view;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
};

// The first cell of a grid that none of the units stands on.
inline std::optional<bld::GridCell> free_cell(const bld::GridGeom& g, const std::vector<rules::units::Unit>& units) {
    for (const bld::GridCell& c : g.cells)
        if (std::none_of(units.begin(), units.end(), [&](const rules::units::Unit& u) { return u.slot == c.slot; }))
            return c;
    return std::nullopt;
}

}  // namespace town_screen_test

// The spell book on scripted frames of the headless shell: the demo's five
// spells copied to sixteen, all in the hero's book, and mana for them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/world_view/book_slots.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/screens/spellbook/book.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace spellbook_screen_test {

using ui::shell::FrameScript;
using ui::shell::HeadlessShell;

// The demo's five spells, copied to sixteen; spell 6 is instant, 4 and 5 aim at armies.
inline std::shared_ptr<const rules::content::Content> sixteen() {
    auto c = std::make_shared<rules::content::Content>(rules::content::Content::builtin());
    const std::vector<qm::data::SpellDef> demo = c->spells;
    for (int32_t id = 6; id <= 16; ++id) {
        qm::data::SpellDef s = demo[size_t(id - 1) % 3];
        s.id = id;
        s.name = "Spell " + std::to_string(id);
        if (id == 6) s.time_cast.reset();
        c->spells.push_back(s);
    }
    return c;
}

struct Book : ::testing::Test {
    // The frames turn the input layer's pointer and mappers: they come back after each test.
    morvek_test::KeptInput kept_input;
    void SetUp() override {
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::world_view::TARGETING.slot() = {};
        ui::world_view::SPELL_FX.slot().clear();
        game.emplace(ui::new_game::start_game_with_rules(sixteen(), nullptr, nullptr, 0, "", {}));
        game->spells.clear();
        for (uint8_t id = 1; id <= 16; ++id) game->spells.push_back(id);
        game->mana = 500;
        game->foe.reset();
    }
    void TearDown() override { ui::chrome::K_OVERRIDE.slot().reset(); }
    // The frames a hand's click or key from frame 1 takes, with one after.
    static constexpr int HAND_FRAMES = int(FrameScript::click_frames(1));
    // Runs n frames, up to the first the book answers (the App then leaves
    // it); answers that screen.
    ui::ScreenResult frames(FrameScript script, int n) {
        ui::ScreenResult first;
        // Script frames count from a shell's first frame: a fresh shell a run.
        HeadlessShell shell;
        ui::shell::set_active(&shell);
        shell.set_script(std::move(script));
        auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n && !first; ++i) {
                ui::frame_input::begin_frame();
                ui::ScreenResult r = ui::spellbook::frame(*game, nullptr, state, notice);
                if (r && !first) first = r;
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        ui::shell::set_active(nullptr);
        return first;
    }
    ui::shell::Rect card(size_t i) {
        frames({}, 1);
        return ui::spellbook::LAYOUT.slot().cards.at(i);
    }
    static ui::shell::Vec2 mid(ui::shell::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    std::optional<rules::playthrough::Game> game;
    ui::screen::SpellBook state;
    std::optional<std::string> notice;
};

}  // namespace spellbook_screen_test

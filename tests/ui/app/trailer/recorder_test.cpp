#include "ui/app/trailer/recorder.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "ui/kit/trailer/trailer.hpp"

namespace {

using ui::dialog::Dialog;

Dialog question(std::optional<uint16_t> event) {
    Dialog d = Dialog::create("A question");
    d.question = true;
    d.event = event;
    return d;
}

// The answers a shot gives the game's dialogs: `event 7 1` and `event 7 2`
// say no, `event 8 0` and no event line say yes, a plain message closes
// once its time has come. The configuration is set once a process: in a
// child.
TEST(TrailerAnswers, AShotAnswersDialogsAsItsEventLinesSay) {
    const int code = morvek_test::in_child([] {
        auto shot = ::trailer::parse("map M\nduration 1\nevent 7 1\nevent 8 0\nevent 9 2\n");
        if (!shot.ok()) return 90;
        ui::trailer::Config c;
        c.mode = ui::trailer::Mode::Render;
        c.source = shot.value();
        ui::trailer::CONFIG.set(std::optional<ui::trailer::Config>(c));
        Dialog later = Dialog::create("Later");
        later.not_before = 1e9;
        struct Case {
            Dialog dialog;
            uint8_t answer;
        };
        const Case cases[] = {
            {Dialog::create("A message"), 0}, {later, 4},          {question(std::nullopt), 1},
            {question(7), 2},                 {question(8), 1},    {question(9), 2},
            {question(10), 1},
        };
        int i = 0;
        for (const Case& k : cases) {
            ++i;
            if (ui::trailer::auto_close(k.dialog) != k.answer) return i;
        }
        return 0;
    });
    EXPECT_EQ(code, 0) << "case " << code << " (counted from 1) answered otherwise";
}

// With `battles map` a pending battle against each of the demo's armies is
// played out on the map: the game holds no pending battle after it, and
// what the screen and the queue hold agrees with the hero's fate.
TEST(TrailerAnswers, BattlesOnTheMapAreSettledWithoutTheirScreen) {
    const int code = morvek_test::in_child([] {
        auto shot = ::trailer::parse("map M\nduration 1\nbattles map\n");
        if (!shot.ok()) return 90;
        ui::trailer::Config c;
        c.mode = ui::trailer::Mode::Render;
        c.source = shot.value();
        ui::trailer::CONFIG.set(std::optional<ui::trailer::Config>(c));
        const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
        const size_t armies = rules::game::Game::create(content, 0).world.armies.size();
        if (armies == 0) return 91;
        for (size_t i = 0; i < armies; ++i) {
            rules::game::Game g = rules::game::Game::create(content, 0);
            g.foe = rules::game::ArmyFoe{i};
            std::optional<std::string> notice = "a notice";
            std::deque<Dialog> dialogs;
            const ui::ScreenResult r = ui::trailer::battle_on_map(g, notice, dialogs);
            if (!r) return 1;
            if (g.foe) return 2;
            const bool lost = !dialogs.empty() && dialogs.back().defeat;
            if (r->is<ui::screen::Victory>() != (g.won() && !lost)) return 3;
            if (!r->is<ui::screen::Victory>() && !r->is<ui::screen::WorldMap>()) return 4;
            // A won battle's victory dialog clears the notice.
            if (!lost && !dialogs.empty() && notice) return 5;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST(TrailerAnswers, WithoutATrailerNothingIsAnswered) {
    const int code = morvek_test::in_child([] {
        ui::trailer::CONFIG.set(std::optional<ui::trailer::Config>(ui::trailer::Config{}));  // Off
        if (ui::trailer::auto_close(Dialog::create("A message")) != 4) return 1;
        rules::game::Game g;
        std::optional<std::string> notice;
        std::deque<Dialog> dialogs;
        if (ui::trailer::battle_on_map(g, notice, dialogs)) return 2;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace

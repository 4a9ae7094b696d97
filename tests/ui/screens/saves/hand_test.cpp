// The save screens' rows and buttons worked as a hand works them, through
// each screen's own frames: held over frames, pressed and let go in one
// frame, pressed on it and let go away, pressed away and let go on it, and
// held with the right button. Each acts on the release of a press that
// began on it: the first two act alike, the rest not at all. What a way
// did is read from what the screen answers and the saves left on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/writer.hpp"
#include "support/env.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/restored.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"
#include "support/ui/kit/draw/chrome/desktop.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/saves/battle_exit.hpp"
#include "ui/screens/saves/exit.hpp"
#include "ui/screens/saves/question_box.hpp"
#include "ui/screens/saves/screens.hpp"
#include "ui/shell/frame_task.hpp"

namespace ui::saves::hand_rows {
namespace {

namespace fs = std::filesystem;
using morvek_test::Way;
using shell::FrameScript;
using shell::Vec2;

// On no control: a corner of the screen, outside every window.
constexpr Vec2 NOWHERE{5, 5};

enum class Shown { Load, Save, Exit, BattleExit, Question };

class SavesHand : public ::testing::Test {
protected:
    void SetUp() override {
        morvek_test::open_desktop(screen);
        text_probe::path::PATH() = tmp.path() / "probe.txt";
    }
    void TearDown() override {
        text_probe::path::PATH().reset();
        morvek_test::close_desktop(screen);
    }
    fs::path games() const { return *rules::save::games_dir(); }
    // Three manual saves, the newest first in the book: gold 300, 200, 100.
    void fresh(Shown s) {
        std::error_code ec;
        fs::remove_all(games(), ec);
        for (const int gold : {100, 200, 300}) {
            game.gold = gold;
            ASSERT_TRUE(rules::save::write(games(), "gold " + std::to_string(gold), false, game));
        }
        rules::save::warm_meta_cache();
        shown = s;
        load = LoadView::make(true);
        save = SaveView::make(true);
        pending.reset(), message.reset(), notice.reset();
        next.reset();
        ask = false;
        answers.clear();
    }
    // Frames of the screen shown, with a script counted from the next frame;
    // the probe keeps the last frame's texts.
    void frames(int n, const std::function<FrameScript(uint64_t)>& script = {}) {
        const uint64_t b = screen.shell.frames_begun();
        screen.shell.set_script(script ? script(b) : FrameScript());
        auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                frame_input::begin_frame();
                frame_input::SWALLOWED.slot() = false;
                text_probe::begin_frame();
                one_frame();
                co_await shell::next_frame();
            }
        };
        shell::drive(screen.shell, task(screen.shell));
    }
    void one_frame() {
        ScreenResult r;
        switch (shown) {
            case Shown::Load: r = load_screen(nullptr, {}, load, pending, message, nullptr); break;
            case Shown::Save: r = save_screen(game, {}, save, true, notice); break;
            case Shown::Exit: {
                const ExitResult e = exit_window(ask);
                if (e.choice || e.closed) answers.push_back(e.closed ? "closed" : exit_label(*e.choice));
                break;
            }
            case Shown::BattleExit: {
                const ExitResult e = battle_exit_dialog(ask, true, std::nullopt);
                if (e.choice || e.closed) answers.push_back(e.closed ? "closed" : exit_label(*e.choice));
                break;
            }
            case Shown::Question: {
                const uint8_t a = question_box("Question", "Go on?", 0);
                if (a != 2) answers.push_back(a == 1 ? "yes" : "no");
                break;
            }
        }
        if (r && !next) next = std::move(r);
    }
    // A hand's click held over frames, for what a control needs before the way.
    void click(Vec2 at) {
        frames(int(FrameScript::click_frames(0)), [&](uint64_t f) { return FrameScript().click(f, 0, at.x, at.y); });
    }
    static std::optional<Vec2> drawn(std::string_view text) {
        const auto p = morvek_test::drawn_at(text);
        return p ? std::optional<Vec2>(Vec2{p->x, p->y}) : std::nullopt;
    }
    // What the screens answered and what the saves folder holds.
    std::string state() const {
        std::string out = "selected " + std::to_string(load.selected) + " tab " + std::to_string(int(load.tab));
        if (pending) out += " load " + fs::path(*pending).filename().string();
        if (load.delete_ask) out += " delete? " + load.delete_ask->second;
        if (load.clear_ask) out += " clear?";
        if (message) out += " message";
        out += " name '" + save.name + "'";
        if (notice) out += " notice " + *notice;
        if (next) out += " next screen";
        if (ask) out += " asks";
        for (const auto& a : answers) out += " answered " + a;
        for (const rules::save::SaveKind kind : {rules::save::SaveKind::Manual, rules::save::SaveKind::Auto})
            for (const auto& s : rules::save::list_files(games(), kind))
                out += " | " + s.path.filename().string() + (rules::save::is_pinned(s.path) ? " pinned" : "");
        return out;
    }

    morvek_test::TempDir tmp{"saves-hand"};
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    morvek_test::Restored<rules::save::SaveKind> last_tab{LAST_TAB.slot()};
    morvek_test::ArtScreen screen;
    rules::playthrough::Game game = morvek_test::map::demo_game();
    Shown shown = Shown::Load;
    LoadView load = LoadView::make(true);
    SaveView save = SaveView::make(true);
    std::optional<std::string> pending, message, notice;
    ScreenResult next;
    bool ask = false;
    std::vector<std::string> answers;
};

// One control: the screen it is on, what it needs first (a click held over
// frames, a message), and where the hand aims, found in a drawn frame.
struct Control {
    const char* name;
    Shown on;
    std::function<void()> before;
    std::function<std::optional<Vec2>()> aim;
};

TEST_F(SavesHand, EveryRowAndButtonActsOnceOnTheReleaseOfAPressBegunOnIt) {
    // The load screen's book from the title, as its frames place it.
    const auto book = [] { return Book::place(false, false, true); };
    const auto on_text = [&](std::string t) { return [this, t] { return drawn(t); }; };
    // The selected row's pin and delete squares, p = 22 units wide, at the
    // row's right: the pin 2p + 10 from its end, the sign p + 4.
    const auto square = [&](float p_times, float plus) {
        return [&, p_times, plus]() -> std::optional<Vec2> {
            const Book b = book();
            const shell::Rect r = b.row_rect(0);
            const float p = 22 * b.text_size;
            return Vec2{r.x + r.w - (p_times * p + plus) * b.k + p * b.k / 2, r.y + r.h / 2};
        };
    };
    const auto pin = square(2, 10), del = square(1, 4);
    const std::vector<Control> table = {
        {"a row", Shown::Load, {}, on_text("gold 200")},
        {"the selected row again", Shown::Load, [&] { click(*drawn("gold 300")); }, on_text("gold 300")},
        {"the pin", Shown::Load, [&] { click(*drawn("gold 300")); }, pin},
        {"the delete sign", Shown::Load, [&] { click(*drawn("gold 300")); }, del},
        {"the delete question's Yes", Shown::Load,
         [&] {
             click(*drawn("gold 300"));
             click(*del());
         },
         on_text("Yes")},
        {"the Autosaves tab", Shown::Load, {}, on_text("Autosaves")},
        {"Clear all", Shown::Load, {}, on_text("Clear all")},
        {"Load", Shown::Load, {}, on_text("Load")},
        {"the load screen's Cancel", Shown::Load, {}, on_text("Cancel")},
        {"the failure box's OK", Shown::Load, [&] { message = "The save could not be read."; }, on_text("OK")},
        {"a save screen row", Shown::Save, {}, on_text("gold 200")},
        {"Save", Shown::Save, [&] { save.name = "Camp"; }, on_text("Save")},
        {"Quick save", Shown::Save, {}, on_text("Quick save")},
        {"the save screen's Cancel", Shown::Save, {}, on_text("Cancel")},
        {"Quit the game", Shown::Exit, {}, on_text(exit_label(ExitChoice::Quit))},
        {"Restart", Shown::Exit, {}, on_text(exit_label(ExitChoice::Restart))},
        {"the restart question's Yes", Shown::Exit,
         [&] {
             frames(1);
             click(*drawn(exit_label(ExitChoice::Restart)));
         },
         on_text("Yes")},
        {"the battle's Retreat", Shown::BattleExit, {}, on_text(exit_label(ExitChoice::Retreat))},
        {"the question's No", Shown::Question, {}, on_text("No")},
    };
    for (const Control& c : table) {
        std::optional<std::string> held;
        for (const Way w : morvek_test::WAYS) {
            SCOPED_TRACE(std::string(c.name) + ": " + morvek_test::name_of(w));
            fresh(c.on);
            frames(1);
            if (c.before) c.before();
            frames(1);
            const std::optional<Vec2> at = c.aim();
            ASSERT_TRUE(at) << "not drawn";
            const std::string before = state();
            frames(morvek_test::WAY_FRAMES, [&](uint64_t f) { return morvek_test::way_script(w, f, *at, NOWHERE); });
            const std::string after = state();
            if (w == Way::Held) {
                EXPECT_NE(after, before) << "a held click acts";
                held = after;
            }
            EXPECT_EQ(after, w == Way::Held || w == Way::OneFrame ? held.value_or("") : before);
        }
    }
}

// On an upright phone the new save's row is taller for a finger, upward: a
// tap there raises the keyboard on its release, held or quick; a press
// that slides off, one that slides on, or the right button raise nothing.
TEST_F(SavesHand, OnAPhoneATapOnTheNewSavesTallerRowRaisesTheKeyboard) {
    screen.shell.set_screen_size({540, 960});
    const morvek_test::Restored dp(display::DP);
    for (const Way w : morvek_test::WAYS) {
        SCOPED_TRACE(morvek_test::name_of(w));
        display::DP = 1.5f;
        fresh(Shown::Save);
        frames(1);
        const Book b = Book::place(true, true, false);
        ASSERT_NE(b.layout, 2) << "the phone's book";
        const shell::Rect row = b.row_rect(0);
        const float h = std::max(row.h, 48 * b.dp);
        ASSERT_GT(h, row.h + 2) << "taller than the row";
        const Vec2 above{row.x + row.w / 2, row.y - (h - row.h) / 2};
        frames(morvek_test::WAY_FRAMES, [&](uint64_t f) { return morvek_test::way_script(w, f, above, NOWHERE); });
        EXPECT_EQ(save.keyboard, w == Way::Held || w == Way::OneFrame);
        EXPECT_FALSE(next) << "the screen stays";
    }
}

}  // namespace
}  // namespace ui::saves::hand_rows

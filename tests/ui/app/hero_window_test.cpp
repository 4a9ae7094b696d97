// The hero window opened from the world map through App::frame takes the
// form of the screen it opens on: the desktop's wide screen gets the wide
// window with the hero's card and pack, a phone-shaped one the diary,
// whether the Journal key or the bar's Hero oval opens it.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "ui/app/fixture.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/screens/items_view/hero/hero.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::shell::FrameScript;
using ui::shell::HeadlessShell;
using ui::shell::Key;

constexpr std::string_view WIDE = "The hero's characteristics and inventory", DIARY = "Diary";

using morvek_test::drawn_at;

struct Probe {
    Probe() { ui::text_probe::path::PATH() = "probe.txt"; }
    ~Probe() {
        ui::text_probe::path::PATH().reset();
        ui::text_probe::LOG.with_borrow_mut([](std::vector<ui::text_probe::Drawn>& l) { l.clear(); });
    }
};

// n frames of the App on the shell, the probe's log holding the last one's texts.
void frames(ui::App& app, HeadlessShell& shell, int n) {
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            ui::text_probe::begin_frame();
            app.frame();
            co_await ui::shell::next_frame();
            shell.recording().clear_records();
        }
    };
    ui::shell::drive(shell, task(shell));
}

TEST(HeroWindowForm, TheDesktopsWideScreenGetsTheWideWindowAPhoneShapedOneTheDiary) {
    struct Case {
        const char* what;
        ui::shell::Size size;
        bool by_bar;
        std::string_view shown, not_shown;
    };
    const Case cases[] = {
        {"the Journal key on a 1280 x 800 window", {1280, 800}, false, WIDE, DIARY},
        {"the bar's Hero oval on a 1280 x 800 window", {1280, 800}, true, WIDE, DIARY},
        {"the Journal key on an upright 540 x 960 window", {540, 960}, false, DIARY, WIDE},
        {"the bar's Hero oval on an upright 540 x 960 window", {540, 960}, true, DIARY, WIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Probe probe;
        // As a fresh start of play, whose first reading of the settings makes
        // the density 1, whatever a test before left it at.
        ui::display::DP_READ = false;
        ui::App app = ui::test::app_with_demo();
        app.screen = ui::screen::WorldMap{};
        HeadlessShell shell(c.size);
        frames(app, shell, 3);
        const uint64_t f = shell.frame();
        FrameScript script;
        if (c.by_bar) {
            const auto hero = drawn_at("Hero");
            ASSERT_TRUE(hero) << "the bar's Hero oval is drawn";
            // Then off the oval, whose hint names the window too.
            script.click(f + 1, 0, hero->x, hero->y).mouse_move(FrameScript::click_end(f + 1) + 1, 2, 2);
        } else {
            script.key(f + 1, Key(ui::keymap::key_for(ui::keymap::Action::Journal)));
        }
        shell.set_script(std::move(script));
        frames(app, shell, int(FrameScript::click_end(1)) + 4);
        EXPECT_EQ(ui::display::DP, 1) << "the density of play";
        EXPECT_TRUE(app.screen.is<ui::screen::Hero>());
        EXPECT_TRUE(drawn_at(c.shown)) << "the window's title";
        EXPECT_FALSE(drawn_at(c.not_shown));
    }
}

// An item action the rules refuse says why inside the wide window, under
// the resources; shown, the text goes when the window closes.
TEST(HeroWindowNotice, ARefusedActionIsToldInTheWindowAndGoesWithIt) {
    const Probe probe;
    ui::App app = ui::test::app_with_demo();
    app.screen = ui::screen::WorldMap{};
    // A silver candlestick in the pack: a thing to sell, not to wear.
    ASSERT_EQ(app.game->content->item(15).type, qm::data::ArtefactType::Item);
    app.game->pack.add(15);
    HeadlessShell shell({1280, 800});
    frames(app, shell, 3);
    shell.set_script(FrameScript().key(shell.frame() + 1, Key(ui::keymap::key_for(ui::keymap::Action::Journal))));
    frames(app, shell, int(FrameScript::click_end(1)) + 4);
    ASSERT_TRUE(app.screen.is<ui::screen::Hero>()) << ui::screen_name(app.screen);
    ASSERT_EQ(app.game->pack.cell(0), std::optional<uint32_t>(15));
    // The pack's first cell: the pane's origin, its inset and half a cell
    // (the window is 836 units wide).
    const ui::shell::Rect win = ui::items_view::HERO_LAYOUT.slot().window;
    const float k = win.w / 836, s = 0.9272152f * k;
    const float x = win.x + 248 * k + 10 * s + 29 * s, y = win.y + 28 * k + 9 * s + 29 * s;
    // Shift and a click: the item straight onto the hero, which it cannot be.
    const uint64_t f = shell.frame();
    shell.set_script(FrameScript()
                         .mouse_move(f + 1, x, y)
                         .key_down(f + 1, Key::LeftShift)
                         .click(f + 2, 0, x, y)
                         .key_up(FrameScript::click_end(f + 2) + 1, Key::LeftShift));
    frames(app, shell, int(FrameScript::click_end(2)) + 3);
    ASSERT_EQ(app.notice, std::optional<std::string>("That cannot be worn."));
    const auto told = drawn_at(*app.notice);
    ASSERT_TRUE(told) << *app.notice << " is not drawn";
    EXPECT_TRUE(told->x > win.x && told->x < win.x + win.w && told->y > win.y && told->y < win.y + win.h)
        << "inside the window";
    const uint64_t g = shell.frame();
    // Through the key's release: a key left down would stay held for the next test.
    shell.set_script(FrameScript().key(g + 1, Key::Escape));
    frames(app, shell, int(FrameScript::click_frames(1)));
    EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
    EXPECT_FALSE(app.notice);
}

}  // namespace

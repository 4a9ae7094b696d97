// Every screen the hand reaches from the title, at a table of window sizes:
// each control the screen hit-tests lies inside the window and clear of the
// others (a control inside another, as a row's buttons, is the row's own),
// and each text it draws is inside the window. Once with the window opened
// at the size, once with it opened wide and resized on every screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/env.hpp"
#include "support/fresh_thread.hpp"
#include "support/restored.hpp"
#include "support/temp_dir.hpp"
#include "support/window_fit.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/base/touch_probe/touch_probe.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {
namespace window_fit {

using ui::shell::Key;
using ui::shell::Size;

struct Walk {
    explicit Walk(Size size) : shell(size) {}
    ui::App app = ui::test::quiet_app();
    ui::shell::HeadlessShell shell;
    ui::shell::FrameScript script;

    void frames(int n) {
        shell.set_script(script);
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::text_probe::begin_frame();
                ui::touch_probe::begin_frame();
                app.frame();
                co_await ui::shell::next_frame();
                shell.recording().clear_records();
            }
        };
        ui::shell::drive(shell, task(shell));
    }
    uint64_t now() const { return shell.frames_begun(); }
    std::optional<std::pair<float, float>> where(const std::string& text) const {
        return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            std::optional<std::pair<float, float>> at;
            for (const auto& d : log)
                if (!at && d.text == text) at = std::pair{d.x + d.width / 2, d.y - d.height / 2};
            return at;
        });
    }
    bool click(const std::string& text) {
        const auto at = where(text);
        if (!at) return false;
        script.mouse_move(now(), at->first, at->second).click(now() + 1, 0, at->first, at->second);
        frames(20);
        return true;
    }
    // A text that begins with `start` (the studio's labels lead with an icon).
    bool click_starting(const std::string& start) {
        const auto found = ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            std::optional<std::string> t;
            for (const auto& d : log)
                if (!t && d.text.find(start) != std::string::npos) t = d.text;
            return t;
        });
        return found && click(*found);
    }
    bool key(Key k) {
        script.key(now(), k);
        frames(20);
        return true;
    }

    // What lies outside the window or over another control, a line each.
    std::string faults() const {
        namespace fit = morvek_test::window_fit;
        const Size s = shell.screen_size();
        std::vector<fit::Control> controls;
        ui::touch_probe::LOG.with_borrow([&](const std::vector<ui::touch_probe::Touch>& log) {
            for (const auto& t : log)
                controls.push_back({{t.rect.x, t.rect.y, t.rect.w, t.rect.h}, t.id, ui::touch_probe::line(t)});
        });
        std::string out = fit::faults(controls, float(s.w), float(s.h));
        ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            for (const auto& d : log)
                if (!fit::inside({0, 0, float(s.w), float(s.h)}, {d.x, d.y - d.height, d.width, d.height}))
                    out += "text outside: " + d.text + " at " + std::to_string(d.x) + ", " + std::to_string(d.y) + "\n";
        });
        return out;
    }
    size_t controls() const {
        return ui::touch_probe::LOG.with_borrow([](const std::vector<ui::touch_probe::Touch>& l) { return l.size(); });
    }
};

// The hand's way through the screens; each step reached or the test says so.
struct Step {
    const char* screen;
    std::function<bool(Walk&)> act;
};
const std::vector<Step>& steps() {
    static const std::vector<Step> s = {
        {"title", [](Walk&) { return true; }},
        {"options", [](Walk& w) { return w.click("Options"); }},
        {"title again", [](Walk& w) { return w.key(Key::Escape); }},
        {"authors", [](Walk& w) { return w.click("Authors"); }},
        {"title again", [](Walk& w) { return w.key(Key::Escape); }},
        {"load", [](Walk& w) { return w.click("Load"); }},
        {"title again", [](Walk& w) { return w.key(Key::Escape); }},
        {"custom battle", [](Walk& w) { return w.click("Custom battle"); }},
        {"title again", [](Walk& w) { return w.key(Key::Escape); }},
        {"new game", [](Walk& w) { return w.click("New game"); }},
        {"class choice", [](Walk& w) { return w.click("Built-in demo: the bandit kingdom"); }},
        {"world map", [](Walk& w) { return w.click("Knight"); }},
        {"hero", [](Walk& w) { return w.key(Key::J); }},
        {"world map again", [](Walk& w) { return w.key(Key::Escape); }},
        {"army", [](Walk& w) { return w.key(Key::A); }},
        {"world map again", [](Walk& w) { return w.key(Key::Escape); }},
        {"spell book", [](Walk& w) { return w.key(Key::B); }},
        {"world map again", [](Walk& w) { return w.key(Key::Escape); }},
        {"game menu", [](Walk& w) { return w.key(Key::Escape); }},
        {"save", [](Walk& w) { return w.click("Save"); }},
    };
    return s;
}

// 800 x 1200 a desktop window made tall; 600 x 800 the narrowest before
// the title takes it for a phone's screen; 600 x 600 the least a desktop
// window may be made.
const std::vector<Size> SIZES = {{800, 1200}, {1280, 800}, {1024, 768}, {800, 600}, {600, 800}, {600, 600}};
const Size WIDE{1280, 800};

class WindowFit : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        ui::touch_probe::path::PATH() = tmp.path() / "touch.txt";
        ui::text_probe::path::PATH() = tmp.path() / "text.txt";
        (void)ui::display::DP_READ.exchange(false);
    }
    void TearDown() override { ui::display::DP_READ = true; }

    // Walks the screens; `resized` opens the window wide and resizes it on
    // each screen before looking.
    void walk(bool resized) {
        morvek_test::on_fresh_thread([&] { walk(steps(), resized); });
    }
    void walk(const std::vector<Step>& way, bool resized) {
        const Size size = GetParam();
        Walk w(resized ? WIDE : size);
        w.frames(10);
        for (const Step& step : way) {
            ASSERT_TRUE(step.act(w)) << step.screen << " not reached at " << size.w << "x" << size.h
                                     << "; the screen drew:\n"
                                     << ui::text_probe::LOG.with_borrow(
                                            [](const auto& log) { return ui::text_probe::file_text(log, 0, 0, 0); })
                                     << ui::touch_probe::LOG.with_borrow(
                                            [](const auto& log) { return ui::touch_probe::file_text(log, 0, 0, 0); });
            if (resized) {
                w.shell.set_screen_size(WIDE);
                w.frames(3);
                w.shell.set_screen_size(size);
                w.frames(3);
            }
            EXPECT_GT(w.controls(), 0u) << step.screen;
            EXPECT_EQ(w.faults(), "") << step.screen << " (" << std::string(ui::screen_name(w.app.screen)) << ") at "
                                      << size.w << "x" << size.h << (resized ? " after a resize" : "");
        }
    }

    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::Restored<float> dp{ui::display::DP};
    morvek_test::Restored<std::optional<std::filesystem::path>> touch{ui::touch_probe::path::PATH()};
    morvek_test::Restored<std::optional<std::filesystem::path>> text{ui::text_probe::path::PATH()};
};

// The studio, opened from the title's Editor link on its example: every text
// inside the window (the walk's check), and the right dock's tab titles and
// the palette's terrain names clear of every other text; a name too long for
// its row ends in "…". The studio remembers the package it opened: each run
// has a home of its own.
void studio(Size size, bool resized) {
    Walk w(resized ? WIDE : size);
    w.frames(10);
    ASSERT_TRUE(w.click("Editor")) << ui::screen_name(w.app.screen) << ":\n"
                                   << ui::text_probe::LOG.with_borrow(
                                          [](const auto& log) { return ui::text_probe::file_text(log, 0, 0, 0); });
    ASSERT_TRUE(w.click_starting("Open the example"))
        << ui::screen_name(w.app.screen) << ":\n"
        << ui::text_probe::LOG.with_borrow([](const auto& log) { return ui::text_probe::file_text(log, 0, 0, 0); });
    ASSERT_EQ(std::string(ui::screen_name(w.app.screen)), "studio");
    if (resized) {
        w.shell.set_screen_size(size);
        w.frames(3);
    }
    const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h) + (resized ? " after a resize" : "");
    EXPECT_EQ(w.faults(), "") << at;
    namespace fit = morvek_test::window_fit;
    const std::vector<std::string> tabs = {"Inspector", "Layers", "Minimap"};
    const std::vector<std::string> names = {"Shallow water and fords", "Impassable swamp", "Impassable snowdrifts"};
    ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        const auto box = [](const ui::text_probe::Drawn& d) {
            return fit::Box{d.x, d.y - d.height, d.width, d.height};
        };
        const auto checked = [&](const std::string& text) {
            for (const auto& t : tabs)
                if (text == t) return true;
            for (const auto& n : names)
                if (text == n || (text.ends_with("…") && n.starts_with(text.substr(0, text.size() - 3)))) return true;
            return false;
        };
        size_t tabs_seen = 0, names_seen = 0;
        bool cut = false;
        for (const auto& d : log) {
            if (!checked(d.text)) continue;
            const bool tab = std::find(tabs.begin(), tabs.end(), d.text) != tabs.end();
            (tab ? tabs_seen : names_seen) += 1;
            cut = cut || (d.text.ends_with("…") && names[0].starts_with(d.text.substr(0, d.text.size() - 3)));
            for (const auto& o : log)
                if (&o != &d && !o.text.empty() && fit::overlap(box(d), box(o)))
                    ADD_FAILURE() << d.text << " lies over " << o.text << " at " << at;
        }
        EXPECT_EQ(tabs_seen, tabs.size()) << at;
        // A short window scrolls the palette's later rows out of sight.
        EXPECT_GE(names_seen, 1u) << at;
        // The docks keep their share of a window made narrower: the first
        // terrain's long name no longer fits its row.
        EXPECT_EQ(cut, resized && size.w < WIDE.w) << at;
    });
}

TEST_P(WindowFit, EveryScreenKeepsItsControlsInsideAndApartAtStart) { walk(false); }
TEST_P(WindowFit, TheStudioKeepsItsTabsAndPaletteNamesInsideAndApartAtStart) {
    morvek_test::on_fresh_thread([&] { studio(GetParam(), false); });
}
TEST_P(WindowFit, TheStudioKeepsItsTabsAndPaletteNamesInsideAndApartAfterAResize) {
    morvek_test::on_fresh_thread([&] { studio(GetParam(), true); });
}
TEST_P(WindowFit, EveryScreenKeepsItsControlsInsideAndApartAfterAResize) { walk(true); }

INSTANTIATE_TEST_SUITE_P(Sizes, WindowFit, ::testing::ValuesIn(SIZES), [](const auto& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

}  // namespace window_fit
}  // namespace

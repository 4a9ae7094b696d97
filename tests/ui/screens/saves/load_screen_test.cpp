// The load screen's boxes and buttons from the player's side: the failure
// box answered by any answer key but not while a step runs, its OK in the
// game's own words, the offer's button left of OK with its label wrapped,
// the mod question's own buttons, the tab cue, and the phone's bottom row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/i18n/lang.hpp"
#include "support/ui/screens/mobile/openers.hpp"
#include "support/env.hpp"
#include "support/restored.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/draw/chrome/desktop.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/screens/mobile/open_folder.hpp"
#include "ui/screens/saves/screens.hpp"
#include "ui/shell/frame_task.hpp"

namespace {

namespace fs = std::filesystem;
using ui::shell::FrameScript;
using ui::shell::Key;

class LoadScreen : public ::testing::Test {
protected:
    void SetUp() override {
        morvek_test::open_desktop(screen);
        ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    }
    void TearDown() override {
        ui::text_probe::path::PATH().reset();
        morvek_test::mobile::set_folder_opener({});
        i18n::set_lang(i18n::Lang::English);
        ui::chrome::set_install("/nowhere");
        morvek_test::close_desktop(screen);
    }
    // Frames of the load screen from the title; the probe keeps the last one's
    // texts, `next` the first screen one answered, `answered` the offer's
    // first answer (the App takes it after the frame).
    void frames(int n, FrameScript script) {
        screen.shell.set_script(std::move(script));
        cues.clear();
        next.reset();
        answered.reset();
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                ui::text_probe::begin_frame();
                ui::audio::CUES.slot().clear();
                if (offer_of) offer = offer_of();
                ui::ScreenResult r =
                    ui::saves::load_screen(nullptr, {}, view, pending, message, offer_of ? &offer : nullptr);
                if (r && !next) next = std::move(r);
                if (offer.answer && !answered) answered = offer.answer;
                for (const auto& c : ui::audio::CUES.slot()) cues.push_back(c);
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
    }
    uint64_t at() { return screen.shell.frames_begun(); }
    // A hand's click from the run's second frame; the frames it takes with its
    // release and one after.
    FrameScript click(float x, float y) { return std::move(FrameScript().click(at() + 1, 0, x, y)); }
    static constexpr int CLICK_FRAMES = int(FrameScript::click_frames(1));
    // Every drawn text that is exactly `t`.
    static std::vector<ui::text_probe::Drawn> drawn(std::string_view t) {
        std::vector<ui::text_probe::Drawn> out;
        ui::text_probe::LOG.with_borrow([&](const auto& log) {
            for (const auto& d : log)
                if (d.text == t) out.push_back(d);
        });
        return out;
    }
    static std::vector<std::string> texts() {
        std::vector<std::string> out;
        ui::text_probe::LOG.with_borrow([&](const auto& log) {
            for (const auto& d : log) out.push_back(d.text);
        });
        return out;
    }

    // A tab click is remembered for the next load screen of the process.
    morvek_test::Restored<rules::save::SaveKind> last_tab{ui::saves::LAST_TAB.slot()};
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    morvek_test::ArtScreen screen;
    ui::saves::LoadView view = ui::saves::LoadView::make(true);
    std::optional<std::string> pending, message;
    std::function<ui::saves::LackingBox()> offer_of;
    ui::saves::LackingBox offer;
    std::optional<bool> answered;
    ui::ScreenResult next;
    std::vector<ui::audio::Cue> cues;
};

// The tab behind keeps its label inside it at every text size: the label
// centred on the tab's middle and no wider than the tab.
TEST_F(LoadScreen, TheAutosavesTabsLabelStaysInsideItsTab) {
    for (const float size : {1.0f, 1.25f, 1.5f}) {
        SCOPED_TRACE(size);
        ui::display::TEXT_SIZE = size;
        frames(2, {});
        const auto label = drawn("Autosaves");
        ASSERT_FALSE(label.empty());
        // The tab behind, without the install's art: its outline.
        float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
        screen.shell.recording().flush();
        for (const auto& q : screen.shell.recording().quads())
            if (q.color == ui::shell::Color{0.6f, 0.5f, 0.32f, 1}) {
                top = std::min(top, q.rect.y), bottom = std::max(bottom, q.rect.y + q.rect.h);
                left = std::min(left, q.rect.x), right = std::max(right, q.rect.x + q.rect.w);
            }
        ASSERT_LT(top, bottom) << "the tab's outline";
        const auto& l = label.back();
        EXPECT_NEAR(l.y - 0.36f * l.size, (top + bottom) / 2, 1.0f) << "centred on the tab";
        EXPECT_GE(l.x, left);
        EXPECT_LE(l.x + l.width, right);
        screen.shell.recording().clear_records();
    }
    ui::display::TEXT_SIZE = 1;
}

TEST_F(LoadScreen, TheFailureBoxClosesOnAnyAnswerKeyButNotWhileAStepRuns) {
    struct Case {
        Key key;
        bool busy;
        bool closes;
    };
    const Case cases[] = {{Key::N, false, true},     {Key::Y, false, true},     {Key::Escape, false, true},
                          {Key::Enter, false, true}, {Key::Enter, true, false}, {Key::N, true, false}};
    for (const Case& c : cases) {
        message = "Cannot load: the file is damaged.";
        offer_of = [&] {
            ui::saves::LackingBox b;
            b.shown = true;
            b.busy = c.busy;
            b.label = "Start with the mod";
            return b;
        };
        frames(3, FrameScript().key(at() + 1, c.key));
        EXPECT_EQ(!message.has_value(), c.closes) << int(c.key) << " busy " << c.busy;
        EXPECT_TRUE(!next) << "the screen stays";
    }
}

TEST_F(LoadScreen, InRussianTheFailureBoxsOkIsTheGamesOwnWord) {
    const fs::path install = tmp.path() / "install";
    fs::create_directories(install / "Graphics" / "Windows");
    std::ofstream(install / "Rus_Quelmarch.ini", std::ios::binary) << "[Buttons]\r\nOk=Ladno\r\n";
    ui::chrome::set_install(install);
    i18n::set_lang(i18n::Lang::Russian);
    message = "Cannot load.";
    frames(2, {});
    EXPECT_FALSE(drawn("Ladno").empty());
}

// The offer's button stands left of OK and its long label takes two lines.
TEST_F(LoadScreen, TheOffersButtonStandsLeftOfOkWithItsLabelWrapped) {
    message = "Cannot load: the save needs a mod.";
    offer_of = [] {
        ui::saves::LackingBox b;
        b.shown = true;
        b.allowed = true;
        b.label = "Download the mod from the hub and start the save with it";
        return b;
    };
    frames(2, {});
    // Each label is drawn with its shadow: the last is the text itself.
    const auto ok = drawn("OK");
    ASSERT_FALSE(ok.empty());
    const std::string label = "Download the mod from the hub and start the save with it";
    float right = 0;
    std::set<std::string> lines;
    for (const auto& d : ui::text_probe::LOG.with_borrow([](const auto& l) { return l; }))
        if (d.text.size() > 3 && label.find(d.text) != std::string::npos) {
            right = std::max(right, d.x + d.width);
            lines.insert(d.text);
        }
    EXPECT_GE(lines.size(), 2u) << "the label wraps";
    EXPECT_LT(right, ok.back().x) << "the offer is on the left";
    const auto d = drawn("Start with the mod");
    EXPECT_TRUE(d.empty());
}

// The mod question's own buttons: the left part of Yes answers yes.
TEST_F(LoadScreen, TheModQuestionsYesIsItsOwnWideButton) {
    message = "Cannot load.";
    offer_of = [] {
        ui::saves::LackingBox b;
        b.shown = true;
        b.question = "Download the mod «Northern marches» (12 MB)?";
        return b;
    };
    frames(2, {});
    const auto yes = drawn("Yes");
    ASSERT_FALSE(yes.empty());
    const float x = yes.back().x + yes.back().width / 2 - 50, y = yes.back().y - yes.back().size / 3;
    frames(CLICK_FRAMES, click(x, y));
    EXPECT_EQ(answered, std::optional<bool>(true));
}

TEST_F(LoadScreen, ATabClickPlaysTheTabsCue) {
    frames(1, {});
    const ui::saves::Book b = ui::saves::Book::place(false, false, true);
    const ui::shell::Rect tab = b.at_design(166.8529f, b.tab_line - 18, 154.6875f, 30);
    frames(CLICK_FRAMES, click(tab.x + tab.w / 2, tab.y + tab.h / 2));
    EXPECT_EQ(view.tab, rules::save::SaveKind::Auto);
    EXPECT_NE(std::find(cues.begin(), cues.end(), ui::audio::Cue{4, 0}), cues.end());
}

// On an upright phone the row shares the book's width: Cancel starts at
// 17 + 0.8 W + 3u and Clear all runs to 17 + 0.34 W.
TEST_F(LoadScreen, OnAnUprightPhoneTheBottomRowSharesTheBooksWidth) {
    screen.shell.set_screen_size({540, 960});
    ui::display::DP = 1.5f;
    ui::chrome::K_OVERRIDE.slot().reset();
    frames(1, {});
    const ui::saves::Book b = ui::saves::Book::place(false, false, true);
    ASSERT_EQ(b.layout, 1) << "the load screen's phone form";
    const float u = 6 * b.phone_unit(), W = 560 - 3 * u;
    const ui::shell::Rect cancel = b.at_design(17 + 0.8f * W + 3 * u + 4, b.button_y, 1, b.button_height);
    frames(CLICK_FRAMES, click(cancel.x, cancel.y + cancel.h / 2));
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->is<ui::screen::MainMenu>()) << "Cancel, near its left edge";
}

}  // namespace

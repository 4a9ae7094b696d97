// The title screen on the headless shell: what each click, key and pointer
// answers, and that a screen with no room draws nothing.
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/png_file.hpp"
#include "support/temp_dir.hpp"
#include "ui/screens/ads/promo.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "services/update/status.hpp"
#include "ui/screens/holiday_windows/greeting.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/controls/gallery/gallery.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frames.hpp"

namespace {

using ui::shell::FrameScript;
using ui::shell::FrameTask;
using ui::shell::HeadlessShell;
using ui::shell::Key;

// Mods known by name only: the name is the id and both titles.
std::vector<ui::new_game::InstalledMod> named_mods(const std::vector<std::string>& names) {
    std::vector<ui::new_game::InstalledMod> out;
    for (const std::string& n : names) out.push_back({n, n, n});
    return out;
}

// The choices of `frames` title frames on a shell playing the script.
std::vector<uint8_t> play(HeadlessShell& shell, FrameScript script, int frames, std::vector<std::string> mods = {},
                          bool missing = true) {
    shell.set_script(std::move(script));
    std::vector<uint8_t> out;
    auto task = [&](HeadlessShell&) -> FrameTask {
        for (int i = 0; i < frames; ++i) {
            ui::frame_input::begin_frame();
            out.push_back(ui::main_menu::frame(false, missing, named_mods(mods), std::nullopt, false));
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    return out;
}

// The title's frames turn the input layer (a phone's turn the virtual
// pointer on): each test gives it back as it found it.
struct TitleScreen : ::testing::Test {
    morvek_test::KeptInput kept_input;
};
struct TitlePromo : ::testing::Test {
    morvek_test::KeptInput kept_input;
};

// The frames a click at frame 0 takes, and one after its release.
constexpr int CLICK_FRAMES = int(FrameScript::click_frames(0));

// The first choice other than nothing, or nothing.
uint8_t first_choice(const std::vector<uint8_t>& choices) {
    for (uint8_t c : choices)
        if (c != ui::main_menu::NOTHING) return c;
    return ui::main_menu::NOTHING;
}

TEST_F(TitleScreen, EveryOvalLinkAndEscapeAnswersItsChoice) {
    // The fitted scale of 1280x800: min(1280 / 1024, 800 / 768) / 0.9375.
    const float k = (800.0f / 768) / 0.9375f;
    struct Case {
        const char* what;
        float x, y;
        uint8_t choice;
    };
    std::vector<Case> cases;
    for (uint8_t i = 0; i < 5; ++i) cases.push_back({"oval", 640, (232 + 92 * float(i)) * k, i});
    // Ovals 0 and 1 overlap from 268 k to 288 k: the lower index wins.
    cases.push_back({"overlap", 640, 280 * k, 0});
    const float links_y = 800 - 22 * k - 4 * k;
    cases.push_back({"Custom battle", 16 * k + 20, links_y, 5});
    cases.push_back({"Maps and mods", 180 * k, links_y, 6});
    cases.push_back({"Editor", 295 * k, links_y, 8});
    // The mod link opens the mod list; its "Get mods…" gives 7 (below).
    cases.push_back({"Mods", 1280 - 16 * k - 10, links_y, 9});
    cases.push_back({"nowhere", 100, 100, 9});
    for (const Case& c : cases) {
        HeadlessShell shell;
        const auto choices = play(shell, FrameScript().click(0, 0, c.x, c.y), CLICK_FRAMES);
        EXPECT_EQ(int(first_choice(choices)), int(c.choice)) << c.what << " at " << c.x << "," << c.y;
    }
    HeadlessShell shell;
    EXPECT_EQ(first_choice(play(shell, FrameScript().key(1, Key::Escape), 3)), ui::main_menu::QUIT);
}

// An oval answers a press and a release both on it; a press that leaves it
// before the release, one that comes onto it from elsewhere and a right
// click answer nothing. Each case runs on a fresh shell, whose frames count
// from 0 again: the release of the case before, in a frame of the same
// number, is no release of this one's.
TEST_F(TitleScreen, AnOvalAnswersOnlyAPressAndAReleaseOnIt) {
    const float k = (800.0f / 768) / 0.9375f;
    const float x = 640, y = 232 * k, away = 100;
    const uint64_t up = FrameScript::click_end(0);
    struct Case {
        const char* what;
        FrameScript script;
        uint8_t choice;
    };
    const Case cases[] = {
        {"held", FrameScript().click(0, 0, x, y), 0},
        {"left before the release",
         FrameScript().mouse_move(0, x, y).mouse_down(1, 0, x, y).mouse_move(3, away, away).mouse_up(up, 0, away, away),
         ui::main_menu::NOTHING},
        {"come from elsewhere",
         FrameScript().mouse_move(0, away, away).mouse_down(1, 0, away, away).mouse_move(3, x, y).mouse_up(up, 0, x, y),
         ui::main_menu::NOTHING},
        {"right click", FrameScript().click(0, 2, x, y), ui::main_menu::NOTHING},
    };
    for (const Case& c : cases) {
        HeadlessShell shell;
        EXPECT_EQ(int(first_choice(play(shell, c.script, CLICK_FRAMES))), int(c.choice)) << c.what;
    }
}

TEST_F(TitleScreen, BlockedInputHoversNothingAndAnswersNothing) {
    HeadlessShell shell;
    shell.set_script(FrameScript().click(0, 0, 640, 258).key(2, Key::Escape));
    std::vector<uint8_t> out;
    auto task = [&](HeadlessShell&) -> FrameTask {
        for (int i = 0; i < CLICK_FRAMES; ++i) {
            ui::frame_input::begin_frame();
            ui::widgets::BLOCKED.slot() = true;
            out.push_back(ui::main_menu::frame(false, true, {}, std::nullopt, false));
            ui::widgets::BLOCKED.slot() = false;
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    EXPECT_EQ(first_choice(out), ui::main_menu::NOTHING);
    EXPECT_FALSE(ui::main_menu::HOVERED.slot());
}

TEST_F(TitleScreen, AnUprightPhoneStacksTheOvalsAndTilesTheLinks) {
    const morvek_test::KeptDisplay kept_display;
    ui::display::DP = 1.5f;
    const float k = std::max((540.0f / 1024) / 0.9375f, 0.5f);
    {
        // Without an install the help above the menu takes its room first.
        HeadlessShell warm({540, 960});
        play(warm, FrameScript(), 1);
    }
    EXPECT_GT(ui::main_menu::BLOCK_RESERVE.slot(), 0);
    const auto m = ui::main_menu::portrait_menu(540, 960, k, 1.5f, 0, ui::main_menu::BLOCK_RESERVE.slot(), 1);
    struct Case {
        ui::shell::Rect r;
        uint8_t choice;
    };
    const Case cases[] = {{m.ovals[3], ui::main_menu::AUTHORS},
                          {m.ovals[4], ui::main_menu::QUIT},
                          {m.chips[0], ui::main_menu::CUSTOM_BATTLE},
                          {m.chips[4], ui::main_menu::NOTHING},
                          {m.chips[3], ui::main_menu::NOTHING}};
    for (const Case& c : cases) {
        HeadlessShell shell({540, 960});
        const float x = c.r.x + c.r.w / 2, y = c.r.y + c.r.h / 2;
        EXPECT_EQ(int(first_choice(play(shell, FrameScript().click(0, 0, x, y), CLICK_FRAMES))), int(c.choice))
            << x << "," << y;
    }
    ui::display::DP = 0;
}

TEST_F(TitleScreen, AnEscapeOnlyTheInputLayerMadeUpDoesNotQuit) {
    struct Case {
        const char* what;
        bool made_up, window_key;
        uint8_t choice;
    };
    const Case cases[] = {{"made up alone", true, false, ui::main_menu::NOTHING},
                          {"made up with the window's own press", true, true, ui::main_menu::QUIT},
                          {"the window's press alone", false, true, ui::main_menu::QUIT}};
    for (const Case& c : cases) {
        HeadlessShell shell;
        if (c.window_key) shell.set_script(FrameScript().key(1, Key::Escape));
        std::vector<uint8_t> out;
        auto task = [&](HeadlessShell&) -> FrameTask {
            for (int i = 0; i < 4; ++i) {
                ui::frame_input::begin_frame();
                // A mapper's Escape (a pad's or a gesture's) in this frame's synthetic keys.
                if (i == 1 && c.made_up)
                    ui::frame_input::STATE.with_borrow_mut([](ui::frame_input::State& s) {
                        s.mapped.keys.push_back({uint16_t(Key::Escape), true, true, false});
                    });
                out.push_back(ui::main_menu::frame(false, true, {}, std::nullopt, false));
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        EXPECT_EQ(int(first_choice(out)), int(c.choice)) << c.what;
    }
}

TEST_F(TitleScreen, ASidewaysPhoneWithTheInstallSetsItsChipsInAColumnOnlyWhileTheTitleDraws) {
    ui::display::DP = 1.5f;
    const float k = (800.0f / 768) / 0.9375f;
    const auto m = ui::main_menu::sideways_menu(1280, 800, k, 1.5f, 0, 0, 0);
    // Without the chips the corner links sit the landscape reserve higher.
    const float reserve = 13 * 1.5f - 11 * k, links_y = 800 - 22 * k - reserve - 4 * k;
    struct Case {
        const char* what;
        bool missing;
        float x, y;
        uint8_t choice;
    };
    const Case cases[] = {
        {"chip 0", false, m.chips[0].x + m.chips[0].w / 2, m.chips[0].y + m.chips[0].h / 2,
         ui::main_menu::CUSTOM_BATTLE},
        {"chip 2", false, m.chips[2].x + m.chips[2].w / 2, m.chips[2].y + m.chips[2].h / 2, ui::main_menu::STUDIO},
        {"no corner link beside the chips", false, 16 * k + 20, links_y, ui::main_menu::NOTHING},
        {"without the install the corner links", true, 16 * k + 20, links_y, ui::main_menu::CUSTOM_BATTLE},
        {"and no chips", true, m.chips[2].x + m.chips[2].w / 2, m.chips[2].y + m.chips[2].h / 2,
         ui::main_menu::NOTHING},
    };
    for (const Case& c : cases) {
        HeadlessShell shell;
        const auto choices = play(shell, FrameScript().click(0, 0, c.x, c.y), CLICK_FRAMES, {}, c.missing);
        EXPECT_EQ(int(first_choice(choices)), int(c.choice)) << c.what;
        EXPECT_FALSE(ui::main_menu::SIDE_TILES.slot()) << "cleared when the title's frame ends";
        EXPECT_FALSE(ui::main_menu::upright_menu().active) << "no phone layout outside the title";
    }
    ui::display::DP = 0;
}

// The installed-update line stands 48 k above a phone menu's foot line (under
// the chips upright, 4 k above the bottom sideways), else 44 k above the
// screen's bottom.
TEST_F(TitleScreen, TheInstalledUpdateLineStandsAboveThePhoneMenusFootLine) {
    const morvek_test::KeptDisplay kept_display;
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    update::Release r;
    r.version = {9, 0, 0};
    update::set(update::Staged{r});
    const float upright_k = std::max((540.0f / 1024) / 0.9375f, 0.5f), sideways_k = (800.0f / 768) / 0.9375f;
    const auto upright = ui::main_menu::portrait_menu(540, 960, upright_k, 1.5f, 0, 0, 1);
    struct Case {
        const char* what;
        ui::shell::Size screen;
        float dp, baseline;
    };
    const Case cases[] = {
        {"upright phone", {540, 960}, 1.5f, upright.foot_y - 48 * upright_k},
        {"sideways phone", {1280, 800}, 1.5f, 800 - 4 * sideways_k - 48 * sideways_k},
        {"desktop", {1280, 800}, 0, 800 - 44 * ((800.0f / 768) / 0.9375f)},
    };
    for (const Case& c : cases) {
        ui::display::DP = c.dp;
        HeadlessShell shell(c.screen);
        std::vector<float> ys;
        auto task = [&](HeadlessShell&) -> FrameTask {
            ui::frame_input::begin_frame();
            ui::text_probe::begin_frame();
            (void)ui::main_menu::frame(false, false, {}, std::nullopt, false);
            ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
                for (const auto& d : log)
                    if (d.text == "Morvek 9.0.0 is installed and starts next time") ys.push_back(d.y);
            });
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        ASSERT_FALSE(ys.empty()) << c.what;
        EXPECT_FLOAT_EQ(*std::min_element(ys.begin(), ys.end()), c.baseline) << c.what;
    }
    ui::display::DP = 0;
    update::set(update::Idle{});
    // Neither the probe's log nor the phones' input state stays for the next test.
    ui::text_probe::begin_frame();
    ui::text_probe::path::PATH().reset();
    ui::testing::fresh_input_slots();
}

TEST(ModLink, AClickOpensTheListAndAPickSwitchesOrOpensTheHub) {
    // Its frames turn the input layer: it comes back after.
    const morvek_test::KeptInput kept_input;
    HeadlessShell shell;
    const float k = (800.0f / 768) / 0.9375f;
    const float x = 1280 - 16 * k - 10, y = 800 - 22 * k - 4 * k;
    ui::widgets::close_popup();
    play(shell, FrameScript().click(0, 0, x, y), CLICK_FRAMES, {"Dark", "Light"});
    EXPECT_TRUE(ui::widgets::popup_open()) << "the mod link opens its list";
    ui::widgets::close_popup();

    const std::vector<ui::new_game::InstalledMod> mods = {{"dark", "Dark", ""}, {"light", "Light", "Свет"}};
    struct Case {
        std::optional<std::string> in_use;
        bool switching;
        int64_t pick;
        uint8_t result;
        std::optional<std::optional<std::string>> request;  // none: no request
    };
    const Case cases[] = {
        {std::nullopt, false, 3, ui::main_menu::HUB_MODS, std::nullopt},  // "Get mods…"
        {std::nullopt, false, 1, ui::main_menu::NOTHING, std::optional<std::string>("dark")},
        {std::string("light"), false, 0, ui::main_menu::NOTHING, std::optional<std::string>()},  // the base game
        {std::string("light"), false, 2, ui::main_menu::NOTHING, std::nullopt},                  // the selected one
        {std::nullopt, true, 1, ui::main_menu::NOTHING, std::nullopt},                           // during a switch
        {std::nullopt, true, 3, ui::main_menu::HUB_MODS, std::nullopt},
    };
    for (const Case& c : cases) {
        ui::new_game::MOD_REQUEST.slot().reset();
        ui::widgets::PICKED.with_borrow_mut([&](auto& p) {
            p = std::pair{ui::widgets::field_id(ui::main_menu::MOD_LIST), c.pick};
        });
        const auto choice = ui::new_game::mod_choice(mods, c.in_use, c.switching);
        EXPECT_EQ(ui::main_menu::mod_link_action({0, 0, 10, 10}, false, mods, choice, 1), c.result) << c.pick;
        const auto& req = ui::new_game::MOD_REQUEST.slot();
        EXPECT_EQ(req.has_value(), c.request.has_value()) << c.pick;
        if (req && c.request) {
            EXPECT_EQ(req->mod, *c.request) << c.pick;
        }
        EXPECT_FALSE(ui::widgets::PICKED.with_borrow([](const auto& p) { return p.has_value(); }))
            << "the pick is taken";
    }
}

TEST(ModChoice, LabelsTheBaseGameFirstAndTellsTheModInUse) {
    const std::vector<ui::new_game::InstalledMod> twins = {{"a", "Same", ""}, {"b", "Same", ""}, {"c", "", "Только"}};
    struct Case {
        std::optional<std::string> in_use;
        size_t current;
    };
    for (const Case& c :
         {Case{std::nullopt, 0}, Case{std::string("gone"), 0}, Case{std::string("b"), 2}, Case{std::string("B"), 0}}) {
        const auto choice = ui::new_game::mod_choice(twins, c.in_use, false);
        ASSERT_EQ(choice.options.size(), 4u);
        EXPECT_EQ(choice.options[0], "Mod: No mod");
        EXPECT_EQ(choice.options[1], choice.options[2]) << "two equal titles, told apart by index";
        EXPECT_EQ(choice.options[3], "Mod: Только") << "a blank title falls back to the other language";
        EXPECT_EQ(choice.current, c.current) << c.in_use.value_or("none");
    }
}

TEST_F(TitlePromo, TheDesktopPanelStandsAboveTheVersionWithItsPictureAlone) {
    morvek_test::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "a-promo");
    ASSERT_TRUE(morvek_test::write_png(tmp.path() / "a-promo" / "ad.png", 40, 20));
    // Both captions empty: the picture alone.
    morvek_test::write_file(tmp.path() / "a-promo" / "ad.ini", "image=ad.png\nurl=https://example.org\n");
    morvek_test::EnvVar dir{"MORVEK_ADS_DIR", tmp.path().string()};
    ui::ads::PROMO.slot().reset();
    HeadlessShell shell;
    play(shell, FrameScript(), 2);
    const float k = (800.0f / 768) / 0.9375f;
    const float w = 231 * k, bottom = (800 - 48 * k) - 12 * k - 6 * k;
    bool found = false;
    for (const auto& q : shell.recording().quads())
        found = found || (std::abs(q.rect.w - w) < 0.5f && std::abs(q.rect.x + q.rect.w - (1280 - 16 * k)) < 0.5f &&
                          std::abs(q.rect.y + q.rect.h - bottom) < 0.5f && std::abs(q.rect.h - w / 2) < 0.5f);
    EXPECT_TRUE(found) << "the picture, 231 k wide, right-aligned above the version";
    ui::ads::PROMO.slot().reset();
}

TEST_F(TitleScreen, WhileTheGreetingIsOpenNoOvalNorEscapeAnswers) {
    const float k = (800.0f / 768) / 0.9375f;
    ui::holiday_windows::GREETING.slot() = true;
    HeadlessShell shell;
    // Escape closes the greeting; the pointer rests on oval 0 all along.
    // The click's press comes while the greeting is open, its release after.
    shell.set_script(FrameScript().click(0, 0, 640, 232 * k).key(2, Key::Escape));
    std::vector<uint8_t> out;
    bool hovered_while_open = false;
    auto task = [&](HeadlessShell&) -> FrameTask {
        for (int i = 0; i < CLICK_FRAMES; ++i) {
            ui::frame_input::begin_frame();
            out.push_back(ui::main_menu::frame(false, true, {}, std::nullopt, false));
            if (ui::holiday_windows::GREETING.slot()) hovered_while_open |= ui::main_menu::HOVERED.slot().has_value();
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    EXPECT_FALSE(ui::holiday_windows::GREETING.slot()) << "Escape closed the greeting";
    ui::holiday_windows::GREETING.slot() = false;
    EXPECT_EQ(first_choice(out), ui::main_menu::NOTHING);
    EXPECT_FALSE(hovered_while_open);
}

TEST_F(TitlePromo, AnUprightPhoneLeavesThePromoOutWhereNoRoomIsLeft) {
    const morvek_test::KeptDisplay kept_display;
    morvek_test::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "a-promo");
    ASSERT_TRUE(morvek_test::write_png(tmp.path() / "a-promo" / "ad.png", 40, 20));
    morvek_test::write_file(tmp.path() / "a-promo" / "ad.ini",
                            "image=ad.png\nurl=https://example.org\ncaption_en=New\n");
    morvek_test::EnvVar dir{"MORVEK_ADS_DIR", tmp.path().string()};
    struct Case {
        ui::shell::Size screen;
        float dp;
        bool shown;
    };
    // 400 wide: the ovals reach into the band above the version, and right
    // of them 90 pixels are left, under the 60 dp a promo needs.
    for (const Case c : {Case{{720, 1560}, 1.75f, true}, Case{{400, 900}, 2, false}}) {
        ui::ads::PROMO.slot().reset();
        ui::display::DP = c.dp;
        HeadlessShell shell(c.screen);
        play(shell, FrameScript(), 2, {}, false);
        const auto p = ui::ads::promo();
        ASSERT_TRUE(p);
        bool drawn = false;
        for (const auto& q : shell.recording().quads()) drawn = drawn || q.texture == p->picture.id;
        EXPECT_EQ(drawn, c.shown) << c.screen.w << "x" << c.screen.h;
    }
    ui::display::DP = 0;
    ui::ads::PROMO.slot().reset();
}

TEST_F(TitleScreen, AZeroSizedWindowDrawsNothing) {
    HeadlessShell shell({0, 0});
    EXPECT_EQ(first_choice(play(shell, FrameScript().key(0, Key::Escape), 2)), ui::main_menu::NOTHING);
    EXPECT_TRUE(shell.recording().quads().empty());
    HeadlessShell normal;
    play(normal, FrameScript(), 1);
    EXPECT_FALSE(normal.recording().quads().empty()) << "the same frame draws on a real screen";
}

TEST_F(TitleScreen, AnArtPictureBeyondTheDriversTextureLimitGivesItsDrawnFallback) {
    // The synthetic castle is 256x192: the same frame on a driver taking only
    // 128 pixels a side clears to the castle's fallback brown in its place.
    ui::gallery::use_synthetic_art();
    for (uint32_t limit : {8192u, 128u}) {
        HeadlessShell shell;
        shell.recording().set_max_texture_size(limit);
        play(shell, FrameScript(), 1, {}, false);
        bool whole_screen_art = false;
        for (const auto& q : shell.recording().quads())
            whole_screen_art = whole_screen_art || (q.texture && q.rect.w >= 1280 && q.rect.h >= 800);
        bool brown = false;
        for (const auto& [target, c] : shell.recording().clears())
            brown = brown || (std::abs(c.r - 60 / 255.0f) < 1e-6f && std::abs(c.g - 30 / 255.0f) < 1e-6f);
        EXPECT_EQ(whole_screen_art, limit > 256) << limit;
        EXPECT_EQ(brown, limit < 256) << limit;
    }
    morvek_test::drop_memory_pictures();
}

}  // namespace

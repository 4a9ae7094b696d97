// The scenario picker, the tutorial offer's window and the house rules as
// scripted frames on the recording backend, with window art from memory:
// what a click, a second click, a chapter, a star, an order change and Next
// do, and the layouts' sizes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "core/i18n/lang.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "support/ui/kit/input/snapshot/scenes.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "ui/screens/new_game/cards.hpp"
#include "ui/screens/new_game/house_rules.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/new_game/rows.hpp"
#include "ui/screens/new_game/tutorial_text.hpp"
#include "ui/screens/new_game/win.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frames.hpp"

namespace {

using namespace ui::new_game;
using ui::shell::FrameScript;
using ui::shell::FrameTask;

qm::gfx::Image plain(uint32_t w, uint32_t h) {
    qm::gfx::Image img;
    img.width = w, img.height = h;
    img.rgba.assign(size_t(w) * h * 4, 128);
    return img;
}

ui::ScenarioEntry map(std::string name, uint32_t width, uint8_t kind = 0, std::string next = {},
                      std::string campaign = {}) {
    qm::qmm::Scenario s;
    s.header.width = width;
    s.header.height = 4;
    s.header.scenario_kind = kind;
    s.texts = {name + " title", "About " + name, campaign, next};
    return ui::entry_of(name, "/maps/" + name + ".qmm", std::move(s), ui::LANG_UNKNOWN);
}

void widgets_pick(std::string_view id, int64_t v) {
    ui::widgets::PICKED.with_borrow_mut([&](std::optional<std::pair<uint64_t, int64_t>>& p) {
        p = std::pair{ui::widgets::field_id(id), v};
    });
}

class Picker : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        screen.pics->put("Graphics/Windows/Win-marble.lit", plain(64, 64));
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::TEXT_SIZE = 1;
        ui::display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
        open_list();
        // The picker reads the marks once per visit; none on disk here.
        MARKS.slot() = Marks{};
        MARKS.slot()->lang = 0;
    }
    void TearDown() override {
        ui::chrome::K_OVERRIDE.slot().reset();
        // The touches and swipes given leave no input state behind.
        ui::testing::fresh_input_slots();
        screen.close();
    }

    // Runs the picker for n frames; each frame's answer in order.
    // Scripts count frames from this drive's first frame.
    std::vector<ui::ScreenResult> frames(int n, const std::function<FrameScript(uint64_t)>& script) {
        screen.shell.set_script(script(screen.shell.frames_begun()));
        std::vector<ui::ScreenResult> out;
        auto task = [&](ui::shell::HeadlessShell&) -> FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                out.push_back(scenario_select_screen(entries, true));
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
        return out;
    }
    // Hand clicks one after another from frame b + 1, each once the last is up.
    static constexpr uint64_t CLICK_SPAN = FrameScript::click_end(0) + 1;
    static FrameScript clicks(uint64_t b, std::initializer_list<std::pair<float, float>> at) {
        FrameScript s;
        uint64_t f = b + 1;
        for (const auto& [x, y] : at) {
            s.click(f, 0, x, y);
            f += CLICK_SPAN;
        }
        return s;
    }
    // The frames n such clicks take from b, with the frame after the last release.
    static constexpr int clicks_frames(int n) { return n * int(CLICK_SPAN) + 2; }
    // The frame of the first answer, if any.
    static std::optional<size_t> answered(const std::vector<ui::ScreenResult>& r) {
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i]) return i;
        return std::nullopt;
    }

    // The middle of visible row i, and the star's place of row i (one row
    // is 30 units, no chapters above it).
    std::pair<float, float> row(size_t i) const {
        const Win w = Win::place(true, true);
        return {w.rect.x + 4 + 100, w.rect.y + 31 + 4 + 30 * float(i) + 15};
    }
    std::pair<float, float> star(size_t i) const {
        const Win w = Win::place(true, true);
        return {w.rect.x + 4 + 278 - 4 - 22, w.rect.y + 31 + 4 + 30 * float(i) + 15};
    }

    morvek_test::TempDir tmp;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", tmp.path().string()};
    morvek_test::ArtScreen screen;
    std::vector<ui::ScenarioEntry> entries = {map("small", 10), map("mid", 20), map("big", 30)};
};

TEST_F(Picker, AClickSelectsAndASecondOpensTheClassChoice) {
    const auto [x, y] = row(1);
    const auto r = frames(clicks_frames(2), [&](uint64_t b) { return clicks(b, {{x, y}, {x, y}}); });
    const auto at = answered(r);
    ASSERT_TRUE(at);
    EXPECT_GT(*at, CLICK_SPAN) << "the first click only selects";
    EXPECT_EQ(PICKED.slot(), 1u);
    ASSERT_TRUE(r[*at]->is<ui::screen::ClassSelect>());
    EXPECT_EQ(r[*at]->get<ui::screen::ClassSelect>()->scenario, 1u) << "the row's entry";
}

TEST_F(Picker, AChapterIsPickedThenStartsItsCampaignAtTheFirstMap) {
    entries = {map("c1", 5, 1, "c2", "Saga"), map("c2", 6, 2), map("lone", 40)};
    const Win w = Win::place(true, true);
    const float cx = w.rect.x + 4 + 20 + 60, cy = w.rect.y + 31 + 4 + 30 + 18 + 9;  // the second chapter line
    const auto r = frames(clicks_frames(2), [&](uint64_t b) { return clicks(b, {{cx, cy}, {cx, cy}}); });
    const auto at = answered(r);
    ASSERT_TRUE(at);
    EXPECT_GT(*at, CLICK_SPAN) << "the first click only picks the chapter";
    EXPECT_EQ(PICKED_MAP.slot(), 1u);
    EXPECT_EQ(r[*at]->get<ui::screen::ClassSelect>()->scenario, 0u);
}

TEST_F(Picker, TheStarIsSavedWithTheFavourites) {
    const auto [x, y] = star(2);
    frames(clicks_frames(1), [&](uint64_t b) { return clicks(b, {{x, y}}); });
    EXPECT_EQ(MARKS.slot()->favourites, std::vector<std::string>{"big"});
    EXPECT_EQ(ui::language::Settings::load().favourite_scenarios, std::vector<std::string>{"big"});
    EXPECT_EQ(PICKED.slot(), 0u) << "a star does not select";
}

// Each place of the list worked each way a hand gives a click
// (support/ui/kit/hand_ways.hpp): it acts on the release of a press that
// began on it, a press alone or one that came from elsewhere does nothing.
TEST_F(Picker, EachPlaceOfTheListActsOnTheReleaseOfAPressOnIt) {
    const Win w = Win::place(true, true);
    // On the detail pane's picture: no control.
    const ui::shell::Vec2 away{w.rect.x + 400, w.rect.y + 100};
    const auto state = [] {
        const auto& fav = MARKS.slot()->favourites;
        return "row " + std::to_string(PICKED.slot()) + ", chapter " +
               (PICKED_MAP.slot() ? std::to_string(*PICKED_MAP.slot()) : std::string("none")) + ", " +
               std::to_string(fav.size()) + " favourite";
    };
    struct Case {
        const char* what;
        std::vector<ui::ScenarioEntry> entries;
        std::pair<float, float> at;
        // After each way, in the order of WAYS.
        std::array<const char*, 5> after;
    };
    const char* untouched = "row 0, chapter none, 0 favourite";
    const Case cases[] = {
        {"a row",
         entries,
         row(1),
         {"row 1, chapter none, 0 favourite", "row 1, chapter none, 0 favourite", untouched, untouched, untouched}},
        {"a star",
         entries,
         star(2),
         {"row 0, chapter none, 1 favourite", "row 0, chapter none, 1 favourite", untouched, untouched, untouched}},
        // The second chapter line of a listed campaign.
        {"a chapter",
         {map("c1", 5, 1, "c2", "Saga"), map("c2", 6, 2), map("lone", 40)},
         {w.rect.x + 4 + 20 + 60, w.rect.y + 31 + 4 + 30 + 18 + 9},
         {"row 0, chapter 1, 0 favourite", "row 0, chapter 1, 0 favourite", untouched, untouched, untouched}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(morvek_test::WAYS); ++i) {
            SCOPED_TRACE(std::string(c.what) + ": " + morvek_test::name_of(morvek_test::WAYS[i]));
            entries = c.entries;
            PICKED.slot() = 0;
            PICKED_MAP.slot().reset();
            MARKS.slot()->favourites.clear();
            frames(morvek_test::WAY_FRAMES + 1, [&](uint64_t b) {
                return morvek_test::way_script(morvek_test::WAYS[i], b + 1, {c.at.first, c.at.second}, away);
            });
            EXPECT_EQ(state(), c.after[i]);
        }
}

TEST_F(Picker, AnOrderChangeResetsSelectionAndScroll) {
    PICKED.slot() = 2;
    SCROLL.slot() = 40;
    widgets_pick("morvek:scenario-order", 2);
    frames(2, [](uint64_t) { return FrameScript(); });
    EXPECT_EQ(PICKED.slot(), 0u);
    EXPECT_EQ(SCROLL.slot(), 0.0f);
    EXPECT_EQ(MARKS.slot()->order, 2);
}

TEST_F(Picker, NextIsIdleOnAnEmptyListAndWhileAModIsPrepared) {
    const Win w = Win::place(true, true);
    const float nx = w.rect.x + 587 - 95 - 7 - 58, ny = w.rect.y + 443 + 14;
    MARKS.slot()->show = 7;  // favourites: none
    auto r = frames(clicks_frames(1), [&](uint64_t b) {
        return clicks(b, {{nx, ny}}).key(b + CLICK_SPAN + 1, ui::shell::Key::Enter);
    });
    EXPECT_FALSE(answered(r));
    MARKS.slot()->show = 0;
    screen.shell.set_script(FrameScript().key(screen.shell.frames_begun() + 1, ui::shell::Key::Enter));
    std::vector<ui::ScreenResult> out;
    auto task = [&](ui::shell::HeadlessShell&) -> FrameTask {
        for (int i = 0; i < 2; ++i) {
            ui::frame_input::begin_frame();
            out.push_back(scenario_select_screen(entries, true, {{"m", "M", "M"}}, std::nullopt, true));
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(screen.shell, task(screen.shell));
    EXPECT_FALSE(out[1]) << "a mod switch under way";
    r = frames(2, [](uint64_t b) { return FrameScript().key(b + 1, ui::shell::Key::Enter); });
    ASSERT_TRUE(r[1]);
    EXPECT_EQ(r[1]->get<ui::screen::ClassSelect>()->scenario, 0u);
}

TEST_F(Picker, EscapeAndCancelGoBackToTheTitle) {
    const auto r = frames(2, [](uint64_t b) { return FrameScript().key(b + 1, ui::shell::Key::Escape); });
    ASSERT_TRUE(r[1]);
    EXPECT_TRUE(r[1]->is<ui::screen::MainMenu>());
}

TEST_F(Picker, WithoutTheWindowArtThePlainListIsShown) {
    screen.pics->remove("Graphics/Windows/Win-marble.lit");
    ui::chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    ui::chrome::set_install("/memory");
    // The plain list's first item, the built-in demo, answers the class choice without a map.
    const auto r = frames(clicks_frames(1), [](uint64_t b) { return clicks(b, {{400, 166}}); });
    const auto at = answered(r);
    ASSERT_TRUE(at);
    EXPECT_FALSE(r[*at]->get<ui::screen::ClassSelect>()->scenario);
}

// The list popup's field this frame, if one is open.
std::optional<uint64_t> open_popup() {
    std::optional<uint64_t> id;
    ui::widgets::POPUP.with_borrow([&](const std::optional<ui::widgets::Popup>& p) {
        if (p) id = p->id;
    });
    return id;
}

// Escape over the open Show list closes the list and leaves the picker
// open; the next Escape leaves it. The list runs after the screen, as the
// App runs it.
TEST_F(Picker, EscapeOverAnOpenListClosesOnlyTheList) {
    const Win w = Win::place(true, true);
    const float x = w.rect.x + (12 + 70) * w.k, y = w.rect.y + (w.rows_y - 1 + 14) * w.k;
    std::vector<ui::ScreenResult> out;
    std::vector<bool> open;
    screen.shell.set_script(FrameScript()
                                .click(1, 0, x, y)
                                .key(FrameScript::click_end(1) + 2, ui::shell::Key::Escape)
                                .key(FrameScript::click_end(1) + 6, ui::shell::Key::Escape));
    auto task = [&](ui::shell::HeadlessShell&) -> FrameTask {
        // Through the second Escape's release: a key left down would stay held.
        for (uint64_t i = 0; i < FrameScript::click_end(FrameScript::click_end(1) + 6) + 2; ++i) {
            ui::frame_input::begin_frame();
            out.push_back(scenario_select_screen(entries, true));
            bool done = false;
            ui::widgets::popup_frame(done);
            if (done) ui::widgets::close_popup();
            open.push_back(open_popup().has_value());
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(screen.shell, task(screen.shell));
    const size_t first = FrameScript::click_end(1) + 2, second = FrameScript::click_end(1) + 6;
    ASSERT_TRUE(open[first - 1]) << "the click opened the Show list";
    EXPECT_FALSE(open[first]) << "Escape closed it";
    for (size_t i = 0; i < second; ++i) EXPECT_FALSE(out[i]) << "frame " << i << " left the picker";
    ASSERT_TRUE(out[second]);
    EXPECT_TRUE(out[second]->is<ui::screen::MainMenu>());
}

TEST_F(Picker, StagedScenesOpenTheFolderAtItsEndAndTheListsOnce) {
    entries.clear();
    for (int i = 0; i < 16; ++i) entries.push_back(map("fan" + std::to_string(i), 20));
    for (int i = 0; i < 4; ++i) {
        entries.push_back(map("base" + std::to_string(i), 30));
        entries.back().base_beside_mod = true;
    }
    morvek_test::EnvVar base{"MORVEK_SCENE_BASE_MAPS", "open"}, lang{"MORVEK_SCENE_LANG_LIST", "1"};
    morvek_test::snapshot::rearm_scenes();
    frames(1, [](uint64_t) { return FrameScript(); });
    EXPECT_TRUE(BASE_OPEN.slot());
    const float rows = 16 + 1 + 4, pane = 443 - 31 - 11;
    EXPECT_FLOAT_EQ(SCROLL.slot(), rows * 30 - pane) << "the list shows its end";
    EXPECT_EQ(open_popup(), ui::widgets::field_id("morvek:scenario-lang"));
    ui::widgets::POPUP.with_borrow_mut([](std::optional<ui::widgets::Popup>& p) { p.reset(); });
    BASE_OPEN.slot() = false;
    frames(1, [](uint64_t) { return FrameScript(); });
    EXPECT_FALSE(BASE_OPEN.slot()) << "once a run";
    EXPECT_FALSE(open_popup());

    morvek_test::EnvVar mod{"MORVEK_SCENE_MOD_LIST", "1"};
    std::vector<ui::ScreenResult> out;
    auto task = [&](ui::shell::HeadlessShell&) -> FrameTask {
        ui::frame_input::begin_frame();
        out.push_back(scenario_select_screen(entries, true, {{"m", "M", "M"}}, std::nullopt, false));
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(screen.shell, task(screen.shell));
    EXPECT_EQ(open_popup(), ui::widgets::field_id("morvek:scenario-mod"));
    ui::widgets::POPUP.with_borrow_mut([](std::optional<ui::widgets::Popup>& p) { p.reset(); });
    morvek_test::snapshot::rearm_scenes();
}

TEST_F(Picker, AnImportedMapsCardOpensWhenTheSceneAsks) {
    ui::display::DP = 430.0f / 393;
    screen.shell.set_screen_size({430, 900});
    morvek_test::EnvVar card{"MORVEK_SCENE_CARD", "1"};
    set_pick("big");
    frames(1, [](uint64_t) { return FrameScript(); });
    EXPECT_EQ(PICKED.slot(), 2u);
    EXPECT_TRUE(CARD.slot());
    ui::display::DP = 0;
}

TEST_F(Picker, OnAnUprightPhoneARowOpensItsCardWhoseBackAndNextWork) {
    const float dp = 430.0f / 393;
    ui::display::DP = dp;
    screen.shell.set_screen_size({430, 900});
    const Win w = Win::place(true, true);
    // Fields at the top, the list under them; a row is 36 display points.
    const float list_top = w.rect.y + 31 * w.k + 2 * dp + 42 * dp + 8 * dp + 4 * w.k;
    const float x = w.rect.x + w.rect.w / 2, row1 = list_top + 36 * dp * 1.5f;
    const float foot = w.rect.y + w.rect.h - 12 * dp - 21 * dp;
    const float back_x = w.rect.x + 10 * dp + 20 * dp, next_x = w.rect.x + w.rect.w - 10 * dp - 20 * dp;
    auto r = frames(clicks_frames(1), [&](uint64_t b) { return clicks(b, {{x, row1}}); });
    EXPECT_FALSE(answered(r)) << "a row opens its card, not the class choice";
    EXPECT_EQ(PICKED.slot(), 1u);
    EXPECT_TRUE(CARD.slot());
    r = frames(clicks_frames(1), [&](uint64_t b) { return clicks(b, {{back_x, foot}}); });
    EXPECT_FALSE(answered(r));
    EXPECT_FALSE(CARD.slot()) << "Back closes the card";
    r = frames(clicks_frames(2), [&](uint64_t b) { return clicks(b, {{x, row1}, {next_x, foot}}); });
    const auto at = answered(r);
    ASSERT_TRUE(at);
    EXPECT_GT(*at, CLICK_SPAN) << "Next answers, the row only opens the card";
    EXPECT_EQ(r[*at]->get<ui::screen::ClassSelect>()->scenario, 1u);
    ui::display::DP = 0;
}

// A finger dragged up the phone's card scrolls it by the drag; a tap leaves it.
TEST_F(Picker, OnAnUprightPhoneTheCardScrollsByADrag) {
    const float dp = 430.0f / 393;
    ui::display::DP = dp;
    screen.shell.set_screen_size({430, 900});
    std::string text;
    for (int i = 0; i < 60; ++i) text += "A long description line that the card must scroll to show. ";
    entries[1].description = text;
    const Win w = Win::place(true, true);
    const float list_top = w.rect.y + 31 * w.k + 2 * dp + 42 * dp + 8 * dp + 4 * w.k;
    const float x = w.rect.x + w.rect.w / 2, row1 = list_top + 36 * dp * 1.5f;
    frames(clicks_frames(1), [&](uint64_t b) { return clicks(b, {{x, row1}}); });
    ASSERT_TRUE(CARD.slot());
    frames(2, [&](uint64_t) { return FrameScript(); });
    ASSERT_GT(CARD_H.slot(), 0);
    const float y = w.rect.y + w.rect.h / 2;
    frames(clicks_frames(1), [&](uint64_t b) { return clicks(b, {{x, y}}); });
    EXPECT_EQ(CARD_SCROLL.slot(), 0) << "a tap does not scroll";
    frames(6, [&](uint64_t b) {
        return FrameScript()
            .mouse_down(b + 1, 0, x, y)
            .mouse_move(b + 2, x, y - 40)
            .mouse_move(b + 3, x, y - 120)
            .mouse_up(b + 4, 0, x, y - 120);
    });
    EXPECT_NEAR(CARD_SCROLL.slot(), 120 / w.k, 1) << "design units under the finger";
    frames(6, [&](uint64_t b) {
        return FrameScript().mouse_down(b + 1, 0, x, y).mouse_move(b + 2, x, y + 400).mouse_up(b + 3, 0, x, y + 400);
    });
    EXPECT_EQ(CARD_SCROLL.slot(), 0) << "no further than the top";
    ui::display::DP = 0;
}

TEST(PickerLayout, WindowHeights) {
    EXPECT_EQ(Win::design_height(1, true), 520.0f);
    EXPECT_EQ(Win::design_height(1, false), 482.0f);
    EXPECT_EQ(Win::design_height(1.5f, false), 443 + 14 + 2 * 42 + 6);
}

TEST(Preview, CodesToColours) {
    const std::vector<uint8_t> codes = {0, 5, 200, 14};
    const auto rgba = preview_rgba(codes, 2, 2);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(std::vector<uint8_t>(rgba->begin(), rgba->begin() + 4), (std::vector<uint8_t>{120, 170, 200, 255}));
    EXPECT_EQ(std::vector<uint8_t>(rgba->begin() + 8, rgba->begin() + 12), (std::vector<uint8_t>{250, 250, 255, 255}));
    EXPECT_FALSE(preview_rgba(codes, 3, 1)) << "the count must be w x h";
    EXPECT_FALSE(preview_rgba({}, 0, 0));
    EXPECT_TRUE(picture_fits(4, 4, 64, 4096));
    EXPECT_FALSE(picture_fits(4, 4, 63, 4096));
    EXPECT_FALSE(picture_fits(5000, 4, 80000, 4096)) << "over the device's limit";
}

TEST(CardText, TitlesWrapAndWheel) {
    EXPECT_EQ(cleaned_title("@^|*"), "");
    EXPECT_EQ(cleaned_title("^*Fire|Ice@"), "FireIce");
    EXPECT_EQ(wrap_lines("one enormouslylongword", 1, 14).size(), 2u) << "a long word stands alone";
    const std::vector<float> tops = {0, 20, 52};
    EXPECT_EQ(desc_wheel(tops, 0, 1), 0.0f);
    EXPECT_EQ(desc_wheel(tops, 0, -1), 20.0f);
    EXPECT_EQ(desc_wheel(tops, 52, -1), 52.0f);
    EXPECT_EQ(desc_wheel(tops, 52, 1), 20.0f);
    EXPECT_EQ(desc_max({20, 32}, 100), 0.0f);
    EXPECT_EQ(desc_max({20, 32, 14}, 40), 52.0f);
    EXPECT_EQ(desc_max({20, 32, 14}, 50), 20.0f);
}

TEST(HouseRules, PresetsNotesAndColumns) {
    i18n::set_lang(i18n::Lang::English);
    rules::content::ExperimentalRules r;
    r.set_fixes(true);
    r.free_units = true;
    EXPECT_EQ(preset_text(r), "Morvek's rules: every fix is on. Cheats are separate.");
    r.fast_ai = false;
    EXPECT_EQ(preset_text(r).rfind("Mixed", 0), 0u);
    r.set_fixes(false);
    EXPECT_TRUE(r.free_units) << "a preset leaves the cheats";
    EXPECT_EQ(preset_text(r).rfind("Rules QM", 0), 0u);
    const auto notes = rule_notes(r);
    EXPECT_EQ(notes.front(), "Four equipment slots. Duplicate abilities do not stack.");
    EXPECT_EQ(notes.size(), 4u);
    r.six_cells = true;
    EXPECT_EQ(rule_notes(r).front(), "Six equipment slots. Duplicate abilities do not stack.");
    auto one_line = [](const std::string&, float, float, void*) -> size_t { return 1; };
    // The first column count whose height fits the screen less 12.
    const RulesLayout tall = rules_layout(1280, 4000, 1, 0, 1, false, r, one_line, nullptr);
    EXPECT_EQ(tall.columns, 1u);
    EXPECT_EQ(rules_layout(1280, tall.height + 12, 1, 0, 1, false, r, one_line, nullptr).columns, 1u);
    EXPECT_GE(rules_layout(1280, tall.height + 11, 1, 0, 1, false, r, one_line, nullptr).columns, 2u);
    EXPECT_EQ(rules_layout(1600, 300, 1, 0, 1, false, r, one_line, nullptr).columns, 3u) << "nothing fits: three";
    EXPECT_EQ(rules_layout(400, 300, 1, 3, 1, true, r, one_line, nullptr).columns, 1u) << "upright: one";
}

TEST(TutorialTexts, PictureNameAndBreaks) {
    EXPECT_EQ(tutorial_picture_name("Graphics\\Windows\\Tut.lit"), "Tut");
    EXPECT_EQ(tutorial_picture_name("a/b/Pic.LIT"), "Pic");
    EXPECT_FALSE(tutorial_picture_name("a/.."));
    EXPECT_FALSE(tutorial_picture_name(""));
    EXPECT_EQ(markup_breaks("a\r\nb\nc"), "a#\\b#\\c");
    i18n::set_lang(i18n::Lang::English);
    EXPECT_EQ(welcome_text().rfind("Welcome to the world of \"Quelmarch\"!\n\n", 0), 0u);
}

TEST(ModChoiceLabels, BaseFirstAndTheModInUse) {
    i18n::set_lang(i18n::Lang::English);
    const std::vector<InstalledMod> mods = {{"a", "Same", "Same"}, {"b", "Same", ""}};
    ModChoice c = mod_choice(mods, std::nullopt, false);
    EXPECT_EQ(c.options, (std::vector<std::string>{"Mod: No mod", "Mod: Same", "Mod: Same"}));
    EXPECT_EQ(c.current, 0u);
    EXPECT_EQ(mod_choice(mods, "b", false).current, 2u);
    EXPECT_EQ(mod_choice(mods, "gone", false).current, 0u);
}

}  // namespace

namespace {

// The install's texts beside the memory art: written into a folder the
// chrome reads "Rus_Quelmarch.ini" from.
void install_texts(const std::filesystem::path& dir, const std::string& ini) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Rus_Quelmarch.ini", std::ios::binary) << ini;
    ui::chrome::set_install(dir);
}

TEST_F(Picker, TheTutorialIsOfferedOnlyWhenDue) {
    i18n::set_lang(i18n::Lang::Russian);
    entries = {map("small", 10), map("Tutorial", 20)};
    const auto dir = tmp / "install";
    install_texts(dir, "[Tutorial]\r\nTutorial_MapName=  tUtOrIaL \r\nCompleted=0\r\n");
    EXPECT_EQ(tutorial_map(entries), 1u) << "a name with other capitals and blanks still matches";
    EXPECT_EQ(TUTORIAL.slot(), 1u) << "kept for the offer's frames";
    install_texts(dir, "[Tutorial]\r\nTutorial_MapName=Tutorial\r\nCompleted=1\r\n");
    EXPECT_FALSE(tutorial_map(entries)) << "the source game marks it done";
    EXPECT_FALSE(TUTORIAL.slot());
    install_texts(dir, "[Tutorial]\r\nCompleted=0\r\n");
    EXPECT_FALSE(tutorial_map(entries)) << "no tutorial name";
    install_texts(dir, "[Tutorial]\r\nTutorial_MapName=Other\r\n");
    EXPECT_FALSE(tutorial_map(entries)) << "no such map";
    install_texts(dir, "[Tutorial]\r\nTutorial_MapName=Tutorial\r\n");
    ui::language::update([](ui::language::Settings& s) { return s.tutorial_completed = true; });
    EXPECT_FALSE(tutorial_map(entries)) << "the player finished it";
    ui::language::update([](ui::language::Settings& s) { return !(s.tutorial_completed = false); });
    EXPECT_EQ(tutorial_map(entries), 1u);
    screen.pics->remove("Graphics/Windows/Win-marble.lit");
    install_texts(dir, "[Tutorial]\r\nTutorial_MapName=Tutorial\r\n");
    EXPECT_FALSE(tutorial_map(entries)) << "no window art";
    i18n::set_lang(i18n::Lang::English);
}

TEST_F(Picker, TheOfferAnswersYesWithReturnAndNoWithEscape) {
    TUTORIAL.slot() = 1;
    const auto run = [&](ui::shell::Key key) {
        screen.shell.set_script(FrameScript().key(screen.shell.frames_begun() + 1, key));
        std::vector<ui::ScreenResult> out;
        auto task = [&](ui::shell::HeadlessShell&) -> FrameTask {
            for (int i = 0; i < 2; ++i) {
                ui::frame_input::begin_frame();
                out.push_back(tutorial_offer(entries));
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
        return out;
    };
    auto r = run(ui::shell::Key::Enter);
    EXPECT_FALSE(r[0]);
    ASSERT_TRUE(r[1]);
    EXPECT_EQ(r[1]->get<ui::screen::ClassSelect>()->scenario, 1u);
    r = run(ui::shell::Key::Escape);
    ASSERT_TRUE(r[1]);
    EXPECT_TRUE(r[1]->is<ui::screen::ScenarioSelect>());
    r = run(ui::shell::Key::N);
    ASSERT_TRUE(r[1]);
    EXPECT_TRUE(r[1]->is<ui::screen::ScenarioSelect>());
    TUTORIAL.slot().reset();
}

// Runs the offer one frame on the fixture's screen; its answer.
ui::ScreenResult offer_frame(morvek_test::ArtScreen& screen, const std::vector<ui::ScenarioEntry>& entries) {
    ui::ScreenResult out;
    screen.shell.recording().clear_records();
    auto task = [&](ui::shell::HeadlessShell&) -> FrameTask {
        ui::frame_input::begin_frame();
        out = tutorial_offer(entries);
        screen.shell.gpu().flush();
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(screen.shell, task(screen.shell));
    return out;
}

// The colours the last frame drew its quads and meshes in, as bytes.
std::set<std::array<uint8_t, 3>> drawn_colours(const ui::shell::RecordingGpu& gpu) {
    std::set<std::array<uint8_t, 3>> out;
    const auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const auto& q : gpu.quads()) out.insert({byte(q.color.r), byte(q.color.g), byte(q.color.b)});
    for (const auto& m : gpu.meshes())
        for (const auto& v : m.vertices) out.insert({v.color[0], v.color[1], v.color[2]});
    return out;
}

// The welcome text has plain paragraphs: they are drawn in the plain
// markup colour, a "|" line of an install's text in its blue, and nothing
// in the "@" orange that no line of either asks for.
TEST_F(Picker, TheOffersLinesAreDrawnEachInItsMarkupColour) {
    TUTORIAL.slot() = 1;
    (void)offer_frame(screen, entries);
    auto colours = drawn_colours(screen.shell.recording());
    EXPECT_TRUE(colours.count({255, 255, 155})) << "the plain colour";
    EXPECT_FALSE(colours.count({255, 175, 85})) << "no line is an @ line";
    i18n::set_lang(i18n::Lang::Russian);
    install_texts(tmp / "install", "[Tutorial]\r\nText=^Plain line#\\^|Blue line\r\n");
    (void)offer_frame(screen, entries);
    colours = drawn_colours(screen.shell.recording());
    EXPECT_TRUE(colours.count({255, 255, 155}));
    EXPECT_TRUE(colours.count({55, 180, 255})) << "the | line's blue";
    EXPECT_FALSE(colours.count({255, 175, 85}));
    i18n::set_lang(i18n::Lang::English);
    TUTORIAL.slot().reset();
}

// On an upright phone the window takes the phone placement's scale, and so
// does everything drawn in it: its title is drawn as at that scale, and the
// override is gone again after the frame.
TEST_F(Picker, OnAnUprightPhoneTheOfferDrawsAtItsWindowsScale) {
    TUTORIAL.slot() = 1;
    screen.shell.set_screen_size({540, 960});
    ui::display::DP = 1.5f;
    ui::chrome::K_OVERRIDE.slot().reset();
    const Win placed = Win::place(false, false);
    ASSERT_TRUE(placed.phone);
    const auto title_size = [&] {
        std::optional<float> size;
        ui::text_probe::path::PATH() = "probe.txt";
        ui::text_probe::LOG.with_borrow_mut([](auto& log) { log.clear(); });
        (void)offer_frame(screen, entries);
        ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            for (const auto& d : log)
                if (d.text == "Tutorial scenario" && !size) size = d.size;
        });
        ui::text_probe::path::PATH().reset();
        return size;
    };
    const std::optional<float> phone = title_size();
    EXPECT_EQ(ui::display::WINDOW_K, 0.0f) << "put back";
    ui::chrome::K_OVERRIDE.slot() = placed.k;
    const std::optional<float> at_k = title_size();
    ASSERT_TRUE(phone && at_k);
    EXPECT_NE(ui::chrome::strip_k(), placed.k) << "the case shows nothing";
    EXPECT_FLOAT_EQ(*phone, *at_k);
    ui::display::DP = 0;
    TUTORIAL.slot().reset();
}

// A landscape phone takes a finger drawn over the list as a scroll, as an
// upright one does: the row it started on is not picked.
TEST_F(Picker, OnASidewaysPhoneASwipeScrollsTheListAndPicksNoRow) {
    ui::display::DP = 1;
    entries.clear();
    for (uint32_t i = 0; i < 40; ++i) entries.push_back(map("m" + std::to_string(i), 10 + i));
    const Win w = Win::place(true, true);
    const float x = w.rect.x + 104 * w.k, y = w.rect.y + (31 + 4 + 30 * 8 + 15) * w.k, row = 30 * w.k;
    using ui::shell::TouchPhase;
    const auto r = frames(12, [&](uint64_t b) {
        FrameScript s;
        s.touch(b + 1, 7, TouchPhase::Started, x, y);
        for (int i = 1; i <= 6; ++i) s.touch(b + 1 + uint64_t(i), 7, TouchPhase::Moved, x, y - float(i) * row);
        s.touch(b + 8, 7, TouchPhase::Ended, x, y - 6 * row);
        return s;
    });
    EXPECT_GT(SCROLL.slot(), 0.0f);
    EXPECT_EQ(PICKED.slot(), 0u) << "no row is picked by a swipe";
    for (const auto& answer : r) EXPECT_FALSE(answer);
    ui::display::DP = 0;
}

}  // namespace

namespace {

TEST_F(Picker, TheHouseRulesKeepTheirEditsOnEveryWayOut) {
    for (const ui::shell::Key key : {ui::shell::Key::Escape, ui::shell::Key::Enter}) {
        rules::content::ExperimentalRules r;
        r.free_units = key == ui::shell::Key::Escape;
        r.undying_units = key == ui::shell::Key::Enter;
        EXPERIMENTAL.slot() = r;
        RULES_OPEN.slot() = true;
        const auto out = frames(2, [&](uint64_t b) { return FrameScript().key(b + 1, key); });
        EXPECT_FALSE(out[1]) << "the picker stays";
        EXPECT_FALSE(RULES_OPEN.slot());
        EXPECT_EQ(ui::language::Settings::load().experimental_rules, r) << "kept, not discarded";
    }
}

}  // namespace

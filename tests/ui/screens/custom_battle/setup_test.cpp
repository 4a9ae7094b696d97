// The custom battle set-up without a window: the frame's result order, the
// AI button's cycle, removals and the selection, the formation switch, the
// jump letters, the range note and every battle-code message; then a few
// scripted frames on the recording backend.
#include "ui/screens/custom_battle/setup_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "core/i18n/lang.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/custom_code/code.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "game/rules/custom/lists.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/shell/frame_task.hpp"

namespace {

using namespace ui::custom_battle;
using rules::battle::Team;

bool units_focused() {
    return ui::widgets::FOCUS.with_borrow([](const std::optional<ui::widgets::Focus>& f) {
        return f && f->id == ui::widgets::field_id("custom-battle:units");
    });
}

const rules::content::Content& content() { return *morvek_test::map::builtin(); }

TEST(CustomResult, FightEnterBackFilterEscapeInThatOrder) {
    struct Case {
        bool fight, ready, enter, filter, back, esc;
        uint8_t want;
    };
    for (const Case c :
         {Case{true, false, false, false, true, true, FIGHT}, Case{false, true, true, false, true, false, FIGHT},
          Case{false, false, true, false, false, false, STAY}, Case{false, true, true, true, false, false, STAY},
          Case{false, true, false, true, true, false, LEAVE}, Case{false, true, false, true, false, true, STAY},
          Case{false, true, false, false, false, true, LEAVE}, Case{false, true, false, false, false, false, STAY}})
        EXPECT_EQ(result_of(c.fight, c.ready, c.enter, c.filter, c.back, c.esc), c.want);
}

TEST(CustomAi, ThreeClicksComeBackToNormal) {
    ui::settings::Settings s;
    EXPECT_EQ(ai_level(s), 0);
    next_ai(s);
    EXPECT_EQ(s.expert_ai, true);
    EXPECT_FALSE(s.max_ai);
    next_ai(s);
    EXPECT_EQ(ai_level(s), 2);
    EXPECT_TRUE(s.max_ai);
    next_ai(s);
    EXPECT_EQ(ai_level(s), 0);
    EXPECT_EQ(s.expert_ai, false);
    EXPECT_FALSE(s.max_ai);
}

TEST(CustomArmies, RemovalKeepsTheSelectedMember) {
    SetupView v = SetupView::create(content());
    auto& army = v.session.setup.sides[0];
    army.clear();
    for (uint32_t u : {1u, 2u, 3u}) v.session.setup.add(Team::Player, u);
    v.selected = 2;
    remove_member(v, 0, 0);
    EXPECT_EQ(v.selected, 1u) << "a member after the removed one moves up";
    EXPECT_EQ(army[*v.selected].unit, 3u);
    remove_member(v, 0, 1);
    EXPECT_FALSE(v.selected) << "the removed member is deselected";
    v.selected = 0;
    remove_member(v, 1, 0);
    EXPECT_EQ(v.selected, 0u) << "the other army does not move the selection";
    while (army.size() < rules::custom::CAPACITY) v.session.setup.add(Team::Player, 1);
    EXPECT_FALSE(v.session.setup.add(Team::Player, 1)) << "twelve is the most";
    v.session.setup.set_level(Team::Player, 0, 99);
    EXPECT_EQ(army[0].level, 30);
    v.session.setup.set_level(Team::Player, 0, 0);
    EXPECT_EQ(army[0].level, 1);
    const bool wide = v.session.setup.wide;
    switch_formation(v, content());
    EXPECT_NE(v.session.setup.wide, wide);
    EXPECT_FALSE(v.selected);
    EXPECT_EQ(army.size(), size_t(rules::custom::CAPACITY)) << "both armies kept";
}

TEST(CustomLists, JumpLettersWalkAndWrap) {
    const std::vector<std::string> names = {"Dwarf", "Dragon", "Elf", " ёж", "Ель"};
    ChoiceList l;
    jump_to(l, names, {U'd'}, 11);
    EXPECT_EQ(l.marked, 0u);
    jump_to(l, names, {U'D'}, 11);
    EXPECT_EQ(l.marked, 1u);
    jump_to(l, names, {U'd'}, 11);
    EXPECT_EQ(l.marked, 0u) << "wraps around";
    jump_to(l, names, {U'е', U'!'}, 11);
    EXPECT_EQ(l.marked, 3u) << "Ё and Е are one letter; a sign is no jump";
    jump_to(l, names, {U'Ё'}, 11);
    EXPECT_EQ(l.marked, 4u);
    std::vector<std::string> many(30, "x");
    many[25] = "zed";
    ChoiceList far;
    jump_to(far, many, {U'z'}, 11);
    EXPECT_EQ(far.top, 20u) << "the mark shown in the middle";
    EXPECT_EQ(list_note_text(0, 11, 11), "");
    EXPECT_EQ(list_note_text(0, 11, 12), "1\u201311 of 12 (wheel scrolls)");
}

TEST(BattleCodes, EveryPasteMessage) {
    i18n::set_lang(i18n::Lang::English);
    const auto& c = content();
    SetupView v = SetupView::create(c);
    ui::settings::Settings s;
    const rules::custom::Setup before = v.session.setup;
    struct Case {
        std::string text;
        std::string message;
    };
    const Case refusals[] = {
        {" \n\t ", "The clipboard is empty: copy a battle code first."},
        {"hello", "The clipboard holds no battle code (it starts with MVB1:)."},
        {"MVB1:zzzz", "The battle code is damaged: copy it whole and try again."},
        {"MVB1:" + std::string(70000, '2'), "The battle code is damaged: copy it whole and try again."},
    };
    for (const Case& k : refusals) {
        paste_code(v, c, s, k.text, 5);
        ASSERT_TRUE(v.notice);
        EXPECT_EQ(v.notice->text, k.message);
        EXPECT_TRUE(v.notice->is_error);
        EXPECT_EQ(v.session.setup, before) << "a refused code changes nothing";
    }
    // A code of a maximum-AI set-up with an empty army copies and loads back.
    v.session.setup.sides[1].clear();
    v.session.setup.ai_played = {true, false};
    const std::string code = copy_code(v, c, 2, 7);
    EXPECT_EQ(code.rfind("MVB1:", 0), 0u);
    EXPECT_EQ(v.notice->text, "Battle code copied (" + std::to_string(code.size()) +
                                  " characters): paste it in a chat. Ctrl+V here loads one.");
    EXPECT_FALSE(v.notice->is_error);
    EXPECT_TRUE(notice_shown(v, 16.9));
    EXPECT_FALSE(notice_shown(v, 17.0)) << "ten seconds";
    SetupView other = SetupView::create(c);
    other.side = 1;
    other.selected = 0;
    paste_code(other, c, s, "pasted: " + code + " thanks", 20);
    EXPECT_EQ(other.notice->text, "Battle loaded from the code.");
    EXPECT_EQ(other.session.setup.sides, v.session.setup.sides);
    EXPECT_EQ(other.session.setup.ai_played, v.session.setup.ai_played);
    EXPECT_TRUE(s.max_ai);
    EXPECT_EQ(s.expert_ai, true);
    EXPECT_EQ(other.side, 0);
    EXPECT_FALSE(other.selected);
}

class CustomFrames : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        // No key an earlier test's frames left held reaches these.
        ui::testing::fresh_input_slots();
        screen.shell.set_screen_size({1280, 800});
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        ui::display::TEXT_SIZE = 1;
        i18n::set_lang(i18n::Lang::English);
    }
    void TearDown() override {
        ui::chrome::K_OVERRIDE.slot().reset();
        screen.close();
    }
    std::vector<uint8_t> frames(int n, const std::function<ui::shell::FrameScript(uint64_t)>& script) {
        screen.shell.set_script(script(screen.shell.frames_begun()));
        std::vector<uint8_t> out;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                // As the App's frame does before the screens.
                ui::widgets::track_held_key();
                out.push_back(frame(view, content(), nullptr, settings));
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
        return out;
    }
    morvek_test::ArtScreen screen;
    SetupView view = SetupView::create(content());
    ui::settings::Settings settings;
};

TEST_F(CustomFrames, EnterFightsOnlyWhenReadyAndEscapeLeaves) {
    EXPECT_EQ(frames(2, [](uint64_t b) { return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Enter); })[1],
              FIGHT);
    view.session.setup.sides[1].clear();
    EXPECT_EQ(frames(2, [](uint64_t b) { return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Enter); })[1], STAY)
        << "an army is empty";
    EXPECT_EQ(frames(2, [](uint64_t b) { return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Escape); })[1],
              LEAVE);
}

TEST_F(CustomFrames, ControlCWhileTheFilterHasTheFocusDoesNotCopy) {
    // Control+F gives the unit filter the focus; Control+C then copies nothing.
    using ui::shell::Key;
    frames(4, [](uint64_t b) {
        return ui::shell::FrameScript()
            .key_down(b + 1, Key::LeftControl)
            .key(b + 1, Key::F)
            .key(b + 2, Key::C)
            .key_up(b + 3, Key::LeftControl);
    });
    EXPECT_TRUE(units_focused());
    EXPECT_FALSE(view.notice);
    // Escape empties the filter and gives the focus up, and the screen stays.
    EXPECT_EQ(frames(2, [](uint64_t b) { return ui::shell::FrameScript().key(b + 1, Key::Escape); })[1], STAY);
    EXPECT_FALSE(units_focused());
    frames(3, [](uint64_t b) {
        return ui::shell::FrameScript()
            .key_down(b + 1, Key::LeftControl)
            .key(b + 1, Key::C)
            .key_up(b + 2, Key::LeftControl);
    });
    ASSERT_TRUE(view.notice);
    EXPECT_EQ(view.notice->text.rfind("Battle code copied", 0), 0u);
}

// Control+V pastes a code that loads whole with the click cue, as the
// Paste button clicks.
TEST_F(CustomFrames, ControlVPastesWithTheClickCue) {
    SetupView made = SetupView::create(content());
    ui::settings::Settings s;
    screen.shell.set_clipboard(copy_code(made, content(), 0, 0));
    ui::audio::CUES.slot().clear();
    frames(4, [](uint64_t b) {
        return ui::shell::FrameScript()
            .key_down(b + 1, ui::shell::Key::LeftControl)
            .key(b + 1, ui::shell::Key::V)
            .key_up(b + 3, ui::shell::Key::LeftControl);
    });
    ASSERT_TRUE(view.notice);
    EXPECT_EQ(view.notice->text, "Battle loaded from the code.");
    const auto& cues = ui::audio::CUES.slot();
    EXPECT_NE(std::find(cues.begin(), cues.end(), ui::audio::Cue{ui::audio::CLICK, 0}), cues.end());
}

// Letters typed with no field focused jump in the unit list: the first name
// with that initial, then the next; the filter stays empty.
TEST_F(CustomFrames, TypedLettersJumpInTheListAndLeaveTheFilter) {
    std::vector<std::string> names;
    for (const auto& r : rules::custom::unit_list(content(), "")) names.emplace_back(content().unit(r.id).name);
    // An ASCII initial two names share.
    std::optional<char> letter;
    std::vector<size_t> with;
    for (char c = 'A'; c <= 'Z' && !letter; ++c) {
        with.clear();
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && std::toupper(static_cast<unsigned char>(names[i][0])) == c) with.push_back(i);
        if (with.size() >= 2) letter = c;
    }
    ASSERT_TRUE(letter) << "two of the built-in units share an initial";
    const std::string typed(1, char(std::tolower(*letter)));
    frames(12, [&](uint64_t b) { return ui::shell::FrameScript().type(b + 1, typed); });
    EXPECT_EQ(view.unit_list.marked, with[0]);
    frames(12, [&](uint64_t b) { return ui::shell::FrameScript().type(b + 1, typed); });
    EXPECT_EQ(view.unit_list.marked, with[1]);
    EXPECT_EQ(view.unit_list.filter, "");
    EXPECT_FALSE(units_focused());
}

// The wheel over the item list scrolls it a row, but not while a key is
// held: the menu keys, which the key repeat leaves out, too.
TEST_F(CustomFrames, TheWheelScrollsTheListOnlyWhenNoKeyIsHeld) {
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    view.tab = 1;
    ui::text_probe::begin_frame();
    frames(1, [](uint64_t) { return ui::shell::FrameScript(); });
    std::optional<std::pair<float, float>> note;
    ui::text_probe::LOG.with_borrow([&](const auto& log) {
        for (const auto& d : log)
            if (d.text.find("(wheel scrolls)") != std::string::npos) note = std::pair{d.x + 20, d.y - 40};
    });
    ui::text_probe::path::PATH().reset();
    ASSERT_TRUE(note) << "more items than rows";
    const auto [x, y] = *note;  // over the list's last row
    using ui::shell::Key;
    for (const Key held : {Key::LeftShift, Key::LeftAlt, Key::RightAlt, Key::F10, Key::Back}) {
        frames(12, [&](uint64_t b) {
            return ui::shell::FrameScript()
                .mouse_move(b, x, y)
                .key_down(b + 1, held)
                .wheel(b + 3, 0, -1)
                .key_up(b + 6, held);
        });
        EXPECT_EQ(view.item_list.top, 0u) << "key " << int(held) << " held";
    }
    frames(12, [&](uint64_t b) { return ui::shell::FrameScript().mouse_move(b, x, y).wheel(b + 3, 0, -1); });
    EXPECT_EQ(view.item_list.top, 1u);
}

// On a phone the unit list's box is a finger target of its own, 270 by
// 11 rows of 26, so no grown button takes a tap on the list.
TEST_F(CustomFrames, OnAPhoneTheListBoxIsAFingerTarget) {
    ui::display::DP = 1.5f;
    bool boxed = false;
    screen.shell.set_script(ui::shell::FrameScript());
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        ui::frame_input::begin_frame();
        ui::widgets::rotate_fingers();
        (void)frame(view, content(), nullptr, settings);
        ui::widgets::FINGER_NOW.with_borrow([&](const ui::widgets::Rects& rects) {
            for (const auto& r : rects) boxed = boxed || (r.w > 0 && std::fabs(r.w * 286 - r.h * 270) < 1);
        });
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(screen.shell, task(screen.shell));
    ui::display::DP = 0;
    EXPECT_TRUE(boxed);
}

}  // namespace

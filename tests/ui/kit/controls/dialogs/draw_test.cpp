// The answers of drawn dialogs to scripted clicks and keys on the headless
// shell.
#include "ui/kit/controls/dialogs/draw.hpp"

#include <gtest/gtest.h>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/controls/dialogs/layout.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/shell/keys.hpp"

namespace ui::dialog {

std::vector<std::pair<std::string, Dialog>> sample_dialogs();

namespace {

using shell::FrameScript;
using shell::Key;

Dialog sample(std::string_view name) {
    for (auto& [n, d] : sample_dialogs())
        if (n == name) return d;
    ADD_FAILURE() << "no sample " << name;
    return {};
}

struct Runner {
    testing::Frames f;
    assets::Assets assets;
    Runner() {
        display::DP = 0;
        display::LARGE_WINDOWS = false;
        audio::CUES.slot().clear();
    }
    ~Runner() { display::DP = 0; }
    // The answers of frames 0 .. n-1.
    std::vector<uint8_t> answers(Dialog& d, FrameScript script, int n) {
        f.shell.set_script(std::move(script));
        std::vector<uint8_t> out;
        for (int i = 0; i < n; ++i) {
            f.next();
            widgets::track_held_key();
            out.push_back(draw_content(d, assets, nullptr));
        }
        return out;
    }
    // The answer of the first frame that is not 4.
    uint8_t first(Dialog& d, FrameScript script, int n = 8) {
        for (uint8_t a : answers(d, std::move(script), n))
            if (a != OPEN) return a;
        return OPEN;
    }
};

TEST(DrawContent, AQuestionWaitsForYesOrNo) {
    struct Case {
        const char* name;
        FrameScript script;
        uint8_t want;
    };
    std::vector<Case> cases;
    cases.push_back({"no input", FrameScript(), OPEN});
    cases.push_back({"the no key", FrameScript().key(2, Key::N), NO});
    cases.push_back({"escape", FrameScript().key(2, Key::Escape), NO});
    cases.push_back({"the yes key", FrameScript().key(2, Key::Y), YES});
    for (Case& c : cases) {
        Runner r;
        Dialog d = sample("question");
        EXPECT_EQ(r.first(d, std::move(c.script)), c.want) << c.name;
    }
    // The OK key never gives the OK answer here.
    Runner r;
    Dialog d = sample("question");
    EXPECT_NE(r.first(d, FrameScript().key_down(2, Key::Enter).key_up(3, Key::Enter)), OK);
    EXPECT_FALSE(d.ok_armed);
}

TEST(DrawContent, TheOkKeyAnswersOnlyWhenPressedWhileOpen) {
    Runner r;
    Dialog d = Dialog::create("Message");
    d.lines = {"Saved."};
    // Held down before the dialog is first drawn (frame 0) and let go while
    // it is open; then pressed and released while it is open.
    r.f.shell.set_script(
        FrameScript().key_down(0, Key::Enter).key_up(2, Key::Enter).key_down(6, Key::Enter).key_up(8, Key::Enter));
    r.f.next();
    widgets::track_held_key();
    std::vector<uint8_t> got;
    for (int frame = 1; frame <= 9; ++frame) {
        r.f.next();
        widgets::track_held_key();
        got.push_back(draw_content(d, r.assets, nullptr));
        if (frame == 5) {
            EXPECT_FALSE(d.ok_armed);
        }
    }
    EXPECT_EQ(got, (std::vector<uint8_t>{OPEN, OPEN, OPEN, OPEN, OPEN, OPEN, OPEN, OK, OPEN}));
}

// Centres of the two defeat buttons of the frame's window.
std::pair<mapped::Point, mapped::Point> defeat_buttons(const Dialog& d) {
    const EventFrame f = event_frame(d, Screen::current());
    const float cy = f.window.y + f.window.h - f.margin - f.band / 2;
    return {{f.window.x + f.window.w * 0.25f, cy}, {f.window.x + f.window.w * 0.75f, cy}};
}

TEST(DrawContent, DefeatButtons) {
    struct Case {
        bool can_load;
        bool load;  // which button is clicked
        uint8_t want;
    };
    for (const Case& c : {Case{false, true, OPEN}, Case{true, true, LOAD_LAST}, Case{false, false, OK}}) {
        Runner r;
        Dialog d = Dialog::defeat_window(c.can_load);
        const auto [load, exit] = defeat_buttons(d);
        const mapped::Point p = c.load ? load : exit;
        EXPECT_EQ(r.first(d, FrameScript().mouse_down(2, 0, p.x, p.y).mouse_up(3, 0, p.x, p.y)), c.want)
            << c.can_load << c.load;
        EXPECT_EQ(audio::CUES.slot().size(), c.want == OPEN ? 0u : 1u);
    }
}

TEST(DrawContent, TheOfferBoxYesKeyDoesNothingForALoadingQuestion) {
    for (bool load_on_yes : {false, true}) {
        Runner r;
        Dialog d = sample("offer box");
        d.load_on_yes = load_on_yes;
        EXPECT_EQ(r.first(d, FrameScript().key(2, Key::Y)), load_on_yes ? OPEN : YES);
    }
    Runner r;
    Dialog d = sample("offer box");
    d.load_on_yes = true;
    EXPECT_EQ(r.first(d, FrameScript().key(2, Key::N)), NO);
}

// A press of the secondary button on an item icon pins its tooltip until
// the press ends; a press elsewhere pins nothing.
TEST(DrawContent, AHeldPressPinsTheItemUnderIt) {
    for (bool on_item : {true, false}) {
        Runner r;
        Dialog d = sample("victory with items");
        r.answers(d, {}, 1);
        r.f.shell.gpu().flush();
        // The placeholder icons of the lower part: 55-pixel cells whose
        // coloured square is inset by 12% on each side.
        std::optional<shell::Rect> icon;
        const float inset = 0.12f * 55;
        for (const shell::RecordedQuad& q : r.f.shell.recording().quads())
            if (std::abs(q.rect.w - (55 - 2 * inset)) < 0.01f && std::abs(q.rect.h - (55 - 2 * inset)) < 0.01f && !icon)
                icon = shell::Rect{q.rect.x - inset, q.rect.y - inset, 55, 55};
        ASSERT_TRUE(icon);
        const float x = on_item ? icon->x + 20 : 5, y = on_item ? icon->y + 20 : 5;
        r.f.shell.set_script(FrameScript().mouse_down(2, 2, x, y).mouse_up(5, 2, x, y));
        std::vector<bool> pinned;
        for (int frame = 1; frame <= 6; ++frame) {
            r.f.next();
            draw_content(d, r.assets, nullptr);
            pinned.push_back(d.pinned_tip.has_value());
        }
        const std::vector<bool> want = on_item ? std::vector<bool>{false, true, true, true, false, false}
                                               : std::vector<bool>(6, false);
        EXPECT_EQ(pinned, want) << on_item;
    }
}

// A hovered spell icon shows the spell's card at its own size, centred on
// the pointer and kept 10 pixels inside the window.
TEST(DrawContent, AHoveredSpellShowsItsCardInsideTheWindow) {
    rules::playthrough::Game game;
    game.content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    ASSERT_FALSE(game.content->spells.empty());
    Dialog d = Dialog::create("The book grows");
    d.spells_learnt = {uint32_t(game.content->spells.front().id)};
    Runner r;
    const Screen sc = Screen::current();
    const EventFrame f = event_frame(d, sc, &game);
    const EventLayout& L = f.layout;
    const float s = L.scale;
    const float part_top = f.window.y + f.margin + sc.title + 46 * s + L.box * s + 10 * s;
    const float x = f.window.x + f.margin + (L.width / 2) * s, y = part_top + 26 * s + 25 * s;
    r.f.shell.set_script(FrameScript().mouse_move(0, x - 1, y).mouse_move(1, x, y));
    r.f.next();
    r.f.next();
    r.f.shell.recording().clear_records();
    draw_content(d, r.assets, &game);
    r.f.shell.gpu().flush();
    const std::optional<shell::Vec2> card = spell_tip_size(&game, d.spells_learnt.front(), sc, s, f.margin);
    ASSERT_TRUE(card);
    std::optional<shell::Rect> shadow;
    for (const shell::RecordedQuad& q : r.f.shell.recording().quads())
        if (q.color == shell::Color{0, 0, 0, 0.45f}) shadow = q.rect;
    ASSERT_TRUE(shadow);
    EXPECT_FLOAT_EQ(shadow->w, card->x);
    EXPECT_FLOAT_EQ(shadow->h, card->y);
    const shell::Rect tip{shadow->x - 8, shadow->y - 8, shadow->w, shadow->h};
    EXPECT_GE(tip.x, f.window.x + 10);
    EXPECT_LE(tip.x + tip.w, f.window.x + f.window.w - 10);
    EXPECT_GE(tip.y, f.window.y + 10);
    EXPECT_LE(tip.y + tip.h, f.window.y + f.window.h - 10);
}

// A finger lifted off a spell icon leaves no card behind: a bare touch
// does not hover.
TEST(DrawContent, ATapOnASpellShowsNoCardAfterTheFingerLifts) {
    rules::playthrough::Game game;
    game.content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    Dialog d = Dialog::create("The book grows");
    d.spells_learnt = {uint32_t(game.content->spells.front().id)};
    Runner r;
    const Screen sc = Screen::current();
    const EventFrame f = event_frame(d, sc, &game);
    const float s = f.layout.scale;
    const float part_top = f.window.y + f.margin + sc.title + 46 * s + f.layout.box * s + 10 * s;
    const float x = f.window.x + f.margin + (f.layout.width / 2) * s, y = part_top + 26 * s + 25 * s;
    r.f.shell.set_script(
        FrameScript().touch(1, 7, shell::TouchPhase::Started, x, y).touch(2, 7, shell::TouchPhase::Ended, x, y));
    for (int frame = 0; frame < 5; ++frame) {
        r.f.next();
        r.f.shell.recording().clear_records();
        draw_content(d, r.assets, &game);
        r.f.shell.gpu().flush();
        if (frame < 3) continue;
        for (const shell::RecordedQuad& q : r.f.shell.recording().quads())
            EXPECT_FALSE(q.color == (shell::Color{0, 0, 0, 0.45f})) << frame;
    }
}

TEST(DrawContent, AMinimisedWindowDrawsNothingAndStaysOpen) {
    Runner r;
    r.f.shell.set_screen_size({0, 0});
    Dialog d = sample("report");
    const std::vector<uint8_t> a = r.answers(d, FrameScript().key(1, Key::Enter), 3);
    EXPECT_EQ(a, std::vector<uint8_t>(3, OPEN));
    r.f.shell.gpu().flush();
    EXPECT_TRUE(r.f.shell.recording().quads().empty());
}

TEST(DrawContent, EverySampleDrawsOnEveryScreen) {
    for (shell::Size size : {shell::Size{1280, 800}, shell::Size{1080, 2340}, shell::Size{320, 240}}) {
        for (auto& [name, sample] : sample_dialogs()) {
            Runner r;
            r.f.shell.set_screen_size(size);
            display::DP = size.h > size.w ? 3 : 0;
            Dialog d = sample;
            EXPECT_EQ(r.answers(d, {}, 2), std::vector<uint8_t>(2, OPEN)) << name;
            r.f.shell.gpu().flush();
            EXPECT_FALSE(r.f.shell.recording().quads().empty()) << name;
        }
    }
}

}  // namespace
}  // namespace ui::dialog

// Key bindings.
#include "ui/kit/input/keymap/keymap.hpp"

#include <gtest/gtest.h>

#include <set>

#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"

namespace ui::keymap {
namespace {

using shell::Key;

TEST(Keymap, StoredBindingsApplyOverTheDefaults) {
    reset_bindings();
    apply_bindings({{"Photo", "K"},
                    {"Journal", "Enter"},
                    {"photo", "L"},
                    {"Music", "F12"},
                    {"Help", "F13"},
                    {"Wait1", "Backslash"}});
    EXPECT_EQ(key_for(Action::Photo), uint16_t(Key::K));
    EXPECT_EQ(key_for(Action::Journal), uint16_t(Key::J));
    EXPECT_EQ(key_for(Action::Music), uint16_t(Key::F12));
    EXPECT_EQ(key_for(Action::Help), uint16_t(Key::F1));
    EXPECT_EQ(key_for(Action::Wait1), uint16_t(Key::Backslash));
    // Defaults share F5.
    EXPECT_EQ(key_for(Action::EndEndlessWait), key_for(Action::QuickSave));
    reset_bindings();
    EXPECT_EQ(key_for(Action::Photo), uint16_t(Key::P));
    // An action missing from the map still has its default.
    BINDINGS.with_borrow_mut([](Bindings& b) { b.erase(Action::Console); });
    EXPECT_EQ(key_for(Action::Console), uint16_t(Key::GraveAccent));
    reset_bindings();
}

TEST(Keymap, KeyNames) {
    EXPECT_EQ(key_by_name("A"), uint16_t(Key::A));
    EXPECT_EQ(key_by_name("7"), uint16_t(Key::Num7));
    EXPECT_EQ(key_by_name("F10"), uint16_t(Key::F10));
    EXPECT_EQ(key_by_name("GraveAccent"), uint16_t(Key::GraveAccent));
    for (const char* bad : {"a", "F0", "F01", "F13", "Enter", "", "Tab "}) EXPECT_FALSE(key_by_name(bad)) << bad;
    EXPECT_EQ(action_name(Action::LatestAutosave), "LatestAutosave");
}

}  // namespace
}  // namespace ui::keymap

namespace ui::keymap {
namespace {

using shell::Key;

Bindings defaults() {
    Bindings b;
    for (int i = 0; i < ACTIONS; ++i) b[Action(i)] = default_key(Action(i));
    return b;
}

TEST(Keymap, AssignMovesTheClashingActionToTheOldKey) {
    struct Case {
        Action action;
        Key key;
        Action moved;  // whose key changes besides the action's
        Key moved_to;
    };
    const Case cases[] = {
        {Action::Journal, Key::M, Action::Minimap, Key::J},
        {Action::QuickSave, Key::F4, Action::EndlessWait, Key::F5},
        {Action::EndEndlessWait, Key::F9, Action::QuickLoad, Key::F5},
        // The one pair that may share a key: QuickSave stays on F5.
        {Action::EndEndlessWait, Key::F5, Action::QuickSave, Key::F5},
        {Action::Photo, Key::Z, Action::Photo, Key::Z},  // a free key moves nobody
    };
    for (const Case& c : cases) {
        Bindings b = defaults();
        assign(b, c.action, uint16_t(c.key));
        Bindings want = defaults();
        want[c.action] = uint16_t(c.key);
        want[c.moved] = uint16_t(c.moved_to);
        EXPECT_EQ(b, want) << action_name(c.action) << " to " << display(uint16_t(c.key));
    }
}

TEST(Keymap, TheSixtyOneNamesMapBothWaysAndShow) {
    std::set<uint16_t> keys;
    for (int i = 0; i < BINDABLE; ++i) {
        const uint16_t k = bindable_key(i);
        keys.insert(k);
        const auto name = key_name(k);
        ASSERT_TRUE(name) << i;
        EXPECT_EQ(key_by_name(*name), k) << *name;
        EXPECT_EQ(display(k), k == uint16_t(Key::GraveAccent) ? "~" : std::string(*name));
    }
    EXPECT_EQ(keys.size(), 61u);
    EXPECT_EQ(key_name(uint16_t(Key::F12)), "F12");
    EXPECT_EQ(key_name(uint16_t(Key::Num0)), "0");
    EXPECT_EQ(key_name(uint16_t(Key::Backslash)), "Backslash");
    for (Key k : {Key::Escape, Key::Enter, Key::Left, Key::LeftShift, Key::Kp1, Key::Unknown}) {
        EXPECT_FALSE(key_name(uint16_t(k)));
        EXPECT_EQ(display(uint16_t(k)), "?");
    }
    for (int i = 0; i < ACTIONS; ++i) EXPECT_EQ(action_by_name(action_name(Action(i))), Action(i));
}

TEST(Keymap, TheSettingsFormHoldsOnlyWhatDiffers) {
    reset_bindings();
    EXPECT_TRUE(settings_keys().empty());
    BINDINGS.with_borrow_mut([](Bindings& b) {
        assign(b, Action::Journal, uint16_t(Key::M));
        assign(b, Action::Console, uint16_t(Key::Backslash));
    });
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const Pairs keys = settings_keys();
    EXPECT_EQ(keys, (Pairs{{"Minimap", "J"}, {"Journal", "M"}, {"Console", "Backslash"}}));
    load_from({{"Wait1", "Q"}});
    EXPECT_EQ(settings_keys(), (Pairs{{"Wait1", "Q"}}));
    load_from(keys);
    EXPECT_EQ(settings_keys(), keys);
    load_from({});
    EXPECT_TRUE(settings_keys().empty());
    EXPECT_EQ(LISTENING.slot(), NONE);
}

}  // namespace
}  // namespace ui::keymap

namespace ui::keymap {
namespace {

// The key settings waiting for a key, with this frame's pressed keys.
bool press(std::vector<uint16_t> keys, std::vector<std::pair<std::string, std::string>>& settings) {
    frame_input::STATE.with_borrow_mut([&](frame_input::State& s) { s.inject_now = keys; });
    const bool changed = take_new_key(settings);
    frame_input::STATE.with_borrow_mut([](frame_input::State& s) { s.inject_now.clear(); });
    return changed;
}

TEST(Keymap, TakingANewKey) {
    reset_bindings();
    std::vector<std::pair<std::string, std::string>> settings;
    LISTENING.slot() = uint8_t(Action::Journal);
    EXPECT_FALSE(press({uint16_t(shell::Key::Enter), uint16_t(shell::Key::Left)}, settings));
    EXPECT_EQ(LISTENING.slot(), uint8_t(Action::Journal));  // keys outside the table wait on
    EXPECT_TRUE(press({uint16_t(shell::Key::M)}, settings));
    EXPECT_EQ(LISTENING.slot(), NONE);
    EXPECT_EQ(settings, (std::vector<std::pair<std::string, std::string>>{{"Minimap", "J"}, {"Journal", "M"}}));
    LISTENING.slot() = uint8_t(Action::Photo);
    EXPECT_FALSE(press({uint16_t(shell::Key::Escape), uint16_t(shell::Key::K)}, settings));
    EXPECT_EQ(LISTENING.slot(), NONE);
    EXPECT_EQ(key_for(Action::Photo), uint16_t(shell::Key::P));
    EXPECT_FALSE(press({uint16_t(shell::Key::K)}, settings));  // nobody listens
    reset_bindings();
}

}  // namespace
}  // namespace ui::keymap

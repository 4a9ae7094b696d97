// Key bindings.
#include "ui/keymap/keymap.hpp"

#include <gtest/gtest.h>

#include "ui/shell/keys.hpp"

namespace ui::keymap {
namespace {

using shell::Key;

TEST(Keymap, StoredBindingsApplyOverTheDefaults) {
    reset_bindings();
    apply_bindings({{"Photo", "K"}, {"Journal", "Enter"}, {"photo", "L"}, {"Music", "F12"}, {"Help", "F13"},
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

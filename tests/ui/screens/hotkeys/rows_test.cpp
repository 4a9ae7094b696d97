// The key help's rows, placeholders and tiles as the player meets them.
#include "ui/screens/hotkeys/rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ui/shell/keys.hpp"

namespace ui::hotkeys {
namespace {

using keymap::Action;

class KeyHelpRows : public ::testing::Test {
protected:
    void TearDown() override { keymap::reset_bindings(); }
    static bool has_action(const std::vector<Tile>& ts, Action a) {
        return std::any_of(ts.begin(), ts.end(), [&](const Tile& t) { return t.action == a; });
    }
    static bool listed(uint8_t context, std::string_view keys) {
        const auto rows = text_rows(context);
        return std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.keys == keys; });
    }
};

TEST_F(KeyHelpRows, EveryContextEndsWithTheCommonRowsAndCountsItsOwn) {
    const std::vector<size_t> own{4, 4, 23, 4, 4, 12, 6, 4, 2, 4, 3, 3, 0, 6, 3};
    for (uint8_t c = 0; c < CONTEXTS; ++c) {
        const auto rows = all_rows(c);
        ASSERT_EQ(rows.size(), own[c] + 8) << int(c);
        EXPECT_EQ(rows[own[c]].keys, "{Help}");
        EXPECT_EQ(rows.back().description, "\"No\" in a question");
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].own, i < own[c]);
        EXPECT_FALSE(place_name(c).empty());
    }
    EXPECT_EQ(place_name(2), "World map");
    EXPECT_EQ(place_name(14), "Watching a record");
}

TEST_F(KeyHelpRows, PlaceholdersTakeTheBoundKeys) {
    EXPECT_EQ(fill_keys("{QuickSave} / {QuickLoad}"), "F5 / F9");
    EXPECT_EQ(fill_keys("{Console} x {Console}"), "~ x ~");
    EXPECT_EQ(fill_keys("{Nothing}"), "{Nothing}");
    keymap::BINDINGS.with_borrow_mut([](keymap::Bindings& b) { b[Action::QuickSave] = *keymap::key_by_name("F6"); });
    EXPECT_EQ(fill_keys("{QuickSave}"), "F6");
}

TEST_F(KeyHelpRows, OneTilePerKeyTheFirstInRowOrder) {
    const auto ts = tiles(2);
    std::set<uint16_t> keys;
    for (const Tile& t : ts) EXPECT_TRUE(keys.insert(t.key).second) << t.label;
    // EndEndlessWait shares F5 with QuickSave by default: no tile.
    EXPECT_FALSE(has_action(ts, Action::EndEndlessWait));
    EXPECT_FALSE(has_action(ts, Action::EndlessWait));
    EXPECT_TRUE(has_action(ts, Action::QuickSave));
    // Own plain keys give tiles, paired descriptions split.
    const auto wait = row_tiles("{Wait1} / {Wait4}", "wait 1 / wait 4", true);
    ASSERT_EQ(wait.size(), 2u);
    EXPECT_EQ(wait[1].description, "wait 4");
    EXPECT_EQ(row_tiles("Esc", "x", true).at(0).key, uint16_t(shell::Key::Escape));
    EXPECT_TRUE(row_tiles("Esc", "x", false).empty());
    EXPECT_TRUE(row_tiles("Ctrl+A / C / X / V", "x", true).empty());
}

TEST_F(KeyHelpRows, EndEndlessWaitGetsItsTileOnceMoved) {
    keymap::BINDINGS.with_borrow_mut(
        [](keymap::Bindings& b) { b[Action::EndEndlessWait] = *keymap::key_by_name("F8"); });
    EXPECT_TRUE(has_action(tiles(2), Action::EndEndlessWait));
}

TEST_F(KeyHelpRows, YesAndNoAreAlwaysListedNeverTiles) {
    for (uint8_t c = 0; c < CONTEXTS; ++c) {
        EXPECT_TRUE(listed(c, "Y / Enter")) << int(c);
        EXPECT_TRUE(listed(c, "N / Esc")) << int(c);
    }
    EXPECT_TRUE(listed(2, "Click"));
    EXPECT_FALSE(listed(2, "{Journal}"));
}

TEST_F(KeyHelpRows, TilesEnabledByTheKeyFlags) {
    const auto find = [](uint8_t c, Action a) {
        for (const Tile& t : tiles(c))
            if (t.action == a) return t;
        ADD_FAILURE() << "no tile";
        return Tile{};
    };
    constexpr uint64_t FOCUS = 1, GAME = 1ull << 16;
    struct Case {
        uint8_t context;
        Action action;
        uint64_t flags;
        bool enabled;
    };
    const Case cases[] = {
        {2, Action::QuickSave, GAME, true},       {2, Action::QuickSave, GAME | FOCUS, false},
        {2, Action::Journal, GAME | FOCUS, true}, {2, Action::QuickSave, GAME | (1ull << 24), false},
        {12, Action::QuickLoad, 0, false},        {12, Action::LatestAutosave, 0, false},
        {12, Action::Language, 0, true},          {0, Action::QuickLoad, 0, true},
        {0, Action::Music, FOCUS, false},         {0, Action::Music, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tile_enabled(c.context, find(c.context, c.action), c.flags, false), c.enabled)
            << int(c.context) << " " << keymap::action_name(c.action);
    EXPECT_FALSE(tile_enabled(0, find(0, Action::QuickLoad), 0, true));
    // The map editor lists only the common rows.
    EXPECT_EQ(all_rows(12).size(), 8u);
}

}  // namespace
}  // namespace ui::hotkeys

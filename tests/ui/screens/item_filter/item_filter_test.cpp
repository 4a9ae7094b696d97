// The item filter: type-to-search with Latin and Cyrillic letters, reserved
// keys and punctuation ignored, the 60-character limit, Escape and Enter,
// the group row's order and "All" by a second click, and its icons.
#include "ui/screens/item_filter/item_filter.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "game/rules/content/content.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace {

using ui::shell::FrameScript;
using ui::shell::HeadlessShell;
using ui::shell::Key;

const ui::shell::Rect FIELD{100, 100, 200, 24};

// Runs the field for the frames of the script; answers each frame's flags.
std::vector<ui::item_filter::Keys> run(HeadlessShell&, FrameScript script, std::string& text, int n,
                                       std::vector<uint16_t> reserved = {}) {
    std::vector<ui::item_filter::Keys> out;
    // Script frames count from a shell's first frame: a fresh shell a run.
    HeadlessShell shell;
    ui::shell::set_active(&shell);
    shell.set_script(std::move(script));
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            ui::frame_input::begin_frame();
            out.push_back(ui::item_filter::field_hinted("army:pack-filter", text, FIELD, reserved, 0, 24, true, "…"));
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    ui::shell::set_active(nullptr);
    return out;
}

class ItemFilter : public ::testing::Test {
protected:
    // The frames turn the input layer: it comes back after each test.
    morvek_test::KeptInput kept_input;
    void SetUp() override {
        ui::shell::set_active(&shell);
        ui::widgets::clear_focus();
    }
    void TearDown() override {
        ui::widgets::clear_focus();
        ui::shell::set_active(nullptr);
    }
    HeadlessShell shell;
};

TEST_F(ItemFilter, TypingALetterOrDigitStartsTheSearch) {
    struct Case {
        const char* typed;
        std::string text;
    };
    for (const Case& c : {Case{"a", "a"}, Case{"щит", "щит"}, Case{"7b", "7b"}, Case{"!a", ""}, Case{" a", ""}}) {
        ui::widgets::clear_focus();
        std::string text;
        run(shell, FrameScript().type(1, c.typed), text, 3);
        EXPECT_EQ(text, c.text) << c.typed;
    }
    ui::widgets::clear_focus();
    std::string text;
    run(shell, FrameScript().key(1, Key::I).type(1, "i"), text, 3, {uint16_t(Key::I)});
    EXPECT_EQ(text, "") << "a key the screen uses for itself";
}

TEST_F(ItemFilter, TheSixtyFirstCharacterIsRefused) {
    std::string text;
    run(shell, FrameScript().type(1, std::string(59, 'x')).type(2, "жyz"), text, 4);
    EXPECT_EQ(text, std::string(59, 'x') + "ж");
}

TEST_F(ItemFilter, EscapeAndEnter) {
    std::string text = "bow";
    auto flags = run(shell, FrameScript().key(1, Key::Escape), text, 3);
    EXPECT_EQ(text, "") << "Escape on an unfocused field with text clears it";
    EXPECT_TRUE(flags[1].active);
    flags = run(shell, FrameScript().key(1, Key::Escape), text, 3);
    EXPECT_FALSE(flags[1].active) << "an empty unfocused field leaves Escape to the screen";
    ui::widgets::take_focus("army:pack-filter");
    text = "   ";
    flags = run(shell, FrameScript().key(1, Key::Enter), text, 3);
    EXPECT_FALSE(flags[1].submitted);
    EXPECT_TRUE(flags[1].active) << "keeps focus";
    text = "bow";
    flags = run(shell, FrameScript().key(1, Key::Enter), text, 3);
    EXPECT_TRUE(flags[1].submitted);
}

TEST_F(ItemFilter, GroupRowOrderAndAllOnASecondClick) {
    rules::content::Content c = rules::content::Content::builtin();
    const ui::assets::Assets assets;
    std::vector<ui::shell::Rect> rects;
    for (int i = 0; i < 8; ++i) rects.push_back({float(10 + 50 * i), 10, 44, 44});
    EXPECT_EQ(ui::item_filter::ROW_ORDER, (std::array<uint8_t, 8>{3, 2, 1, 4, 5, 6, 7, 8}));
    uint8_t group = 0;
    // Three clicks one after another, each once the last is up: the first
    // icon, the first again, the second. Each acts on its release.
    const uint64_t second = FrameScript::click_end(1) + 1, third = FrameScript::click_end(second) + 1,
                   end = FrameScript::click_end(third);
    shell.set_script(FrameScript().click(1, 0, 32, 32).click(second, 0, 32, 32).click(third, 0, 82, 32));
    std::vector<uint8_t> seen, want;
    for (uint64_t i = 0; i <= end; ++i) want.push_back(i < second - 1 ? 0 : i < third - 1 ? 3 : i < end ? 0 : 2);
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (uint64_t i = 0; i <= end; ++i) {
            ui::frame_input::begin_frame();
            group = ui::item_filter::group_row(c, assets, rects, 8, group);
            seen.push_back(group);
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    EXPECT_EQ(seen, want);
}

TEST(ItemFilterIcons, ShieldsNamedAsShieldsAndPlainWeaponsFirst) {
    rules::content::Content c;
    auto item = [&](uint32_t id, qm::data::ArtefactType t, const char* name) {
        qm::data::ArtefactDef d;
        d.global_index = id;
        d.type = t;
        d.name = name;
        c.items.push_back(d);
    };
    item(5, qm::data::ArtefactType::Shield, "Баклер");
    item(9, qm::data::ArtefactType::Shield, "Большой ЩИТ");
    item(2, qm::data::ArtefactType::Staff, "Посох");
    item(7, qm::data::ArtefactType::BlowWeapon, "Меч");
    c.reindex();
    EXPECT_EQ(ui::item_filter::group_icon(c, 4), 9u);
    EXPECT_EQ(ui::item_filter::group_icon(c, 1), 7u);
    EXPECT_EQ(ui::item_filter::group_icon(c, 6), std::nullopt);
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    const auto cells = ui::item_filter::row_cells({0, 0, 9 * 40 + 8 * 4, 30});
    EXPECT_FLOAT_EQ(cells[8].x, 8 * 44);
    EXPECT_FLOAT_EQ(cells[8].w, 40);
    ui::chrome::K_OVERRIDE.slot().reset();
}

}  // namespace

// The studio's settings window and its rows, clicked and typed at as a user
// would on frames of a toolkit context with no renderer: rebinding with its
// refusals, the wait for a key and what ends it, "Reset all", the fixed
// clipboard rows; and the burn question's and a problem's rows.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "support/ui/kit/gui_frames.hpp"
#include "ui/screens/studio/rows/rows.hpp"
#include "ui/screens/studio/settings/settings.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

using morvek_test::GuiFrames;
using ui::shell::Key;
namespace settings = ui::studio::settings;

struct Settings {
    GuiFrames g;
    settings::Window w;
    ui::settings::StudioPrefs prefs;
    Settings() {
        g.prepare = [](ui::gui_host::Host& h) { ui::studio::theme::apply(h, 100); };
        w.open = true;
        frame();
    }
    void frames(const GuiFrames::Hand& hand) {
        for (const auto& e : hand) frame(e);
    }
    void frame(const GuiFrames::Events& events = {}) {
        g.frame(
            events, [&] { w.show(prefs, 100); }, [&](ui::gui_host::Queue& q) { w.keys(q, prefs, {}); });
    }
    // A click on a text shown in the last frame (its release lands in the
    // next), and a frame that shows what it did.
    void click(const std::string& text, size_t nth = 0) {
        const auto at = g.where(text, nth);
        ASSERT_TRUE(at) << text << " is not shown";
        frames(GuiFrames::click(*at));
        frame();
        frame();
    }
    // Turns the wheel over the window until the text shows.
    void scroll_to(const std::string& text) {
        for (int i = 0; i < 40 && !g.shown(text); ++i) {
            const auto hint = g.where("Reset all");
            ASSERT_TRUE(hint);
            frame({ui::shell::MouseMoveEvent{hint->first, hint->second + 120}, ui::shell::WheelEvent{0, -1}});
        }
        ASSERT_TRUE(g.shown(text)) << text;
    }
    // The `label` of the row whose other text is `row` (the same line).
    std::optional<std::pair<float, float>> in_row(const std::string& row, const std::string& label) const {
        const auto r = g.where(row);
        if (!r) return std::nullopt;
        for (const auto& at : g.all(label))
            if (std::abs(at.second - r->second) < 8) return at;
        return std::nullopt;
    }
    void shortcuts() {
        click("Keyboard shortcuts");
        ASSERT_EQ(w.section, 1);
    }
};

TEST(StudioSettings, AKeyTakenByAnotherCommandIsRefusedAndNamed) {
    Settings s;
    s.shortcuts();
    s.click("Ctrl+S");
    ASSERT_EQ(s.w.capturing, "save");
    EXPECT_TRUE(s.g.shown("Press a key…"));
    s.frames(GuiFrames::key(Key::Z, {Key::LeftControl}));
    s.frame();
    EXPECT_EQ(s.w.capturing, std::nullopt);
    EXPECT_TRUE(s.g.shown("Taken by: Undo"));
    EXPECT_TRUE(s.prefs.keys.empty());
    EXPECT_EQ(ui::studio::commands::binding_of(ui::studio::commands::row("save"), s.prefs.keys)->text(), "Ctrl+S");
    // Any key button clicked drops the message; a free key is then taken.
    s.click("Ctrl+Shift+S");
    EXPECT_FALSE(s.g.shown("Taken by"));
    ASSERT_EQ(s.w.capturing, "save-all");
    s.frames(GuiFrames::key(Key::G, {Key::LeftControl}));
    s.frame();
    EXPECT_EQ(s.prefs.keys["save-all"], "Ctrl+G");
    EXPECT_TRUE(s.g.shown("Ctrl+G"));
}

TEST(StudioSettings, ASectionSwitchOrClosingAbandonsTheWait) {
    Settings s;
    s.shortcuts();
    s.click("Ctrl+S");
    ASSERT_EQ(s.w.capturing, "save");
    s.click("Interface");
    EXPECT_EQ(s.w.capturing, std::nullopt);
    EXPECT_EQ(s.w.section, 0);

    s.shortcuts();
    s.click("Ctrl+S");
    ASSERT_EQ(s.w.capturing, "save");
    // The window's close button, at the right of its title bar.
    const ImGuiWindow* win = ImGui::FindWindowByName("###studio-settings");
    ASSERT_TRUE(win);
    const ImRect title = win->TitleBarRect();
    const float size = ImGui::GetFontSize(), pad = ImGui::GetStyle().FramePadding.x;
    s.frames(GuiFrames::click({title.Max.x - pad - size / 2, title.Min.y + title.GetHeight() / 2}));
    s.frame();
    EXPECT_FALSE(s.w.open);
    EXPECT_EQ(s.w.capturing, std::nullopt);
    // A key afterwards binds nothing.
    s.frames(GuiFrames::key(Key::F8));
    s.frame();
    EXPECT_TRUE(s.prefs.keys.empty());
}

TEST(StudioSettings, ResetAllEmptiesTheOverridesAndLeavesAWaitForAKey) {
    Settings s;
    s.shortcuts();
    // Disabled with no overrides: a click changes nothing.
    s.click("Reset all");
    EXPECT_TRUE(s.prefs.keys.empty());
    s.prefs.keys = {{"undo", ""}, {"save", "F9"}};
    s.w.refused = ui::studio::rows::KeyNote{"redo", std::string("undo")};
    s.frame();
    s.click("Ctrl+Shift+S");
    ASSERT_EQ(s.w.capturing, "save-all");
    s.w.refused = ui::studio::rows::KeyNote{"redo", std::string("undo")};
    s.frame();
    s.click("Reset all");
    EXPECT_TRUE(s.prefs.keys.empty());
    EXPECT_EQ(s.w.refused, std::nullopt);
    EXPECT_EQ(s.w.capturing, "save-all");
}

TEST(StudioSettings, TheFourClipboardRowsAreFixed) {
    Settings s;
    // A hand-edited file gives copy an override: it still cannot be changed.
    s.prefs.keys = {{"copy", "F9"}};
    s.shortcuts();
    // Undo's Reset, once it has an override, works.
    s.prefs.keys["undo"] = "F9";
    s.frame();
    auto reset = s.in_row("Undo", "Reset");
    ASSERT_TRUE(reset);
    s.frames(GuiFrames::click(*reset));
    s.frame();
    s.frame();
    EXPECT_EQ(s.prefs.keys.count("undo"), 0u);
    // Their key text is a label: clicking it waits for no key.
    s.scroll_to("Paste in place");
    for (const char* key : {"Ctrl+C", "Ctrl+X", "Ctrl+V", "Ctrl+Shift+V"}) {
        s.click(key);
        EXPECT_EQ(s.w.capturing, std::nullopt) << key;
    }
    // Copy's Reset stays disabled.
    reset = s.in_row("Copy", "Reset");
    ASSERT_TRUE(reset);
    s.frames(GuiFrames::click(*reset));
    s.frame();
    s.frame();
    EXPECT_EQ(s.prefs.keys.count("copy"), 1u);
}

TEST(StudioSettings, TheInterfaceSectionSetsTheScaleAndFieldKeys) {
    Settings s;
    EXPECT_TRUE(s.g.shown("100 %"));
    s.click("100 %");
    s.click("130 %");
    EXPECT_EQ(s.prefs.scale, 130u);
    s.click("File keys in labels");
    EXPECT_TRUE(s.prefs.field_keys);
    s.click("Reset layout");
    EXPECT_TRUE(s.w.reset_layout);
}

TEST(StudioRows, BurnThenCancelInOneFrameAnswersNo) {
    GuiFrames g;
    g.prepare = [](ui::gui_host::Host& h) { ui::studio::theme::apply(h, 100); };
    std::optional<bool> answer;
    ImGuiID cancel = 0;
    bool activate_cancel = false;
    const auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::Begin("Burn everything?");
        cancel = ImGui::GetID("Cancel");
        if (std::exchange(activate_cancel, false)) ImGui::ActivateItem(cancel);
        ui::studio::rows::burn_confirmation(answer);
        ImGui::End();
    };
    // A window sized to its content shows from its second frame.
    g.frame({}, draw);
    g.frame({}, draw);
    EXPECT_EQ(answer, std::nullopt) << "no answer while nothing is pressed";
    const auto burn = g.where("Burn");
    ASSERT_TRUE(burn);
    // Burn alone: yes, and Cancel is still drawn in that frame.
    g.frames(GuiFrames::click(*burn), draw);
    g.frame({}, draw);
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(g.shown("Cancel"));
    // Both in one frame: Burn's release and Cancel's activation land together.
    answer.reset();
    activate_cancel = true;
    g.frames(GuiFrames::click(*burn), draw);
    g.frame({}, draw);
    EXPECT_EQ(answer, false);
}

TEST(StudioRows, AProblemShowsItsFirstLineMessageAndHint) {
    struct Case {
        std::optional<std::string> hint;
        std::optional<std::string> line;
    };
    const Case cases[] = {{std::nullopt, std::nullopt}, {std::string(""), "Hint: "}, {"add a map", "Hint: add a map"}};
    for (const Case& c : cases) {
        GuiFrames g;
        pack::diag::Diagnostic d;
        d.message = "the map has no hero";
        d.hint = c.hint;
        int first = 0;
        for (int f = 0; f < 2; ++f)
            g.frame({}, [&] {
                ImGui::Begin("problems");
                ui::studio::rows::problem_details(d, [&] {
                    ++first;
                    ImGui::TextUnformatted("E001");
                });
                ImGui::End();
            });
        EXPECT_EQ(first, 2) << "once a frame";
        EXPECT_TRUE(g.shown("the map has no hero"));
        EXPECT_EQ(g.shown("Hint:"), c.line.has_value());
        if (c.line) {
            EXPECT_TRUE(g.shown(*c.line));
        }
    }
}

}  // namespace

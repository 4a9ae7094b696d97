// The studio's window clicked and pressed as a user would: the scale in
// force, what holds the command keys, the drawer's switches, the undo
// button's state and hover text, the top bar's hover texts under the bar,
// a problem opening its file, a new error opening the drawer, the
// unsaved-changes prompt, the tool column, the Map tab's strip inside its
// tab with every tool.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <fstream>

#include "support/authoring/studio/deep_folder.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/screens/studio/commands/commands.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/viewer.hpp"
#include "ui/screens/studio/window.hpp"

namespace {

namespace fs = std::filesystem;
using studio_screen_test::Package;
using studio_screen_test::Studio;
using studio_screen_test::problem;
using ui::shell::Key;
using pack::diag::Severity;
namespace icons = ui::studio::icons;

// A check that finds these problems, taken after its own fast build.
void checked(Studio& t, std::vector<pack::diag::Diagnostic> found) {
    t.function_key(Key::F7);
    const uint64_t g = t.builds->sent.back().first;
    t.deliver(t.fast(g));
    t.deliver(Studio::check(g, std::move(found)));
    t.frame();
    t.frame();
}

TEST(StudioWindow, TheScaleInForceIsTheNearestStep) {
    for (auto [stored, applied] : {std::pair{117u, 1.2f}, {85u, 0.8f}, {0u, 1.0f}, {200u, 1.5f}}) {
        Package p;
        Studio t(p.path());
        t.prefs.scale = stored;
        t.frame();
        EXPECT_FLOAT_EQ(t.g.host.pixels_per_point(), applied) << stored;
        EXPECT_EQ(ui::studio::shown_scale(stored), uint32_t(applied * 100 + 0.5f)) << stored;
    }
}

TEST(StudioWindow, NoCommandRunsWhileAPromptThePaletteOrACaptureHoldsTheKeys) {
    using Hold = void (*)(ui::studio::StudioScreen&);
    const std::pair<const char*, Hold> holds[] = {
        {"the unsaved-changes prompt", [](ui::studio::StudioScreen& s) { s.leave_prompt = true; }},
        {"the command palette", [](ui::studio::StudioScreen& s) { s.palette.open_empty(); }},
        {"a key capture",
         [](ui::studio::StudioScreen& s) {
             s.settings.open = true;
             s.settings.section = 1;
             s.settings.capturing = "save";
         }},
        {"the stamp-name question", [](ui::studio::StudioScreen& s) { s.canvas.save_stamp_open = true; }},
        {"an outside change",
         [](ui::studio::StudioScreen& s) {
             s.conflicts.push_back({"texts/en.toml", "x", {}});
         }},
    };
    for (const auto& [name, hold] : holds) {
        Package p;
        Studio t(p.path());
        t.settle();
        hold(t.s);
        t.frame();
        const size_t sent = t.builds->sent.size();
        t.function_key(Key::F7);
        // A capture takes the first key as its answer; other holds see more.
        if (!t.s.settings.open) {
            t.key(Key::Num2, {Key::LeftAlt});
            t.key(Key::B);
        }
        EXPECT_FALSE(t.s.check_pending) << name;
        EXPECT_EQ(t.builds->sent.size(), sent) << name;
        EXPECT_EQ(t.s.active, ui::studio::workspaces::Kind::Map) << name;
        EXPECT_EQ(t.s.canvas.tool, 0) << name;
    }
    // With nothing open the same keys run.
    Package p;
    Studio t(p.path());
    t.settle();
    t.key(Key::B);
    EXPECT_EQ(t.s.canvas.tool, ui::studio::map_tab::BRUSH);
    t.key(Key::Num2, {Key::LeftAlt});
    EXPECT_EQ(t.s.active, ui::studio::workspaces::Kind::Story);
}

TEST(StudioWindow, TheDrawersSwitchesOpenChangeAndCloseIt) {
    Package p;
    Studio t(p.path());
    t.settle();
    struct Step {
        const char* click;
        bool open;
        ui::studio::DrawerTab tab;
    } steps[] = {
        {"Problems", true, ui::studio::DrawerTab::Problems}, {"Problems", false, ui::studio::DrawerTab::Problems},
        {"Output", true, ui::studio::DrawerTab::Output},     {"Problems", true, ui::studio::DrawerTab::Problems},
        {"Output", true, ui::studio::DrawerTab::Output},     {"Output", false, ui::studio::DrawerTab::Output},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(t.click(s.click)) << s.click;
        EXPECT_EQ(t.s.drawer_open, s.open) << s.click;
        EXPECT_EQ(t.s.drawer_tab, s.tab) << s.click;
    }
    EXPECT_TRUE(t.g.shown("Problems")) << "the switches stay with the drawer closed";
    ASSERT_TRUE(t.click("Output"));
    EXPECT_TRUE(t.g.shown("Nothing yet."));
}

TEST(StudioWindow, UndoIsDisabledWithoutAStepAndNamesItsStepOnHover) {
    Package p;
    Studio t(p.path());
    t.settle();
    const std::string undo = icons::text(icons::ARROW_CCW);
    const auto at = t.g.where(undo);
    ASSERT_TRUE(at);
    t.frames(morvek_test::GuiFrames::click(*at));
    t.frame();
    EXPECT_TRUE(t.s.log.empty()) << "a disabled undo does nothing";

    ASSERT_EQ(t.s.workspace.create_text_file("notes.txt", "hello\n", "new notes"), std::nullopt);
    t.frame({ui::shell::MouseMoveEvent{at->first, at->second}});
    for (int i = 0; i < 40; ++i) t.frame();  // the hover delay
    EXPECT_TRUE(t.g.shown("Undo · Ctrl+Z (new notes)"));
    t.frames(morvek_test::GuiFrames::click(*at));
    t.frame();
    ASSERT_FALSE(t.s.log.empty());
    EXPECT_EQ(t.s.log.back(), "Undone: new notes");
}

// The last frame's text that reads exactly `shown`.
std::optional<ui::text_probe::Drawn> drawn(const std::string& shown) {
    return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        std::optional<ui::text_probe::Drawn> out;
        for (const auto& d : log)
            if (!out && d.text == shown) out = d;
        return out;
    });
}

// Each item of the top bar hovered: its hover text opens under the bar
// (36 high) and on the screen, so it hides none of the bar's buttons.
TEST(StudioWindow, TheTopBarsHoverTextsOpenUnderTheBar) {
    Package p;
    Studio t(p.path());
    t.settle();
    const std::pair<std::string, std::string_view> items[] = {
        {"Map workspace", "ws-map"},
        {"Story workspace", "ws-story"},
        {icons::text(icons::FLOPPY), "save"},
        {icons::text(icons::ARROW_CCW), "undo"},
        {icons::text(icons::ARROW_CW), "redo"},
        {icons::text(icons::SHIELD_CHECK), "check"},
        {icons::text(icons::PLAY), "play"},
        {"Commands and objects", "palette"},
        {icons::text(icons::GEAR), "settings"},
        {icons::text(icons::LEAVE_BOX), "exit"},
    };
    for (const auto& [item, id] : items) {
        const auto at = t.g.where(item);
        ASSERT_TRUE(at) << id;
        t.frame({ui::shell::MouseMoveEvent{at->first, at->second}});
        for (int i = 0; i < 40; ++i) t.frame();  // the hover delay
        const std::string tip = ui::studio::commands::tip(ui::studio::commands::row(id), {});
        const auto shown = drawn(tip);
        ASSERT_TRUE(shown) << tip;
        EXPECT_GE(shown->y - shown->size, 36) << tip;
        EXPECT_GE(shown->x, 0) << tip;
        EXPECT_LE(shown->x + shown->width, 1280) << tip;
        t.frame({ui::shell::MouseMoveEvent{640, 400}});
        t.frame();
    }
}

TEST(StudioWindow, AProblemClickedOpensItsFileShowsItsMapAndBringsTheScriptTabForward) {
    Package p;
    Studio t(p.path());
    t.settle();
    ASSERT_EQ(t.s.map_view.shown, "coast");
    checked(t, {problem(Severity::Warning, "maps/inland/map.toml", 3, "a warning inland")});
    ASSERT_TRUE(t.click("Problems"));
    ASSERT_TRUE(t.click("a warning inland"));
    EXPECT_EQ(t.s.map_view.shown, "inland");
    ASSERT_TRUE(t.s.selected_doc);
    EXPECT_EQ(t.s.workspace.docs[*t.s.selected_doc].path, "maps/inland/map.toml");
    EXPECT_EQ(t.s.open_file, "maps/inland/map.toml");
    // The Script tab took the reveal: its editor's cursor is at the start of
    // line 3 (characters, as the editor counts).
    EXPECT_EQ(t.s.reveal, ui::studio::Reveal());
    const std::string inland = t.s.workspace.docs[*t.s.selected_doc].text;
    const size_t third = inland.find('\n', inland.find('\n') + 1) + 1;
    ASSERT_NE(ImGui::GetActiveID(), 0u) << "the editor is focused";
    EXPECT_EQ(size_t(ImGui::GetCurrentContext()->InputTextState.GetCursorPos()),
              size_t(std::count_if(inland.begin(), inland.begin() + ptrdiff_t(third),
                                   [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; })));
    // The Script tab joined the Map tab's leaf and is shown there; the
    // arrangement is kept as changed.
    const auto found = ui::studio::workspaces::find(t.s.layouts[0], ui::studio::Tab::Script);
    ASSERT_TRUE(found);
    const auto* leaf = ui::studio::workspaces::at(t.s.layouts[0], found->leaf);
    EXPECT_EQ(leaf->tabs.front(), ui::studio::Tab::Map);
    EXPECT_EQ(leaf->active, found->index);
    EXPECT_TRUE(t.prefs.layouts.count("mvpack-map-3"));
}

TEST(StudioWindow, EveryLineOfAProblemAnswersTheClick) {
    auto hinted = problem(Severity::Warning, "maps/inland/map.toml", 3, "a warning inland");
    hinted.hint = "a hint below it";
    for (const char* line : {"maps/inland/map.toml:3", "a warning inland", "Hint: a hint below it"}) {
        Package p;
        Studio t(p.path());
        t.settle();
        checked(t, {hinted});
        ASSERT_TRUE(t.click("Problems")) << line;
        ASSERT_TRUE(t.click(line)) << line;
        EXPECT_EQ(t.s.open_file, "maps/inland/map.toml") << line;
        EXPECT_EQ(t.s.map_view.shown, "inland") << line;
    }
}

TEST(StudioWindow, AProblemOfNoFileOpensNothingAndClearsTheReveal) {
    Package p;
    Studio t(p.path());
    t.settle();
    checked(t, {problem(Severity::Warning, "", std::nullopt, "a warning of the whole package")});
    t.s.reveal = ui::studio::RevealLine{7};
    ASSERT_TRUE(t.click("Problems"));
    ASSERT_TRUE(t.click("a warning of the whole package"));
    EXPECT_EQ(t.s.reveal, ui::studio::Reveal());
    EXPECT_FALSE(t.s.selected_doc);
    EXPECT_TRUE(t.s.workspace.docs.empty());
    EXPECT_TRUE(std::none_of(t.s.log.begin(), t.s.log.end(),
                             [](const std::string& l) { return l.find("cannot") != std::string::npos; }));
}

TEST(StudioWindow, ANewErrorOpensTheDrawerOnlyOnAScreenAtLeast600High) {
    for (const uint32_t high : {599u, 600u}) {
        Package p;
        Studio t(p.path(), {1280, high});
        t.settle();
        checked(t, {problem(Severity::Warning, "package.toml", 1, "only a warning")});
        EXPECT_FALSE(t.s.drawer_open) << high << ": a warning opens nothing";
        checked(t, {problem(Severity::Error, "package.toml", 1, "an error")});
        EXPECT_EQ(t.s.drawer_open, high >= 600) << high;
        EXPECT_EQ(t.s.drawer_tab, ui::studio::DrawerTab::Problems) << high;
        // The same error again is no new one.
        t.s.drawer_open = false;
        checked(t, {problem(Severity::Error, "package.toml", 1, "an error")});
        EXPECT_FALSE(t.s.drawer_open) << high;
    }
}

// The file list goes on past an entry it cannot read and marks that one.
TEST(StudioWindow, TheFileListMarksAnUnreadableFolderAndShowsTheRest) {
    Package p;
    const std::string deep = studio_test::too_deep(p.path(), "a");
    Studio t(p.path());
    t.settle();
    EXPECT_TRUE(t.g.shown("package.toml"));
    ASSERT_EQ(t.s.workspace.unreadable.size(), 1u);
    const auto& u = t.s.workspace.unreadable[0];
    EXPECT_TRUE(t.g.shown(u.path + " cannot be read: " + u.why)) << u.path;
    studio_test::remove_deep(p.path(), "a");
}

TEST(StudioWindow, SaveAllLeavesOnlyWhenEverySaveWorked) {
    for (const bool fails : {true, false}) {
        Package p;
        Studio t(p.path());
        t.settle();
        const size_t doc = t.s.workspace.open_doc("texts/en.toml").value();
        t.s.workspace.docs[doc].text += "added = \"x\"\n";
        if (fails) t.s.workspace.write_hook = [&] { fs::remove_all(p.path() / "texts"); };
        (void)t.s.run_command("exit", t.prefs);
        t.frame();
        t.frame();
        ASSERT_TRUE(t.g.shown("Save the changed files before leaving?"));

        ASSERT_TRUE(t.click("Save all"));
        EXPECT_FALSE(t.s.leave_prompt) << fails;
        EXPECT_EQ(t.action.has_value(), !fails) << fails;
        EXPECT_EQ(t.s.workspace.any_dirty(), fails);
        if (!fails) {
            std::ifstream in(p.path() / "texts" / "en.toml");
            EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("added = \"x\""), std::string::npos);
        }
    }
}

TEST(StudioWindow, TheProblemListHoldsAnInstallsProblemOnceWhenTheWorkspaceHasIt) {
    auto a = problem(Severity::Error, "maps/coast/map.toml", 4, "same");
    auto hinted = a;
    hinted.hint = "another hint";
    const auto list = ui::studio::problem_list({a}, {a, hinted});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], hinted);
    a.key = "army.guards";
    EXPECT_EQ(ui::studio::location_of(a), "maps/coast/map.toml:4 [army.guards]");
    EXPECT_EQ(ui::studio::location_of(problem(Severity::Error, "", std::nullopt, "x")), "");
}

TEST(StudioWindow, TheToolColumnShowsTheToolAndItsClickRunsTheCommand) {
    Package p;
    Studio t(p.path());
    t.settle();
    const auto lasso = t.g.where(icons::text(icons::LASSO));
    ASSERT_TRUE(lasso);
    t.frames(morvek_test::GuiFrames::click(*lasso));
    t.frame();
    t.frame();
    EXPECT_EQ(t.s.canvas.tool, ui::studio::map_tab::LASSO);
    EXPECT_TRUE(t.g.shown("Drag draws a lasso round cells"));
    // The trigger zone's button does nothing.
    const auto zone = t.g.where(icons::text(icons::NODES));
    ASSERT_TRUE(zone);
    t.frames(morvek_test::GuiFrames::click(*zone));
    t.frame();
    EXPECT_EQ(t.s.canvas.tool, ui::studio::map_tab::LASSO);
    // In the Story workspace there is no tool column.
    t.key(Key::Num2, {Key::LeftAlt});
    t.frame();
    EXPECT_FALSE(t.g.shown(icons::text(icons::LASSO)));
}

}  // namespace

namespace {

// With the side panels hidden the Map tab stands alone; what is done to it
// there is kept nowhere.
TEST(StudioWindow, TheSoloViewStoresNothingAndResettingDropsTheKey) {
    Package p;
    Studio t(p.path());
    t.settle();
    t.key(Key::Tab);
    ASSERT_TRUE(t.s.solo);
    EXPECT_FALSE(t.g.shown("Palette")) << "only the map";
    const auto before = t.s.layouts[0];
    const auto cross = t.g.where(icons::text(icons::CROSS));
    ASSERT_TRUE(cross);
    t.frames(morvek_test::GuiFrames::click(*cross));
    t.frame();
    t.frame();
    EXPECT_EQ(ui::studio::workspaces::to_json(t.s.layouts[0]), ui::studio::workspaces::to_json(before));
    EXPECT_TRUE(t.prefs.layouts.empty());
    EXPECT_TRUE(t.g.shown("Burn everything")) << "a fresh one-tab view each frame";
    // Shown again, a closed tab is a change kept until the layout is reset.
    t.key(Key::Tab);
    ASSERT_TRUE(t.click("Stamps"));
    ASSERT_TRUE(t.prefs.layouts.count("mvpack-map-3"));
    t.s.settings.open = true;
    t.frame();
    t.frame();
    ASSERT_TRUE(t.click("Reset layout"));
    EXPECT_TRUE(t.prefs.layouts.empty());
    namespace ws = ui::studio::workspaces;
    EXPECT_EQ(ws::to_json(t.s.layouts[0]), ws::to_json(ws::default_dock(ws::Kind::Map, 1280)));
}

}  // namespace

namespace {

// Every tool chosen as the user does, by its key or its palette item: the
// strip above the canvas keeps all its texts inside the Map tab, wrapping
// onto a row below where one is too narrow; "Burn everything" is there.
TEST(StudioWindow, TheMapTabsStripStaysInsideTheTabWithEveryTool) {
    Package p;
    Studio t(p.path());
    t.settle();
    const std::pair<const char*, Key> keys[] = {
        {"select", Key::V},   {"brush", Key::B}, {"eraser", Key::E}, {"fill", Key::G},  {"eyedropper", Key::I},
        {"marquee", Key::M},  {"lasso", Key::L}, {"wand", Key::W},   {"stamp", Key::S}, {"army", Key::A},
        {"building", Key::U}, {"point", Key::P}, {"hand", Key::H}};
    const auto inside = [&](const std::string& tool) {
        const auto& c = t.s.canvas;
        ASSERT_TRUE(c.rect_valid) << tool;
        const float right = c.rect_x + c.rect_w;
        bool burn = false;
        ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            for (const auto& d : log) {
                if (d.y >= c.rect_y || d.x < c.rect_x || d.x >= right) continue;
                EXPECT_LE(d.x + d.width, right + 0.5f) << tool << ": " << d.text;
                burn |= d.text == "Burn everything";
            }
        });
        EXPECT_TRUE(burn) << tool;
    };
    // The palette's first row under a heading: its hills, its first forest.
    const std::tuple<const char*, float, uint8_t> rows[] = {{"HILLS", 32, ui::studio::map_tab::HILLS},
                                                            {"FOREST", 26, ui::studio::map_tab::FOREST}};
    for (const auto& [heading, below, tool] : rows) {
        const auto at = t.g.where(heading);
        ASSERT_TRUE(at) << heading;
        t.frames(morvek_test::GuiFrames::click({at->first + 40, at->second + below}));
        t.frame();
        t.frame();
        EXPECT_EQ(t.s.canvas.tool, tool) << heading;
        inside(heading);
    }
    for (const auto& [tool, key] : keys) {
        t.key(key);
        t.frame();
        inside(tool);
    }
}

}  // namespace

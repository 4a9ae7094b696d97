// The Inspector tab on scripted toolkit frames over a selected market: the
// header's badge and names, the key under each label by the preference,
// the description under a text field, the search with its clear button,
// the section hidden by the previous frame's count for the same query, and
// an object whose id is typed anew.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "core/i18n/lang.hpp"
#include "support/child.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/screens/studio/icons/icons.hpp"

namespace {

using studio_screen_test::Studio;
using Sel = studio::map::Selection;
using morvek_test::GuiFrames;

// Exactly this text drawn last frame.
bool inspector_drew(const std::string& text) {
    return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        return std::any_of(log.begin(), log.end(), [&](const auto& d) { return d.text == text; });
    });
}

size_t drawn_times(const std::string& text) {
    return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        return size_t(std::count_if(log.begin(), log.end(), [&](const auto& d) { return d.text == text; }));
    });
}

struct Inspector : ::testing::Test {
    // The magnifier below the header (the tool bar has one too).
    std::optional<std::pair<float, float>> glass() const {
        const auto name = st.g.where("market_1");
        if (!name) return std::nullopt;
        for (const auto& at : st.g.all(ui::studio::icons::text(ui::studio::icons::MAGNIFIER)))
            if (at.second > name->second) return at;
        return std::nullopt;
    }
    studio_screen_test::Package pkg;
    // Tall enough for every row of a building.
    Studio st{pkg.path(), {1280, 1500}};
    void SetUp() override {
        i18n::set_lang(i18n::Lang::English);
        st.settle();
        ASSERT_TRUE(st.s.map_view.current());
        st.s.selection = Sel{Sel::Building{"market_1"}};
        st.s.bring_forward(ui::studio::Tab::Inspector);
        st.frame();
        st.frame();
    }
    // The search field keeps its text for the studio's next visit in the process.
    void TearDown() override {
        if (searched) clear();
    }
    // The search row's field and clear button, beside its magnifier.
    void search(const std::string& typed) {
        const auto at = glass();
        ASSERT_TRUE(at);
        searched = true;
        st.frames(GuiFrames::click({at->first + 60, at->second}));
        st.frame();
        st.frame({ui::shell::TextEvent{typed}});
    }
    void clear() {
        const auto row = glass();
        ASSERT_TRUE(row);
        for (const auto& at : st.g.all(ui::studio::icons::text(ui::studio::icons::CROSS)))
            if (std::abs(at.second - row->second) < 4 && at.first > row->first) {
                st.frames(GuiFrames::click(at));
                st.frame();
                return;
            }
        ADD_FAILURE() << "no clear button on the search row";
    }
    bool searched = false;
};

TEST_F(Inspector, TheHeaderTheDescriptionAndTheKeysUnderTheLabels) {
    EXPECT_TRUE(inspector_drew(ui::studio::icons::text(ui::studio::icons::TOWER))) << "the building's badge";
    EXPECT_TRUE(inspector_drew("Building"));
    EXPECT_TRUE(inspector_drew("market_1"));
    EXPECT_TRUE(inspector_drew("Fish Market")) << "the name's text in the package's English texts";
    EXPECT_FALSE(inspector_drew("gold_max")) << "keys only in the tooltips";
    st.prefs.field_keys = true;
    st.frame();
    for (const char* key : {"gold_max", "income", "cell", "faction"}) EXPECT_TRUE(inspector_drew(key)) << key;
}

TEST_F(Inspector, TheSearchNarrowsTheRowsAndItsClearButtonBringsThemBack) {
    search("gold");
    st.frame();
    EXPECT_TRUE(inspector_drew("Max gold"));
    EXPECT_FALSE(inspector_drew("Income"));
    EXPECT_FALSE(inspector_drew("Faction"));
    EXPECT_FALSE(inspector_drew("Fields")) << "with a query a plain list";
    clear();
    st.frame();
    for (const char* label : {"Fields", "Max gold", "Income", "Faction"}) EXPECT_TRUE(inspector_drew(label)) << label;
}

// A click on the search row's magnifier puts the keyboard into its field:
// what is typed next narrows the rows.
TEST_F(Inspector, AClickOnTheMagnifierPutsTheKeyboardIntoTheSearch) {
    const auto at = glass();
    ASSERT_TRUE(at);
    searched = true;
    st.frames(GuiFrames::click(*at));
    for (int i = 0; i < 9; ++i) st.frame();
    st.frame({ui::shell::TextEvent{"gold"}});
    st.frame();
    EXPECT_TRUE(inspector_drew("Max gold"));
    EXPECT_FALSE(inspector_drew("Income"));
}

TEST_F(Inspector, ASectionCountedEmptyForOneQueryComesBackAtOnceForAnother) {
    search("zz");
    st.frame();
    st.frame();
    EXPECT_FALSE(inspector_drew("Max gold"));
    clear();
    search("gold");
    EXPECT_TRUE(inspector_drew("Max gold")) << "the frame the query changed";
}

}  // namespace

namespace {

// Alt+2 switches the workspace while a field still holds the keyboard:
// the value typed is kept, as when the field loses focus.
TEST_F(Inspector, AValueTypedIsKeptWhenAWorkspaceKeyLeavesItsField) {
    const auto label = st.g.where("Max gold");
    ASSERT_TRUE(label);
    st.frames(GuiFrames::click({label->first + 120, label->second}));
    st.frame();
    st.frames(GuiFrames::key(ui::shell::Key::A, {ui::shell::Key::LeftControl}));
    st.frame({ui::shell::TextEvent{"777"}});
    ASSERT_NE(ImGui::GetActiveID(), 0u) << "the field has the keyboard";
    EXPECT_FALSE(st.s.workspace.any_dirty()) << "nothing before the field lets go";
    st.key(ui::shell::Key::Num2, {ui::shell::Key::LeftAlt});
    EXPECT_EQ(st.s.active, ui::studio::workspaces::Kind::Story);
    EXPECT_TRUE(st.s.workspace.any_dirty());
    EXPECT_TRUE(std::any_of(st.s.workspace.docs.begin(), st.s.workspace.docs.end(),
                            [](const studio::Doc& d) { return d.text.find("gold_max = 777") != std::string::npos; }));
}

// A value typed and not yet handed on (no Enter, no click elsewhere) is an
// unsaved change: the status says so, and Save all's key, pressed while the
// field still has the keyboard, writes it.
TEST_F(Inspector, AValueStillBeingTypedIsUnsavedAndSaveAllWritesIt) {
    const auto label = st.g.where("Max gold");
    ASSERT_TRUE(label);
    st.frames(GuiFrames::click({label->first + 120, label->second}));
    for (int i = 0; i < 9; ++i) st.frame();
    st.frames(GuiFrames::key(ui::shell::Key::A, {ui::shell::Key::LeftControl}));
    st.frame({ui::shell::TextEvent{"777"}});
    st.frame();
    st.frame();
    ASSERT_NE(ImGui::GetActiveID(), 0u) << "the field has the keyboard";
    EXPECT_TRUE(inspector_drew("Unsaved changes"));
    st.key(ui::shell::Key::S, {ui::shell::Key::LeftControl, ui::shell::Key::LeftShift});
    for (int i = 0; i < 9; ++i) st.frame();
    EXPECT_FALSE(st.s.workspace.any_dirty());
    ASSERT_FALSE(st.s.log.empty());
    EXPECT_EQ(st.s.log.back(), "All files saved.");
    EXPECT_NE(morvek_test::read_file(pkg.path() / "maps" / "coast" / "map.toml").find("gold_max = 777"),
              std::string::npos);
    EXPECT_FALSE(inspector_drew("Unsaved changes"));
}

// The map file changed on disk into a text that does not parse: the
// Inspector says the object is not in the map's text, rather than showing
// every field empty as if its values were gone.
TEST_F(Inspector, AMapTextThatDoesNotParseShowsNoEmptyFields) {
    ASSERT_TRUE(inspector_drew("Max gold"));
    pkg.write("maps/coast/map.toml", morvek_test::read_file(pkg.path() / "maps" / "coast" / "map.toml") + "\n[[army\n");
    st.changes->push_back("maps/coast/map.toml");
    st.frame();
    st.wait(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) st.frame();
    ASSERT_NE(st.s.workspace.text_of("maps/coast/map.toml").value().find("[[army\n"), std::string::npos)
        << "the text reloaded";
    EXPECT_FALSE(inspector_drew("Max gold"));
    EXPECT_TRUE(inspector_drew("The map changed since its last build: wait for the build"));
}

}  // namespace

namespace {

// An army placed on the map, its id typed longer in the Inspector and
// handed on with Enter: the Inspector goes on showing that army under its
// new id, its fields read from the file, not an empty form under the old one.
TEST_F(Inspector, AnIdTypedAnewShowsTheSameObjectAtOnce) {
    st.key(ui::shell::Key::A);
    st.frames(GuiFrames::click(st.s.canvas.cam.screen_of(20.5, 14.5)));
    st.settle();
    ASSERT_TRUE(inspector_drew("army_1")) << "the placed army is selected";
    const auto id = st.g.where("Id");
    ASSERT_TRUE(id);
    st.frames(GuiFrames::click({id->first + 120, id->second}));
    st.frame();
    st.key(ui::shell::Key::End);
    st.frame({ui::shell::TextEvent{"X"}});
    st.key(ui::shell::Key::Enter);
    st.frame();
    ASSERT_NE(st.s.workspace.text_of("maps/coast/map.toml").value().find("id = \"army_1X\""), std::string::npos);
    EXPECT_EQ(drawn_times("army_1X"), 2u) << "the header and the Id";
    EXPECT_TRUE(inspector_drew("[20, 14]")) << "the cell, read from the file";
}

}  // namespace

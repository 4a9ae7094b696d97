// The Variables tab of the example story, clicked and typed into as an
// author would: a rename across every story file as one undo step, a
// refused name on the Output page, links to the trigger and the dialog that
// use a variable, and new declarations with free names.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/ui/screens/studio/story_frames.hpp"

namespace {

namespace fs = std::filesystem;
using studio_screen_test::Studio;
using ui::shell::Key;

constexpr const char* STORY = "triggers/story.toml";

struct StoryTab : studio_screen_test::StoryStudio {
    using StoryStudio::StoryStudio;
    void rename(const std::string& shown, const std::string& typed) { ASSERT_TRUE(type_over(shown, typed)) << shown; }
};

TEST(StudioVariablesTab, ListsEachVariableWithItsStartAndTheTriggersThatUseIt) {
    StoryTab v;
    Studio& t = v.s();
    EXPECT_TRUE(t.g.shown("Variables 1"));
    EXPECT_TRUE(t.g.shown("Type and start"));
    EXPECT_TRUE(t.g.shown("flag: no"));
    EXPECT_TRUE(t.g.shown("Triggers:"));
    // The link reads the trigger's id; a click makes it the selected one.
    ASSERT_TRUE(t.click("paid_off "));
    EXPECT_EQ(t.s.selected_trigger, "t:paid_off");
}

TEST(StudioVariablesTab, AVariableSetInAChoiceLinksToItsDialog) {
    StoryTab v([](const fs::path& root) {
        const fs::path road = root / "dialogs" / "road.toml";
        std::string text = studio_screen_test::read_file(road);
        text.replace(text.find("then = [{ give_gold = -100 }]"), 29,
                     "then = [{ give_gold = -100 }, { set = \"paid\", value = true }]");
        std::ofstream(road, std::ios::binary) << text;
    });
    Studio& t = v.s();
    EXPECT_TRUE(t.g.shown("Triggers:"));
    ASSERT_TRUE(t.g.shown("Dialogs:"));
    const auto dialogs = *t.g.where("Dialogs:");
    bool linked = false;
    for (const auto& at : t.g.all("road "))
        linked |= std::abs(at.second - dialogs.second) < 4 && at.first > dialogs.first;
    EXPECT_TRUE(linked) << "road's link on the Dialogs line of the cell";
}

TEST(StudioVariablesTab, ARenameRewritesEveryStoryFileAsOneUndoStep) {
    StoryTab v;
    Studio& t = v.s();
    const std::string before = v.text(STORY);
    const std::string dialog_before = v.text("dialogs/road.toml");
    const size_t steps = t.s.workspace.history.undo.size();
    v.rename("paid", "settled");
    const std::string after = v.text(STORY);
    EXPECT_NE(after.find("set = \"settled\""), std::string::npos) << after;
    EXPECT_NE(after.find("settled = false"), std::string::npos) << after;
    EXPECT_EQ(after.find("paid ="), std::string::npos) << after;
    EXPECT_EQ(after.find("\"paid\""), std::string::npos) << after;
    ASSERT_EQ(t.s.workspace.history.undo.size(), steps + 1);
    EXPECT_EQ(t.s.workspace.history.undo.back().label, "rename paid to settled");
    EXPECT_EQ(v.text("dialogs/road.toml"), dialog_before) << "a file that names no variable stays";
    ASSERT_TRUE(t.s.workspace.undo());
    EXPECT_EQ(v.text(STORY), before);
    EXPECT_TRUE(t.s.log.empty());
}

TEST(StudioVariablesTab, ARefusedNameGoesToTheOutputAndChangesNothing) {
    StoryTab v;
    Studio& t = v.s();
    const std::string before = v.text(STORY);
    const size_t steps = t.s.workspace.history.undo.size();
    v.rename("paid", "Fear");
    EXPECT_EQ(v.text(STORY), before);
    EXPECT_EQ(t.s.workspace.history.undo.size(), steps);
    ASSERT_FALSE(t.s.log.empty());
    EXPECT_EQ(t.s.log.back(), "`Fear` is not a name: use lowercase letters, digits and _ only");
    // Left unchanged: nothing at all.
    const size_t lines = t.s.log.size();
    v.rename("paid", "paid");
    EXPECT_EQ(t.s.log.size(), lines);
    EXPECT_EQ(t.s.workspace.history.undo.size(), steps);
}

TEST(StudioVariablesTab, NewVariablesTakeFreeNamesInTheFirstDeclaringFile) {
    StoryTab v;
    Studio& t = v.s();
    ASSERT_TRUE(t.click("New variable"));
    EXPECT_NE(v.text(STORY).find("new_var = 0"), std::string::npos) << v.text(STORY);
    EXPECT_EQ(t.s.workspace.history.undo.back().label, "new variable");
    t.settle();
    EXPECT_TRUE(t.g.shown("Variables 2"));
    ASSERT_TRUE(t.click("New variable"));
    EXPECT_NE(v.text(STORY).find("new_var_2 = 0"), std::string::npos) << v.text(STORY);
    EXPECT_TRUE(t.s.log.empty());
}

TEST(StudioVariablesTab, WithoutAVarsTableTheFirstTriggersFileGetsOne) {
    StoryTab v([](const fs::path& root) {
        // No variable at all: the trigger that sets one goes too.
        std::string text = studio_screen_test::read_file(root / STORY);
        text.replace(text.find("[vars]\npaid = false\n"), 19, "");
        text.replace(text.find("{ set = \"paid\", value = true }, "), 32, "");
        std::ofstream(root / STORY, std::ios::binary) << text;
    });
    Studio& t = v.s();
    ASSERT_TRUE(t.g.shown("Variables 0")) << v.text(STORY);
    EXPECT_TRUE(t.g.shown("Variable name")) << "the header row without rows";
    ASSERT_TRUE(t.click("New variable"));
    const std::string after = v.text(STORY);
    EXPECT_NE(after.find("[vars]\nnew_var = 0"), std::string::npos) << after;
}

}  // namespace

// The Variables tab of the example story, clicked and typed into as an
// author would: a rename across every story file as one undo step, a
// refused name on the Output page, links to the trigger and the dialog that
// use a variable, and new declarations with free names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"

namespace {

namespace fs = std::filesystem;
using morvek_test::GuiFrames;
using studio_screen_test::Studio;
using ui::shell::Key;

constexpr const char* STORY = "triggers/story.toml";

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The example story copied, opened in the studio's Story workspace.
struct StoryTab {
    morvek_test::TempDir dir{"studio-vars"};
    fs::path root = dir.path() / "hello-story";
    std::optional<Studio> t;
    explicit StoryTab(const std::function<void(const fs::path&)>& change = {}) {
        fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "hello-story", root, fs::copy_options::recursive);
        if (change) change(root);
        t.emplace(root);
        t->settle();
        t->key(Key::Num2, {Key::LeftAlt});
        t->frame();
    }
    Studio& s() { return *t; }
    std::string text(const std::string& path) { return t->s.workspace.text_of(path).value(); }
    // Into the field showing `shown`, typed over, and Enter.
    void rename(const std::string& shown, const std::string& typed) {
        // The field is the text that reads exactly the name (trigger ids hold it too).
        const auto at = ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            std::optional<std::pair<float, float>> out;
            for (const auto& d : log)
                if (d.text == shown) out = std::pair{d.x + d.width / 2, d.y - d.height / 2};
            return out;
        });
        ASSERT_TRUE(at) << shown;
        t->frame(GuiFrames::click(*at));
        t->frame();
        t->frame(GuiFrames::key(Key::A, {Key::LeftControl}));
        t->frame({ui::shell::TextEvent{typed}});
        t->key(Key::Enter);
        t->frame();
    }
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
        std::string text = read(root / STORY);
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

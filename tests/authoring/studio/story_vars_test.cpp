// Story variables: their uses, renames across every story file, and
// declarations.
#include <gtest/gtest.h>

#include "authoring/studio/story/steps.hpp"
#include "authoring/studio/vars/vars.hpp"
#include "story_fixture.hpp"

namespace {

using studio::vars::Holder;
using studio::vars::UseKind;
using studio::vars::VarUse;

TEST(StoryVars, UsesInFileOrder) {
    const auto& p = story_test::coast();
    const std::vector<VarUse> dread{
        {"dialogs/coast.toml", "dialog `gate`, choice `choice_2`", Holder{Holder::Choice{"gate", "choice_2"}}, 2,
         UseKind::Read},
        {"dialogs/coast.toml", "dialog `a`, choice `on`", Holder{Holder::Choice{"a", "on"}}, 19, UseKind::Write},
        {"triggers/coast.toml", "the variable's declaration", Holder{Holder::Declaration{}}, 3, UseKind::Declaration},
        {"triggers/coast.toml", "trigger `arrival` (map `coast`)", Holder{Holder::Trigger{"arrival"}}, 6,
         UseKind::Read},
        {"triggers/coast.toml", "trigger `paid` (map `coast`)", Holder{Holder::Trigger{"paid"}}, 13, UseKind::Write},
        // The moment and two conditions: one read.
        {"triggers/coast.toml", "trigger `watch`", Holder{Holder::Trigger{"watch"}}, 19, UseKind::Read},
        {"triggers/coast.toml", "trigger `storm` (map `coast`)", Holder{Holder::Trigger{"storm"}}, 28, UseKind::Write},
        {"triggers/coast.toml", "trigger `counting` (map `coast`)", Holder{Holder::Trigger{"counting"}}, 41,
         UseKind::Read},
    };
    EXPECT_EQ(studio::vars::variable_uses(p, "dread"), dread);
    EXPECT_EQ(studio::vars::scan(p, "dread").size(), 9u);  // the watch's second read before repeats go
    EXPECT_TRUE(studio::vars::variable_uses(p, "nobody").empty());

    // Read and written by one trigger: the read first; declared and unused: one use.
    pack::files::Files files;
    files.insert("triggers/t.toml",
                 "[vars]\nx = 1\nidle = true\n\n[[trigger]]\nid = \"t\"\nwhen = { event = \"day_start\" }\n"
                 "then = [{ add = \"x\", value = 1 }]\nif = [{ var = \"x\", value = 1 }]\n");
    const auto small = pack::load::Package::parse(std::move(files)).first;
    const auto x = studio::vars::variable_uses(small, "x");
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[1].kind, UseKind::Read);
    EXPECT_EQ(x[2].kind, UseKind::Write);
    EXPECT_EQ(x[2].line, 5u);
    const auto idle = studio::vars::variable_uses(small, "idle");
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_EQ(idle[0].kind, UseKind::Declaration);
}

TEST(StoryVars, RenamesAreRefusedAsTheRuleSays) {
    const auto& p = story_test::coast();
    const auto texts = story_test::none();
    const struct {
        const char* from;
        const char* to;
        const char* error;
    } refused[] = {
        {"dread", "", "`` is not a name: use lowercase letters, digits and _ only"},
        {"dread", "Dread", "`Dread` is not a name: use lowercase letters, digits and _ only"},
        {"dread", "dread-2", "`dread-2` is not a name: use lowercase letters, digits and _ only"},
        {"alarm", "fear", "no variable `alarm`"},
        {"dread", "dread", "the new name is the same"},
        {"dread", "held", "a variable `held` already exists"},
        // Every story file is read, or nothing is renamed.
        {"dread", "fear", "cannot read dialogs/coast.toml: none"},
    };
    for (const auto& c : refused) {
        const auto plan = studio::vars::rename_plan(p, c.from, c.to, texts);
        ASSERT_FALSE(plan) << c.from << " " << c.to;
        EXPECT_EQ(plan.error(), c.error);
    }
    const auto from_disk = [](std::string_view path) -> base::Result<std::string, std::string> {
        return studio_map_test::read_all(story_test::data("story_coast") / path);
    };
    EXPECT_TRUE(studio::vars::rename_plan(p, "dread", "2nd_try", from_disk));
    // One story file that does not read: its message, no plan.
    const auto broken = [&](std::string_view path) -> base::Result<std::string, std::string> {
        if (path == "dialogs/inland.toml") return std::string("[[dialog]\n");
        return from_disk(path);
    };
    const auto plan = studio::vars::rename_plan(p, "dread", "fear", broken);
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.error(), toml_doc::parse("[[dialog]\n").error().message);
}

// Every occurrence of the quoted name, and the declaring line's key.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

TEST(StoryVars, ARenameChangesOnlyTheNamesAndRenamingBackRestoresEveryByte) {
    studio_map_test::Copy c("story_coast");
    const auto package = story_test::reparsed(c.ws);
    const std::string triggers = c.text("triggers/coast.toml"), dialogs = c.text("dialogs/coast.toml");
    const auto plan = studio::vars::rename_plan(package, "dread", "fear", studio::story::texts_of(c.ws));
    ASSERT_TRUE(plan) << plan.error();
    ASSERT_EQ(plan->size(), 2u);
    EXPECT_EQ((*plan)[0].first, "dialogs/coast.toml");
    EXPECT_EQ((*plan)[1].first, "triggers/coast.toml");
    // Rows inline and as tables of their own, the moment written as a
    // table, choices of both forms; the comment that says "dread" stays.
    EXPECT_EQ((*plan)[0].second, replaced(dialogs, "\"dread\"", "\"fear\""));
    const std::string want =
        replaced(replaced(triggers, "\"dread\"", "\"fear\""), "\ndread = 2  # comment\n", "\nfear = 2  # comment\n");
    EXPECT_EQ((*plan)[1].second, want);
    EXPECT_NE(want.find("the dread that grows"), std::string::npos);
    ASSERT_FALSE(c.ws.set_texts("rename dread to fear", *plan));

    const auto renamed = story_test::reparsed(c.ws);
    EXPECT_FALSE(renamed.report.has_errors()) << renamed.report.to_text();
    EXPECT_EQ(studio::vars::variable_uses(renamed, "fear").size(), 8u);
    EXPECT_TRUE(studio::vars::variable_uses(renamed, "dread").empty());
    const auto back = studio::vars::rename_plan(renamed, "fear", "dread", studio::story::texts_of(c.ws));
    ASSERT_TRUE(back) << back.error();
    ASSERT_FALSE(c.ws.set_texts("rename fear to dread", *back));
    EXPECT_EQ(c.text("triggers/coast.toml"), triggers);
    EXPECT_EQ(c.text("dialogs/coast.toml"), dialogs);
}

TEST(StoryVars, RenameInOneFile) {
    const struct {
        const char* text;
        std::optional<std::string> out;
    } cases[] = {
        // Only the declaration names it: only the key changes.
        {"[vars]\ndread = 2  # c\nheld = false\n", "[vars]\nfear = 2  # c\nheld = false\n"},
        {"[vars]\n\"dread\" = 2\n", "[vars]\n\"fear\" = 2\n"},
        {"vars.dread = 1\n", "vars.fear = 1\n"},
        // Values that are no strings stay; spacing stays; quotes keep their kind.
        {"[[trigger]]\nid = \"t\"\nwhen = { event = \"day_start\" }\nif = [{ var = 3 }, {var='dread' ,value = 1}]\n",
         "[[trigger]]\nid = \"t\"\nwhen = { event = \"day_start\" }\nif = [{ var = 3 }, {var='fear' ,value = 1}]\n"},
        {"[[trigger]]\nid = \"t\"\n[[trigger.if]]\nvar = \"dread\"\nvalue = 1\n",
         "[[trigger]]\nid = \"t\"\n[[trigger.if]]\nvar = \"fear\"\nvalue = 1\n"},
        {"[[dialog]]\nid = \"d\"\n[[dialog.choice]]\nid = \"c\"\nthen = [{ set = \"dread\", value = 1 }, { random_var "
         "= \"dread\" }]\n",
         "[[dialog]]\nid = \"d\"\n[[dialog.choice]]\nid = \"c\"\nthen = [{ set = \"fear\", value = 1 }, { random_var = "
         "\"fear\" }]\n"},
        // Keys that name no variable, and lists elsewhere, are left alone.
        {"[[trigger]]\nid = \"t\"\nwhen = { event = \"x\", dialog = \"dread\" }\nthen = [{ dialog = \"dread\" }]\n",
         std::nullopt},
        {"other = [{ var = \"dread\" }]\n[[dialog]]\nid = \"d\"\nif = [{ var = \"dread\" }]\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto out = studio::vars::rename_in_story(c.text, "dread", "fear");
        ASSERT_TRUE(out) << c.text;
        EXPECT_EQ(*out, c.out) << c.text;
    }
    EXPECT_FALSE(studio::vars::rename_in_story("[vars\n", "dread", "fear"));
}

TEST(StoryVars, DeclaringANewVariable) {
    const auto declared = studio::doc::apply_text("[[trigger]]\nid = \"t\"\n", studio::vars::declare_edit("count"));
    ASSERT_TRUE(declared);
    EXPECT_EQ(studio::vars::declared_in(*declared), (std::vector<std::string>{"count"}));
    EXPECT_EQ(story_test::at(story_test::doc_of(*declared), {"vars", "count"}).literal(), "0");

    studio_map_test::Copy c("story_coast");
    const auto package = story_test::reparsed(c.ws);
    for (const char* name : {"new_var", "new_var_2"}) {
        const auto made = studio::vars::new_variable(package, studio::story::texts_of(c.ws));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->name, name);
        EXPECT_EQ(made->path, "triggers/coast.toml");
        ASSERT_FALSE(c.ws.apply_doc(made->path, "new variable", {made->edit}));
    }
    EXPECT_EQ(studio::vars::declared_in(c.text("triggers/coast.toml")),
              (std::vector<std::string>{"dread", "held", "new_var", "new_var_2"}));
    EXPECT_FALSE(
        studio::vars::new_variable(studio_map_test::parsed(story_test::data("story_plain")), story_test::none()));
    const auto first_trigger =
        studio::vars::new_variable(studio_map_test::parsed(story_test::data("story_elsewhere")), story_test::none());
    ASSERT_TRUE(first_trigger);
    EXPECT_EQ(first_trigger->path, "triggers/story.toml");
}

}  // namespace

#include "authoring/studio/doc/doc_edit.hpp"

#include <gtest/gtest.h>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "authoring/studio/texts/texts.hpp"

namespace {

using namespace studio::doc;
namespace te = toml_doc::edit;

std::string applied(std::string_view text, DocEdit e) {
    auto out = apply_text(text, e);
    EXPECT_TRUE(out) << (out ? "" : out.error());
    return out ? out.value() : std::string();
}

std::string refused(std::string_view text, DocEdit e) {
    auto out = apply_text(text, e);
    EXPECT_FALSE(out) << (out ? out.value() : "");
    return out ? std::string() : out.error();
}

const std::string TRIGGERS =
    "[vars]\nseen = false\n\n[[trigger]]\nid = \"t1\"\nwhen = \"day_start\"  # daily\n\n[[trigger]]\nid = "
    "\"t2\"\n\n[[trigger]]\nid = \"t3\"\n";

TEST(DocEdit, SetKeepsTheCommentAndCreatesTablesWithOneHeader) {
    EXPECT_EQ(applied(TRIGGERS, DocEdit{DocEdit::Set{{entry_id("trigger", "t1")}, "when", te::Value::string("night")}}),
              "[vars]\nseen = false\n\n[[trigger]]\nid = \"t1\"\nwhen = \"night\"  # daily\n\n[[trigger]]\nid = "
              "\"t2\"\n\n[[trigger]]\nid = \"t3\"\n");
    EXPECT_EQ(applied("", DocEdit{DocEdit::Set{{Hop{"a", {}}, Hop{"b", {}}}, "k", te::Value::integer(1)}}),
              "[a.b]\nk = 1\n");
    EXPECT_EQ(refused(TRIGGERS, DocEdit{DocEdit::Set{{Hop{"trigger", {}}}, "x", te::Value::integer(1)}}),
              "`trigger` is an array of tables: name an entry");
    EXPECT_EQ(refused(TRIGGERS, DocEdit{DocEdit::Set{{Hop{"vars", {}}, Hop{"seen", {}}}, "x", te::Value::integer(1)}}),
              "`seen` is not a table");
    EXPECT_EQ(refused(TRIGGERS, DocEdit{DocEdit::DeleteEntry{{}, "trigger", Pick::id("t9")}}),
              "no `trigger` with id \"t9\"");
    EXPECT_EQ(refused(TRIGGERS, DocEdit{DocEdit::Set{{Hop{"trigger", Pick::position(3)}}, "x", te::Value::integer(1)}}),
              "no `trigger` entry 4");
    EXPECT_EQ(refused("a = [\n", DocEdit{DocEdit::Set{{}, "x", te::Value::integer(1)}}).substr(0, 7), "line 1:");
}

TEST(DocEdit, RemoveKeyTakesAllItsLinesAndNoMore) {
    EXPECT_EQ(applied("[t]\na = 1\n\nlist = [\n  1,\n  2,\n] # c\n\nb = 2\n",
                      DocEdit{DocEdit::RemoveKey{{Hop{"t", {}}}, "list"}}),
              "[t]\na = 1\n\n\nb = 2\n");
    EXPECT_EQ(refused("[t]\na = 1\n", DocEdit{DocEdit::RemoveKey{{Hop{"t", {}}}, "z"}}), "no `z` to remove");
    EXPECT_EQ(refused(TRIGGERS, DocEdit{DocEdit::RemoveKey{{}, "trigger"}}), "`trigger` has no place in the file");
    EXPECT_EQ(refused("a.b = 1\na.c = 2\n", DocEdit{DocEdit::RemoveKey{{}, "a"}}), "`a` has no place in the file");
    EXPECT_EQ(refused("[t]\na = 1\n", DocEdit{DocEdit::RemoveKey{{Hop{"u", {}}}, "a"}}), "no `u` in the file");
}

TEST(DocEdit, EntriesAreAddedDeletedAndMovedInArrayOrder) {
    const std::string dialogs =
        "[[dialog]]\nid = \"d1\"\n\n[[dialog.choice]]\ntext = \"a\"\n\n[[dialog]]\nid = "
        "\"d2\"\n\n[[dialog.choice]]\ntext = \"z\"\n";
    const std::string added = applied(
        dialogs, DocEdit{DocEdit::AddEntry{{entry_id("dialog", "d1")}, "choice", {{"text", te::Value::string("b")}}}});
    EXPECT_EQ(added,
              "[[dialog]]\nid = \"d1\"\n\n[[dialog.choice]]\ntext = \"a\"\n\n[[dialog.choice]]\ntext = "
              "\"b\"\n\n[[dialog]]\nid = "
              "\"d2\"\n\n[[dialog.choice]]\ntext = \"z\"\n");
    const auto back = toml::parse(added);
    ASSERT_TRUE(back);
    EXPECT_EQ(back["dialog"][0]["choice"][1]["text"].value<std::string>(), "b");
    EXPECT_EQ(back["dialog"][1]["choice"][0]["text"].value<std::string>(), "z");

    const auto moved = toml::parse(applied(dialogs, DocEdit{DocEdit::MoveEntry{{}, "dialog", 0, 1}}));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved["dialog"][0]["id"].value<std::string>(), "d2");
    EXPECT_EQ(moved["dialog"][0]["choice"][0]["text"].value<std::string>(), "z");
    EXPECT_EQ(moved["dialog"][1]["choice"][0]["text"].value<std::string>(), "a");

    EXPECT_EQ(applied("x = 1\n", DocEdit{DocEdit::AddEntry{{}, "trigger", {{"id", te::Value::string("t")}}}}),
              "x = 1\n\n[[trigger]]\nid = \"t\"\n");
    EXPECT_EQ(applied(TRIGGERS, DocEdit{DocEdit::MoveEntry{{}, "trigger", 0, 2}}),
              "[vars]\nseen = false\n\n[[trigger]]\nid = \"t2\"\n\n[[trigger]]\nid = \"t3\"\n\n[[trigger]]\nid = "
              "\"t1\"\nwhen = "
              "\"day_start\"  # daily\n");
    EXPECT_EQ(refused(TRIGGERS, DocEdit{DocEdit::MoveEntry{{}, "trigger", 3, 0}}),
              "`trigger` has 3 entries: cannot move 4 to 1");
    EXPECT_EQ(refused(TRIGGERS, DocEdit{DocEdit::MoveEntry{{}, "vars", 0, 0}}), "no `vars` entries to move");
    EXPECT_EQ(refused(TRIGGERS, DocEdit{DocEdit::AddEntry{{}, "vars", {}}}), "`vars` is not an array of tables");
    EXPECT_EQ(applied(TRIGGERS, DocEdit{DocEdit::DeleteEntry{{}, "trigger", Pick::id("t2")}}),
              "[vars]\nseen = false\n\n[[trigger]]\nid = \"t1\"\nwhen = \"day_start\"  # daily\n\n[[trigger]]\nid = "
              "\"t3\"\n");
}

TEST(DocEdit, AListIsAllOrNothing) {
    auto out = apply_all(TRIGGERS, {DocEdit{DocEdit::Set{{}, "title", te::Value::string("x")}},
                                    DocEdit{DocEdit::DeleteEntry{{}, "dialog", std::nullopt}}});
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), "no `dialog` entries to delete");
}

// A new story file is a header comment alone; what is added goes below it.
TEST(DocEdit, AFileOfCommentsKeepsThemOnTop) {
    const DocEdit add{DocEdit::AddEntry{{}, "trigger", {{"id", te::Value::string("t")}}}};
    const DocEdit set{DocEdit::Set{{Hop{"vars", std::nullopt}}, "x", te::Value::integer(0)}};
    const struct {
        const char* text;
        const DocEdit& edit;
        const char* out;
    } cases[] = {
        {"# head\n", add, "# head\n\n[[trigger]]\nid = \"t\"\n"},
        {"# head\n\n", add, "# head\n\n[[trigger]]\nid = \"t\"\n"},
        {"# head", add, "# head\n\n[[trigger]]\nid = \"t\"\n"},
        {"# a\r\n# b\r\n", set, "# a\r\n# b\r\n\r\n[vars]\r\nx = 0\r\n"},
        {"", add, "[[trigger]]\nid = \"t\"\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(applied(c.text, c.edit), c.out) << c.text;
}

TEST(TextTables, NewFilesGroupEachKeyOnce) {
    const std::string head = "# Texts of one language: one key = \"text\" per line, grouped by its dotted parts.\n";
    EXPECT_EQ(studio::texts::empty_file({}), head);
    EXPECT_EQ(studio::texts::empty_file({"b.x", "a", "b.y", "b.x"}), head + "a = \"\"\n\n[b]\nx = \"\"\ny = \"\"\n");
    const std::string nested = studio::texts::empty_file({"a.b", "a.c.d", "a.e", "title", "m.x"});
    EXPECT_EQ(nested, head + "title = \"\"\n\n[a]\nb = \"\"\ne = \"\"\n\n[a.c]\nd = \"\"\n\n[m]\nx = \"\"\n");
    const auto back = toml::parse(nested);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back["title"].is_string());
    EXPECT_TRUE(back["a"]["c"]["d"].is_string());
    EXPECT_EQ(studio::texts::empty_file({"map one.name"}), head + "\n[\"map one\"]\nname = \"\"\n");
    EXPECT_EQ(studio::texts::bare("q\"b\\"), "\"q\\\"b\\\\\"");
    EXPECT_EQ(studio::texts::bare("line\nbreak"), "\"line\\nbreak\"");
}

TEST(TextTables, SetCellMakesOnlyTheInnermostHeader) {
    const auto [path, edit] = studio::texts::set_cell("ru", "m1.a1.name", "Имя");
    EXPECT_EQ(path, "texts/ru.toml");
    EXPECT_EQ(applied("intro = \"a\"\n", edit), "intro = \"a\"\n\n[m1.a1]\nname = \"Имя\"\n");
    const auto [en, intro] = studio::texts::set_cell("en", "intro", "b");
    EXPECT_EQ(en, "texts/en.toml");
    EXPECT_TRUE(std::get<DocEdit::Set>(intro.what).path.empty());
    EXPECT_EQ(applied("intro = \"a\" # shown first\n", intro), "intro = \"b\" # shown first\n");
}

}  // namespace

#include "core/toml/edit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace toml_doc::edit {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Document doc_of(std::string_view text) {
    auto d = parse(text);
    EXPECT_TRUE(d) << (d ? "" : d.error().message);
    return std::move(d).value();
}

TEST(TomlEdit, EveryCorpusDocumentWritesBackByteForByte) {
    int seen = 0;
    for (const char* folder : {"valid", "newer"})
        for (const auto& e : fs::directory_iterator(fs::path(MORVEK_TEST_DATA) / "toml" / folder)) {
            if (e.path().extension() != ".toml") continue;
            const std::string text = slurp(e.path());
            EXPECT_EQ(doc_of(text).write(), text) << e.path();
            ++seen;
        }
    // And every package file of the examples and every reading seed of the fuzz corpus.
    for (const fs::path& folder :
         {fs::path(MORVEK_SOURCE_DIR) / "examples", fs::path(MORVEK_SOURCE_DIR) / "fuzz/corpus/toml_parse"})
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            if (!e.is_regular_file()) continue;
            const std::string text = slurp(e.path());
            if (!toml_doc::parse(text)) continue;
            EXPECT_EQ(doc_of(text).write(), text) << e.path();
            ++seen;
        }
    EXPECT_GT(seen, 30);
    for (const std::string text :
         {"", "\xEF\xBB\xBF# only\r\n", "a = 1", "[t]\r\nx = 1 # c\r\n\r\n# end", "x.y = 1\nz = 2\nx.w = 3\n",
          "[a.b.c]\nx = 1\n[a]\nb.d = 2\n", "[[p]]\n[[p.q]]\nv = [\n  1, # one\n  2,\n]\n[x]\n[[p]]\n"})
        EXPECT_EQ(doc_of(text).write(), text) << text;
}

TEST(TomlEdit, AValueTakesTheOldDecorationAndANewKeyFollowsTheTablesLastKey) {
    Document d = doc_of("# top\n[hero]\ncell = [3, 4]  # start\n\ngold = 1\n\n[[army]]\nid = \"a\"\n");
    Table& hero = *d.root.find("hero")->item.table();
    Value* cell = hero.find("cell")->item.value();
    Value moved = Value::array({Value::integer(5), Value::integer(6)});
    moved.before = cell->before;
    moved.after = cell->after;
    *cell = std::move(moved);
    hero.insert("mana", Item{Value::integer(20)});
    EXPECT_EQ(d.write(), "# top\n[hero]\ncell = [5, 6]  # start\n\ngold = 1\nmana = 20\n\n[[army]]\nid = \"a\"\n");
}

TEST(TomlEdit, ImplicitTablesHaveNoHeaderAndClearedPositionsFollowArrayOrder) {
    Document empty = doc_of("");
    auto a = std::make_unique<Table>();
    a->form = Form::Implicit;
    auto b = std::make_unique<Table>();
    b->insert("k", Item{Value::string("v")});
    a->insert("b", Item{std::move(b)});
    empty.root.insert("a", Item{std::move(a)});
    EXPECT_EQ(empty.write(), "[a.b]\nk = \"v\"\n");

    Document d = doc_of("n = 0\n\n[[t]]\nid = 1\n\n[[t]]\nid = 2\n\n[[t]]\nid = 3\n\n[end]\nx = 1\n");
    auto& members = d.root.find("t")->item.tables()->members;
    std::rotate(members.begin(), members.begin() + 1, members.end());
    for (auto& m : members) m->position.reset();
    const std::string out = d.write();
    EXPECT_EQ(out, "n = 0\n\n[[t]]\nid = 2\n\n[[t]]\nid = 3\n\n[[t]]\nid = 1\n\n[end]\nx = 1\n");
    const auto back = toml::parse(out);
    ASSERT_TRUE(back);
    EXPECT_EQ(back["t"][2]["id"].value<int>(), 1);
    EXPECT_EQ(back["end"]["x"].value<int>(), 1);
}

TEST(TomlEdit, NewTextQuotesKeysEscapesStringsAndFollowsTheFilesLineEndings) {
    EXPECT_EQ(key_text("plain_key-1"), "plain_key-1");
    EXPECT_EQ(key_text("map one"), "\"map one\"");
    EXPECT_EQ(key_text(""), "\"\"");
    EXPECT_EQ(quoted("a\"b\\c\nd\x7f\x01"), "\"a\\\"b\\\\c\\nd\\u007F\\u0001\"");
    Document d = doc_of("[t]\r\nx = 1\r\n");
    Table& t = *d.root.find("t")->item.table();
    Value list = Value::array({Value::integer(1), Value::integer(2)});
    for (Value& e : list.elements) e.before = "\n    ";
    list.trailing = "\n";
    list.trailing_comma = true;
    t.insert("odd key", Item{std::move(list)});
    t.insert("s", Item{Value::string("line\nbreak \"q\"")});
    const std::string out = d.write();
    EXPECT_EQ(out, "[t]\r\nx = 1\r\n\"odd key\" = [\r\n    1,\r\n    2,\r\n]\r\ns = \"line\\nbreak \\\"q\\\"\"\r\n");
    const auto back = toml::parse(out);
    ASSERT_TRUE(back);
    EXPECT_EQ(back["t"]["s"].value<std::string>(), "line\nbreak \"q\"");
    EXPECT_EQ(back["t"]["odd key"][1].value<int>(), 2);
}

TEST(TomlEdit, AValueParsesFromItsText) {
    auto v = Value::parse("{ unit = \"qm:bandit\", level = 1 }");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->kind, Kind::Table);
    EXPECT_EQ(v->written(), "{ unit = \"qm:bandit\", level = 1 }");
    EXPECT_FALSE(Value::parse("1\nb = 2"));
    EXPECT_FALSE(Value::parse("[1,"));
}

}  // namespace
}  // namespace toml_doc::edit

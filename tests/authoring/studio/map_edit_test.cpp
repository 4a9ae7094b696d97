#include "authoring/studio/edit/map_edit.hpp"

#include <gtest/gtest.h>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace {

using namespace studio::edit;
namespace te = toml_doc::edit;

const std::string EDITED_FILE = "maps/m/map.toml";

Locator army(std::size_t index, std::optional<std::string> id = std::nullopt) {
    return Locator{EDITED_FILE, Kind::Army, std::move(id), index};
}
Locator hero() { return Locator{EDITED_FILE, Kind::Hero, std::nullopt, 0}; }

std::string applied(std::string_view text, Edit::Move m) {
    auto out = apply_to_text(text, Edit{m});
    EXPECT_TRUE(out) << (out ? "" : out.error());
    return out ? out.value() : std::string();
}

std::string applied(std::string_view text, const Edit& e) {
    auto out = apply_to_text(text, e);
    EXPECT_TRUE(out) << (out ? "" : out.error());
    return out ? out.value() : std::string();
}

std::string refused(std::string_view text, const Edit& e) {
    auto out = apply_to_text(text, e);
    EXPECT_FALSE(out);
    return out ? std::string() : out.error();
}

TEST(MapEdit, AMoveChangesTheInsideOfTheBracketsOnly) {
    EXPECT_EQ(applied("[[army]]\ncell = [3, 4]  # start\nid = \"a\"\n", Edit::Move{army(0), 5, 6}),
              "[[army]]\ncell = [5, 6]  # start\nid = \"a\"\n");
    EXPECT_EQ(applied("[[army]]\nid = \"a\"\n[[army.troops]]\nunit = \"x\"\n", Edit::Move{army(0), 5, 6}),
              "[[army]]\nid = \"a\"\ncell = [5, 6]\n[[army.troops]]\nunit = \"x\"\n");
    const std::string text = "[[army]]\ncell = [1, 1]\n";
    EXPECT_EQ(refused(text, Edit{Edit::Move{army(0), -1, 0}}), "cell [-1, 0] is outside the map");
    EXPECT_EQ(refused("[[army]]\n\nbroken =\n", Edit{Edit::Move{army(0), -1, 0}}).substr(0, 8), "line 3: ");
    EXPECT_EQ(refused(text, Edit{Edit::Move{army(1), 1, 1}}), "no [[army]] entry 2");
}

TEST(MapEdit, KeysAreCheckedByKind) {
    const std::string text = "[hero]\ncell = [0, 0]\n[[army]]\ncell = [1, 1]\n";
    EXPECT_EQ(refused(text, Edit{Edit::Set{army(0), "color", te::Value::string("red")}}),
              "[[army]] has no key `color`");
    EXPECT_EQ(refused(text, Edit{Edit::Set{hero(), "faction", te::Value::string("x")}}),
              "[[hero]] has no key `faction`");
    EXPECT_EQ(refused(text, Edit{Edit::RemoveKey{army(0), "gold"}}), "army #1 has no `gold`");
    // A key whose tables stand on lines of their own is not cut by its key's line.
    EXPECT_EQ(refused("[[army]]\nid = \"a\"\n[[army.troops]]\nunit = \"x\"\n",
                      Edit{Edit::RemoveKey{army(0), "troops"}}),
              "`troops` of army #1 has no place in the file");
    EXPECT_EQ(applied(text, Edit{Edit::Set{hero(), "gold", te::Value::integer(5)}}),
              "[hero]\ncell = [0, 0]\ngold = 5\n[[army]]\ncell = [1, 1]\n");
}

TEST(MapEdit, ListsKeepTheirLineForm) {
    const std::string multi = "[[army]]\ntroops = [\n  { unit = \"a\" },\n]\nid = \"x\"\n";
    const std::vector<te::Value> two = {te::Value::parse("{ unit = \"b\" }").value(),
                                        te::Value::parse("{ unit = \"c\" }").value()};
    EXPECT_EQ(applied(multi, Edit{Edit::SetList{army(0), "troops", two}}),
              "[[army]]\ntroops = [\n    { unit = \"b\" },\n    { unit = \"c\" },\n]\nid = \"x\"\n");
    EXPECT_EQ(applied("[[army]]\ntroops = [{ unit = \"a\" }] # one\n", Edit{Edit::SetList{army(0), "troops", two}}),
              "[[army]]\ntroops = [{ unit = \"b\" }, { unit = \"c\" }] # one\n");
    EXPECT_EQ(applied(multi, Edit{Edit::SetList{army(0), "troops", {}}}), "[[army]]\ntroops = []\nid = \"x\"\n");
    EXPECT_EQ(applied("[[army]]\n# the troops\ntroops = [\n  1,\n]\n\nid = \"x\"\n",
                      Edit{Edit::RemoveKey{army(0), "troops"}}),
              "[[army]]\n# the troops\n\nid = \"x\"\n");
}

TEST(MapEdit, DeletedEntriesTakeTheirLinesAndOneBlankLine) {
    const std::string three = "[[army]]\nid = \"a\"\n\n[[army]]\nid = \"b\"\n\n[[army]]\nid = \"c\"\n";
    EXPECT_EQ(applied(three, Edit{Edit::Delete{army(1)}}), "[[army]]\nid = \"a\"\n\n[[army]]\nid = \"c\"\n");
    EXPECT_EQ(applied("[[army]]\nid = \"a\"\n\n# guards\n[[army]]\nid = \"b\"\n\n[[army]]\nid = \"c\"\n",
                      Edit{Edit::Delete{army(1)}}),
              "[[army]]\nid = \"a\"\n\n# guards\n\n[[army]]\nid = \"c\"\n");
    EXPECT_EQ(applied("t = 1\n\n[[army]]\nid = \"a\"", Edit{Edit::Delete{army(0, "a")}}), "t = 1\n\n");
    EXPECT_EQ(refused(three, Edit{Edit::Delete{army(0, "zz")}}), "army zz is not in the file");
    EXPECT_EQ(refused(three, Edit{Edit::Delete{hero()}}), "the hero cannot be removed: every map has one");
    EXPECT_EQ(refused(three, Edit{Edit::Add{hero(), "[hero]\n"}}), "the hero is not added: every map has one");
}

TEST(MapEdit, NewEntriesGoAfterTheirKindPastTheEndMarker) {
    const Locator add = army(0, "n");
    const std::string frag = "[[army]]\nid = \"n\"\n";
    EXPECT_EQ(applied("[[army]]\nid = \"a\"\n[victory]\nkind = \"x\"\n", Edit{Edit::Add{add, frag}}),
              "[[army]]\nid = \"a\"\n\n[[army]]\nid = \"n\"\n\n[victory]\nkind = \"x\"\n");
    EXPECT_EQ(applied("[[army]]\nid = \"a\"\n  # --- end generated armies\n[victory]\n", Edit{Edit::Add{add, frag}}),
              "[[army]]\nid = \"a\"\n  # --- end generated armies\n\n[[army]]\nid = \"n\"\n\n[victory]\n");
    EXPECT_EQ(applied("title = \"t\"",
                      Edit{Edit::Add{Locator{EDITED_FILE, Kind::Point, std::nullopt, 0}, "[[point]]\nid = \"p\""}}),
              "title = \"t\"\n\n[[point]]\nid = \"p\"\n");
    EXPECT_EQ(applied("[[army]]\r\nid = \"a\"\r\n", Edit{Edit::Add{add, frag}}),
              "[[army]]\r\nid = \"a\"\r\n\r\n[[army]]\r\nid = \"n\"\r\n");
}

TEST(MapEdit, LabelsNameTheEntry) {
    EXPECT_EQ((Edit{Edit::Delete{army(0, "guards")}}.label()), "delete army guards");
    EXPECT_EQ((Edit{Edit::Move{army(2), 1, 1}}.label()), "move army #3");
    EXPECT_EQ((Edit{Edit::Set{hero(), "gold", te::Value::integer(1)}}.label()), "set gold of hero");
    EXPECT_EQ((Edit{Edit::RemoveKey{army(0), "ship"}}.label()), "remove ship from army #1");
    EXPECT_EQ((Edit{Edit::Add{Locator{EDITED_FILE, Kind::Object, std::nullopt, 0}, ""}}.label()), "add object ");
}

TEST(MapEdit, TomlPlusPlusReadsTheIntendedData) {
    const std::string text =
        "[hero]\ncell = [1, 2] # here\n\n[[army]]\nid = \"a\"\ntroops = [\n  { unit = \"x\", count = 1 },\n]\n";
    std::string out = applied(text, Edit::Move{army(0), 7, 8});
    out =
        applied(out, Edit{Edit::SetList{army(0), "troops", {te::Value::parse("{ unit = \"y\", count = 2 }").value()}}});
    out = applied(out, Edit{Edit::Set{army(0, "a"), "name", te::Value::string("Raid \"ers\"")}});
    const auto back = toml::parse(out);
    ASSERT_TRUE(back) << out;
    EXPECT_EQ(back["army"][0]["cell"][0].value<int>(), 7);
    EXPECT_EQ(back["army"][0]["troops"][0]["unit"].value<std::string>(), "y");
    EXPECT_EQ(back["army"][0]["name"].value<std::string>(), "Raid \"ers\"");
    EXPECT_EQ(back["hero"]["cell"][1].value<int>(), 2);
}

}  // namespace

// The workspace's edits: map edits through the span cache, batches as one
// step, document edits of several files together.
#include <gtest/gtest.h>

#include "package_fixture.hpp"
#include "authoring/studio/workspace.hpp"

namespace {

using studio::edit::Edit;
using studio::edit::Kind;
using studio::edit::Locator;
namespace te = toml_doc::edit;

const std::string MAP_PATH = "maps/main/map.toml";

std::string big_map() {
    std::string s = "title = \"Main\"\n# keep me\n\n[hero]\ncell = [0, 0]\n";
    for (int i = 0; i < 6; ++i)
        s += "\n[[army]]\nid = \"a" + std::to_string(i) + "\"\ncell = [" + std::to_string(i) + ", 1]  # post\n";
    for (int i = 0; i < 4; ++i) s += "\n[[object]]\nkind = \"tree\"\ncell = [" + std::to_string(i) + ", 2]\n";
    return s;
}

struct Edits : ::testing::Test {
    studio_test::Package pkg;
    studio::Workspace ws = [&] {
        studio_test::put(pkg.dir / MAP_PATH, big_map());
        return studio::Workspace::open(pkg.path()).value();
    }();
    std::string& text() { return ws.docs[ws.open_doc(MAP_PATH).value()].text; }
    Locator army(std::size_t i) { return Locator{MAP_PATH, Kind::Army, std::nullopt, i}; }
    Locator object(std::size_t i) { return Locator{MAP_PATH, Kind::Object, std::nullopt, i}; }
};

TEST_F(Edits, AMoveChangesOnlyTheCellsBytes) {
    const std::string before = big_map();
    ASSERT_TRUE(ws.spans(MAP_PATH));
    ASSERT_EQ(ws.apply(Edit{Edit::Move{army(3), 40, 41}}), std::nullopt);
    const std::string& after = text();
    const std::size_t at = before.find("[3, 1]");
    EXPECT_EQ(after, before.substr(0, at) + "[40, 41]" + before.substr(at + 6));
    EXPECT_EQ(ws.history.undo.back().label, "move army #4");
    EXPECT_EQ(ws.spans(MAP_PATH).value(), studio::edit::spans(MAP_PATH, after).value());
    ASSERT_TRUE(ws.undo());
    EXPECT_EQ(text(), before);
    EXPECT_EQ(ws.spans(MAP_PATH).value(), studio::edit::spans(MAP_PATH, before).value());
}

TEST_F(Edits, ABatchOfDeletesIsOneStepAndRowsFollow) {
    const auto rows = ws.object_rows(MAP_PATH).value();
    ASSERT_EQ(rows->size(), 4u);
    const auto steps = ws.history.undo.size();
    ASSERT_EQ(ws.apply_all("delete 3",
                           {Edit{Edit::Delete{object(3)}}, Edit{Edit::Delete{object(1)}}, Edit{Edit::Delete{army(0)}}}),
              std::nullopt);
    EXPECT_EQ(ws.history.undo.size(), steps + 1);
    EXPECT_EQ(ws.history.undo.back().label, "delete 3");
    const auto shifted = ws.object_rows(MAP_PATH).value();
    EXPECT_EQ(*shifted, studio::brush::object_rows(text()));
    EXPECT_EQ(rows->size(), 4u);  // the list handed out before stays as it was
    ASSERT_TRUE(ws.undo());
    EXPECT_EQ(text(), big_map());

    ASSERT_EQ(ws.apply_all("move two", {Edit{Edit::Move{object(0), 9, 9}}, Edit{Edit::Move{army(5), 8, 8}}}),
              std::nullopt);
    EXPECT_EQ(*ws.object_rows(MAP_PATH).value(), studio::brush::object_rows(text()));
    EXPECT_EQ(ws.spans(MAP_PATH).value(), studio::edit::spans(MAP_PATH, text()).value());
}

TEST_F(Edits, TwoFilesInABatchGiveAStepEach) {
    studio_test::put(pkg.dir / "maps/b/map.toml", "[[army]]\ncell = [1, 1]\n");
    const Locator other{"maps/b/map.toml", Kind::Army, std::nullopt, 0};
    const auto steps = ws.history.undo.size();
    ASSERT_EQ(ws.apply_all("both", {Edit{Edit::Move{army(0), 2, 2}}, Edit{Edit::Move{other, 3, 3}}}), std::nullopt);
    ASSERT_EQ(ws.history.undo.size(), steps + 2);
    EXPECT_EQ(ws.history.undo.back().label, "move army #1");
}

TEST_F(Edits, AStaleTextIsNeverEdited) {
    text() = "title = \"x\"\n\nbroken =\n";
    const std::string stale = "stale: maps/main/map.toml line 3: ";
    for (const auto& e :
         {ws.apply(Edit{Edit::Move{army(0), 1, 1}}), ws.apply_all("x", {Edit{Edit::Delete{army(0)}}}),
          ws.apply_doc(MAP_PATH, "t",
                       {studio::doc::DocEdit{studio::doc::DocEdit::Set{{}, "title", te::Value::string("y")}}})}) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->substr(0, stale.size()), stale) << *e;
    }
    EXPECT_EQ(text(), "title = \"x\"\n\nbroken =\n");
}

TEST_F(Edits, DocumentEditsOfTwoFilesChangeTogether) {
    using studio::doc::DocEdit;
    const DocEdit set_title{DocEdit::Set{{}, "title", te::Value::string("New")}};
    const DocEdit bad{DocEdit::DeleteEntry{{}, "nothing", std::nullopt}};
    EXPECT_EQ(ws.apply_docs("texts", {{"texts/en.toml", {set_title}}, {MAP_PATH, {bad}}}),
              "no `nothing` entries to delete");
    EXPECT_EQ(ws.docs[ws.open_doc("texts/en.toml").value()].text, "a = \"b\"\n");
    const auto steps = ws.history.undo.size();
    ASSERT_EQ(ws.apply_docs("texts", {{"texts/en.toml", {set_title}}, {MAP_PATH, {set_title}}}), std::nullopt);
    EXPECT_EQ(ws.history.undo.size(), steps + 1);
    EXPECT_EQ(ws.docs[ws.open_doc("texts/en.toml").value()].text, "a = \"b\"\ntitle = \"New\"\n");
    EXPECT_EQ(text().substr(0, 14), "title = \"New\"\n");
    ASSERT_TRUE(ws.undo());
    EXPECT_EQ(ws.docs[ws.open_doc("texts/en.toml").value()].text, "a = \"b\"\n");
    EXPECT_EQ(text(), big_map());
    EXPECT_EQ(ws.set_texts("same", {{MAP_PATH, big_map()}}), std::nullopt);
    EXPECT_EQ(ws.history.undo.size(), steps);
}

TEST_F(Edits, PlacingAddsAnObjectAsOneStep) {
    const auto placed = ws.place("main", studio::place::Item{studio::place::Item::Object{"well"}, 3, 4});
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed.value(), std::nullopt);
    const auto rows = studio::brush::object_rows(text());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.back().kind, "well");
    EXPECT_EQ(rows.back().cell, (std::pair<std::int64_t, std::int64_t>{3, 4}));
    EXPECT_EQ(ws.history.undo.back().label, "add object ");
}

}  // namespace

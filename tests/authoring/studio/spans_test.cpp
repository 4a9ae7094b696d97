#include "authoring/studio/edit/spans.hpp"

#include <gtest/gtest.h>

#include "package_fixture.hpp"
#include "authoring/studio/workspace.hpp"

namespace {

using studio::edit::Kind;
using studio::edit::Locator;

const char* MAP =
    "title = \"T\"\n"
    "[hero]\n"
    "cell = [0, 0]\n"
    "\n"
    "[[army]]\n"
    "cell = [1, 1]\n"
    "# between\n"
    "[[object]]\n"
    "kind = \"tree\"\n"
    "cell = [5, 5]\n"
    "[[army]]\n"
    "id = \"guards\"\n"
    "cell = [2, 2]\n"
    "[[army.troops]]\n"
    "unit = \"spear\" # last\n"
    "[[army]]\n"
    "id = 7\n";

TEST(StudioSpans, EntriesInFileOrderWithNestedMembers) {
    const std::string text = MAP;
    const auto spans = studio::edit::spans("maps/m/map.toml", text);
    ASSERT_TRUE(spans) << spans.error();
    const auto& s = spans.value();
    ASSERT_EQ(s.size(), 5u);
    const std::pair<std::string, std::string> want[] = {
        {"hero", "[hero]\ncell = [0, 0]"},
        {"army #1", "[[army]]\ncell = [1, 1]"},
        {"object #1", "[[object]]\nkind = \"tree\"\ncell = [5, 5]"},
        {"army guards", "[[army]]\nid = \"guards\"\ncell = [2, 2]\n[[army.troops]]\nunit = \"spear\""},
        {"army #3", "[[army]]\nid = 7"},
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].first.name(), want[i].first);
        EXPECT_EQ(text.substr(s[i].second.start, s[i].second.end - s[i].second.start), want[i].second);
    }
    EXPECT_EQ(s[3].first.index, 1u);
    EXPECT_EQ(s[0].first.file, "maps/m/map.toml");
}

TEST(StudioSpans, ParseErrorsNameTheirLine) {
    EXPECT_EQ(studio::edit::spans("f", "").value().size(), 0u);
    const auto first = studio::edit::spans("f", "= broken\n");
    ASSERT_FALSE(first);
    EXPECT_TRUE(first.error().starts_with("line 1: ")) << first.error();
    const auto third = studio::edit::parse_error("a = 1\nb = 2\nc = \n");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->line, 3u);
}

TEST(StudioSpans, TableLookups) {
    auto doc = toml_doc::parse(MAP);
    ASSERT_TRUE(doc);
    const auto army = [](std::optional<std::string> id, std::size_t index) {
        return Locator{"f", Kind::Army, id, index};
    };
    EXPECT_EQ(studio::edit::table_ref(doc.value(), army(std::nullopt, 4)).error(), "no [[army]] entry 5");
    EXPECT_EQ(studio::edit::table_ref(doc.value(), army("nobody", 0)).error(), "no [[army]] with id \"nobody\"");
    EXPECT_EQ(studio::edit::table_ref(doc.value(), Locator{"f", Kind::Point, std::nullopt, 0}).error(),
              "the map has no [[point]] entries");
    EXPECT_TRUE(studio::edit::table_ref(doc.value(), army("guards", 0)));
    auto bare = toml_doc::parse("x = 1\n");
    EXPECT_EQ(studio::edit::table_ref(bare.value(), Locator{"f", Kind::Hero, std::nullopt, 0}).error(),
              "the map has no [hero] table");
}

TEST(StudioSpans, WorkspaceCacheFollowsTheText) {
    studio_test::Package pkg;
    studio_test::put(pkg.dir / "maps/main/map.toml", MAP);
    auto ws = studio::Workspace::open(pkg.path()).value();
    const std::string path = "maps/main/map.toml";
    EXPECT_EQ(ws.spans(path).value().size(), 5u);
    const auto rows = ws.object_rows(path).value();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].cell, (std::pair<std::int64_t, std::int64_t>{5, 5}));
    EXPECT_EQ(ws.object_rows(path).value(), rows);
    const std::string text = MAP;
    EXPECT_EQ(ws.locator_at(path, text.find("[[object]]"))->name(), "object #1");
    EXPECT_EQ(ws.locator_at(path, text.find("# between")), std::nullopt);
    ASSERT_EQ(ws.set_texts("cut", {{path, "[[army]]\ncell = [0, 0]\n"}}), std::nullopt);
    EXPECT_EQ(ws.with_spans(path, [](const studio::edit::SpanList& s) { return s.size(); }).value(), 1u);
    ASSERT_TRUE(ws.undo().value());
    EXPECT_EQ(ws.spans(path).value().size(), 5u);
    EXPECT_NE(ws.object_rows(path).value(), rows);  // recomputed for the restored text
}

TEST(StudioSpans, FragmentsMoveTheirCell) {
    EXPECT_EQ(studio::brush::cell_of_fragment("[[army]]\ncell = [3, 4]\n"),
              (std::pair<std::int64_t, std::int64_t>{3, 4}));
    EXPECT_EQ(studio::brush::cell_of_fragment("[[army]]\nx = 1\n"), std::nullopt);
    EXPECT_EQ(studio::brush::retarget("[[army]]\ncell = [3, 4] # here\n", 7, -1, std::nullopt),
              "[[army]]\ncell = [7, -1] # here\n");
}

}  // namespace

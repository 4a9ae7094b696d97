#include "authoring/studio/edit/in_place.hpp"

#include <gtest/gtest.h>

#include "authoring/studio/shift_rows.hpp"

namespace {

using namespace studio::edit;
namespace te = toml_doc::edit;
using studio::brush::ObjectRow;

const std::string FILE_ = "maps/m/map.toml";

Locator at(Kind kind, std::size_t index, std::optional<std::string> id = std::nullopt) {
    return Locator{FILE_, kind, std::move(id), index};
}

SpanList listed(std::string_view text) { return spans(FILE_, text).value(); }

std::string armies(int n) {
    std::string s = "title = \"t\"\n";
    for (int i = 0; i < n; ++i)
        s += "\n[[army]]\nid = \"a" + std::to_string(i) + "\"\ncell = [" + std::to_string(i) + ", 0]\n";
    return s;
}

// In place gives the whole-text result, and the list it keeps is the one a
// fresh listing of the new text gives.
void same_as_whole(const std::string& text, const Edit& e) {
    SpanList list = listed(text);
    auto done = edit_in_place(text, list, e);
    ASSERT_TRUE(done) << e.label();
    EXPECT_EQ(done->first, apply_to_text(text, e).value()) << e.label();
    EXPECT_EQ(list, listed(done->first)) << e.label();
}

TEST(InPlace, SingleEditsEqualTheWholeTextEdit) {
    const std::string text = armies(3) + "\n[[object]]\nkind = \"tree\"\ncell = [9, 9]\n";
    same_as_whole(text, Edit{Edit::Move{at(Kind::Army, 1), 5, 6}});
    same_as_whole(text, Edit{Edit::Set{at(Kind::Army, 0, "a0"), "id", te::Value::string("renamed")}});
    same_as_whole(text, Edit{Edit::RemoveKey{at(Kind::Army, 2), "cell"}});
    same_as_whole(text, Edit{Edit::Delete{at(Kind::Army, 1)}});
    same_as_whole(text, Edit{Edit::Add{at(Kind::Object, 0), "[[object]]\nkind = \"rock\"\ncell = [1, 1]\n"}});

    SpanList list = listed(text);
    auto renamed = edit_in_place(text, list, Edit{Edit::Set{at(Kind::Army, 0, "a0"), "id", te::Value::string("b")}});
    ASSERT_TRUE(renamed);
    EXPECT_EQ(list[0].first.id, "b");
    EXPECT_EQ(renamed->second, (Shift{Shift::What::Changed, Kind::Army, 0, "[[army]]\nid = \"b\"\ncell = [0, 0]\n"}));
}

TEST(InPlace, GivesUpWhereTheWholeTextMustDoIt) {
    const std::string text = armies(2);
    const Edit move{Edit::Move{at(Kind::Army, 0), 1, 1}};
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string cases[] = {crlf, text.substr(0, text.size() - 1)};
    for (const std::string& t : cases) {
        SpanList list = listed(t);
        const SpanList before = list;
        EXPECT_FALSE(edit_in_place(t, list, move));
        EXPECT_EQ(list, before);
    }
    SpanList list = listed(text);
    EXPECT_FALSE(edit_in_place(text, list, Edit{Edit::Set{at(Kind::Army, 0), "gold", te::Value::integer(1)}}));
    EXPECT_FALSE(insert_fast(text, list, at(Kind::Army, 0), "[[army]]\nid = \"x\"\n[[object]]\nkind = \"k\"\n"));
    EXPECT_FALSE(edit_batch_in_place(text, list, {Edit{Edit::Set{at(Kind::Army, 0), "id", te::Value::string("z")}}}));
    EXPECT_EQ(list, listed(text));
}

TEST(InPlace, RemovalsRenumberTheLaterEntries) {
    const std::string text = armies(5);
    SpanList list = listed(text);
    const SpanList before = list;
    auto done = edit_in_place(text, list, Edit{Edit::Delete{at(Kind::Army, 1)}});
    ASSERT_TRUE(done);
    EXPECT_EQ(done->second, (Shift{Shift::What::Removed, Kind::Army, 1, {}}));
    ASSERT_EQ(list.size(), 4u);
    const std::size_t cut = text.size() - done->first.size();
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(list[i].first.index, i);
        EXPECT_EQ(list[i].second.start, before[i + 1].second.start - cut);
    }
    // By index, names as they are after the removals before them.
    SpanList again = listed(text);
    auto two = remove_all_in_place(text, again, {at(Kind::Army, 0), at(Kind::Army, 1)});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->first.find("\"a0\""), std::string::npos);
    EXPECT_EQ(two->first.find("\"a2\""), std::string::npos);
    EXPECT_NE(two->first.find("\"a1\""), std::string::npos);
    EXPECT_EQ(again, listed(two->first));
}

TEST(InPlace, AddedEntriesAreListedAfterTheirKind) {
    std::string text = armies(1);
    for (int i = 0; i < 3; ++i) text += "\n[[object]]\nkind = \"k\"\ncell = [" + std::to_string(i) + ", 1]\n";
    SpanList list = listed(text);
    const std::string frag = "[[object]]\nkind = \"a\"\ncell = [0, 0]\n\n[[object]]\nkind = \"b\"\ncell = [1, 0]\n";
    auto done = insert_fast(text, list, at(Kind::Object, 0), frag);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->second, (Shift{Shift::What::Added, Kind::Object, 3, frag}));
    EXPECT_EQ(list.back().first.index, 4u);
    EXPECT_EQ(list, listed(done->first));
}

TEST(InPlace, ABatchTouchesEachEntryOnce) {
    const std::string text = armies(3);
    SpanList list = listed(text);
    const std::vector<Edit> edits = {Edit{Edit::Move{at(Kind::Army, 2), 7, 7}},
                                     Edit{Edit::Move{at(Kind::Army, 0), 4, 4}},
                                     Edit{Edit::Set{at(Kind::Army, 2), "name", te::Value::string("n")}}};
    auto done = edit_batch_in_place(text, list, edits);
    ASSERT_TRUE(done);
    std::string whole = text;
    for (const Edit& e : edits) whole = apply_to_text(whole, e).value();
    EXPECT_EQ(done->first, whole);
    ASSERT_EQ(done->second.size(), 2u);
    EXPECT_EQ(done->second[0].index, 0u);
    EXPECT_EQ(done->second[1].text, "[[army]]\nid = \"a2\"\ncell = [7, 7]\nname = \"n\"\n");
    EXPECT_EQ(list, listed(done->first));
}

std::vector<ObjectRow> rows_of(std::initializer_list<std::pair<std::size_t, const char*>> rows) {
    std::vector<ObjectRow> out;
    for (const auto& [i, kind] : rows) out.push_back(ObjectRow{i, kind, {0, 0}, {}});
    return out;
}

std::string object(const char* kind) { return std::string("[[object]]\nkind = \"") + kind + "\"\ncell = [0, 0]\n"; }

TEST(RowShift, RowsFollowTheShifts) {
    auto rows = rows_of({{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}});
    studio::shift_rows(rows, Shift{Shift::What::Removed, Kind::Object, 1, {}});
    EXPECT_EQ(rows, rows_of({{0, "a"}, {1, "c"}, {2, "d"}}));
    studio::shift_rows(rows, Shift{Shift::What::Removed, Kind::Army, 0, {}});
    EXPECT_EQ(rows.size(), 3u);
    studio::shift_rows(rows, Shift{Shift::What::Added, Kind::Object, 3, object("e") + object("f")});
    EXPECT_EQ(rows, rows_of({{0, "a"}, {1, "c"}, {2, "d"}, {3, "e"}, {4, "f"}}));
    studio::shift_rows(rows, Shift{Shift::What::Changed, Kind::Object, 0, object("z")});
    EXPECT_EQ(rows.front(), (ObjectRow{0, "z", {0, 0}, {}}));
    studio::shift_rows(rows, Shift{Shift::What::Changed, Kind::Object, 0, "[[object]]\nsprite = \"s\"\n"});
    EXPECT_EQ(rows, rows_of({{1, "c"}, {2, "d"}, {3, "e"}, {4, "f"}}));

    studio::shift_rows_changed(rows, {Shift{Shift::What::Changed, Kind::Object, 2, object("x")},
                                      Shift{Shift::What::Changed, Kind::Object, 2, object("y")},
                                      Shift{Shift::What::Changed, Kind::Object, 0, object("w")}});
    EXPECT_EQ(rows, rows_of({{0, "w"}, {1, "c"}, {2, "y"}, {3, "e"}, {4, "f"}}));
}

}  // namespace

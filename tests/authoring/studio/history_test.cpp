#include "authoring/studio/history.hpp"

#include <gtest/gtest.h>

#include "opened.hpp"
#include "package_fixture.hpp"
#include "authoring/studio/workspace.hpp"

namespace {

using studio::Workspace;
using studio::history::Step;

using studio_test::opened;

std::string& text(Workspace& ws, const std::string& path) { return ws.docs[ws.open_doc(path).value()].text; }

std::uint8_t code(const Workspace& ws, std::uint32_t x, std::uint32_t y) {
    return ws.terrains[0].grid.codes[std::size_t(y) * ws.terrains[0].grid.width + x];
}

TEST(StudioHistory, KeepsTwoHundredStepsAndNoOpsKeepRedo) {
    studio::history::History h;
    for (int i = 0; i < 201; ++i)
        h.record(Step::text("a.toml", std::to_string(i), std::to_string(i + 1), "s" + std::to_string(i)));
    ASSERT_EQ(h.undo.size(), 200u);
    EXPECT_EQ(h.undo.front().label, "s1");
    h.redo.push_back(Step::text("a.toml", "x", "y", "r"));
    h.record(Step::text("a.toml", "same", "same", "noop"));
    EXPECT_EQ(h.redo.size(), 1u);
    h.record(Step::text("a.toml", "p", "q", "real"));
    EXPECT_TRUE(h.redo.empty());
}

TEST(StudioHistory, TwoHundredUndosThenNothing) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    for (int i = 0; i < 201; ++i)
        ASSERT_EQ(ws.set_texts("step", {{"texts/en.toml", "v = " + std::to_string(i) + "\n"}}), std::nullopt);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(ws.undo().value()) << i;
    EXPECT_EQ(ws.undo().value(), std::nullopt);
    EXPECT_EQ(text(ws, "texts/en.toml"), "v = 0\n");
}

TEST(StudioHistory, GroupOfThreeEditsAndAPaintUndoesAndRedoesAsOne) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    const std::string original = text(ws, "texts/en.toml");
    ws.begin_group();
    ASSERT_EQ(ws.set_texts("e1", {{"texts/en.toml", "a = 1\n"}}), std::nullopt);
    ASSERT_EQ(ws.set_texts("e2", {{"texts/en.toml", "a = 2\n"}}), std::nullopt);
    ASSERT_EQ(ws.paint("main", {{1, 1}}, 2), std::nullopt);
    ASSERT_EQ(ws.set_texts("e3", {{"texts/en.toml", "a = 3\n"}}), std::nullopt);
    ws.end_group("brush");
    ASSERT_EQ(ws.history.undo.size(), 1u);
    EXPECT_EQ(ws.undo().value(), "brush");
    EXPECT_EQ(text(ws, "texts/en.toml"), original);
    EXPECT_EQ(code(ws, 1, 1), 6);
    EXPECT_EQ(ws.redo().value(), "brush");
    EXPECT_EQ(text(ws, "texts/en.toml"), "a = 3\n");
    EXPECT_EQ(code(ws, 1, 1), 2);
}

// A group opened inside another keeps the outer one's changes so far as an
// undo step of their own, and says so: every change can still be undone.
TEST(StudioHistory, ANestedGroupKeepsTheOuterChangesAsTheirOwnStepAndCancelLeavesNoTrace) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    const std::string original = text(ws, "texts/en.toml");
    ws.begin_group();
    ASSERT_EQ(ws.set_texts("first", {{"texts/en.toml", "a = 1\n"}}), std::nullopt);
    ASSERT_EQ(ws.paint("main", {{4, 4}}, 2), std::nullopt);
    ws.begin_group();
    EXPECT_EQ(ws.notices, (std::vector<std::string>{"an undo group was opened inside another: its changes so far are "
                                                    "kept as their own undo step, \"first\""}));
    ASSERT_EQ(ws.set_texts("kept", {{"texts/en.toml", "a = 2\n"}}), std::nullopt);
    ws.end_group("g");
    ASSERT_EQ(ws.history.undo.size(), 2u);
    ASSERT_EQ(ws.undo().value(), "g");
    EXPECT_EQ(text(ws, "texts/en.toml"), "a = 1\n");
    ASSERT_EQ(ws.undo().value(), "first");
    EXPECT_EQ(text(ws, "texts/en.toml"), original);
    EXPECT_EQ(code(ws, 4, 4), 6);
    ASSERT_EQ(ws.redo().value(), "first");
    ASSERT_EQ(ws.redo().value(), "g");
    EXPECT_EQ(text(ws, "texts/en.toml"), "a = 2\n");

    const std::string before = text(ws, "texts/en.toml");
    const std::size_t steps = ws.history.undo.size();
    ws.begin_group();
    ASSERT_EQ(ws.set_texts("edit", {{"texts/en.toml", "gone = 1\n"}}), std::nullopt);
    ASSERT_EQ(ws.paint("main", {{2, 2}, {3, 3}}, 1), std::nullopt);
    ws.cancel_group();
    EXPECT_EQ(text(ws, "texts/en.toml"), before);
    EXPECT_EQ(code(ws, 2, 2), 6);
    EXPECT_EQ(code(ws, 3, 3), 6);
    EXPECT_EQ(ws.history.undo.size(), steps);
}

TEST(StudioHistory, TypingThenAFormEditAreTwoSteps) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    const std::string original = text(ws, "texts/en.toml");
    ws.begin_text_edit("texts/en.toml", original);
    text(ws, "texts/en.toml") = "typed = 1\n";
    text(ws, "texts/en.toml") = "typed = 12\n";
    ASSERT_EQ(ws.set_texts("form", {{"texts/en.toml", "form = 1\n"}}), std::nullopt);
    ASSERT_EQ(ws.history.undo.size(), 2u);
    EXPECT_EQ(ws.history.undo[0].label, "edit texts/en.toml");
    EXPECT_EQ(ws.undo().value(), "form");
    EXPECT_EQ(text(ws, "texts/en.toml"), "typed = 12\n");
    EXPECT_EQ(ws.undo().value(), "edit texts/en.toml");
    EXPECT_EQ(text(ws, "texts/en.toml"), original);
}

TEST(StudioHistory, AFailingUndoKeepsItsStep) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    ws.history.record(
        studio::history::Step{"paint", {studio::history::Change::Paint{"maps/x/terrain.png", {1}, {2}, 0, 0, 1, 1}}});
    EXPECT_EQ(ws.undo().error(), "maps/x/terrain.png is not open for painting");
    EXPECT_EQ(ws.history.undo.size(), 1u);
    // A step nested past the limit is refused whole, never applied in part.
    using studio::history::Change;
    const std::string before = text(ws, "texts/en.toml");
    Change deep{Change::Text::of("texts/en.toml", before, "x = 1\n")};
    for (int i = 0; i < 65; ++i)
        deep = Change{Change::Group{{Change{Change::Text::of("texts/en.toml", before, before)}, deep}}};
    ws.history.redo.push_back(Step{"deep", deep});
    EXPECT_EQ(ws.redo().error(), "the undo step nests groups more than 64 deep; nothing of it is applied");
    EXPECT_EQ(text(ws, "texts/en.toml"), before);
    EXPECT_EQ(ws.history.redo.size(), 1u);
}

}  // namespace

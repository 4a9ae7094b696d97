#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "opened.hpp"
#include "package_fixture.hpp"
#include "support/skip.hpp"
#include "authoring/studio/workspace.hpp"

namespace {

using studio::Workspace;
using studio::reconcile::Outcome;
namespace fs = std::filesystem;

using studio_test::opened;

template <class T>
bool is(const Outcome& o) {
    return std::holds_alternative<T>(o.what);
}

TEST(StudioReconcile, SaveEchoIsNothingAndCleanFilesReload) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    const std::size_t i = ws.open_doc("texts/en.toml").value();
    const std::string original = ws.docs[i].text;
    ws.docs[i].text = "mine = 1\n";
    ASSERT_EQ(ws.save(i), std::nullopt);
    EXPECT_TRUE(is<Outcome::Nothing>(ws.on_disk_change("texts/en.toml", "mine = 1\n")));
    EXPECT_FALSE(ws.docs[i].is_dirty());
    EXPECT_TRUE(is<Outcome::Nothing>(ws.on_disk_change("texts/other.toml", "x")));
    EXPECT_TRUE(is<Outcome::Reloaded>(ws.on_disk_change("texts/en.toml", "disk = 1\n")));
    EXPECT_EQ(ws.docs[i].text, "disk = 1\n");
    EXPECT_EQ(ws.undo().value(), "outside change: texts/en.toml");
    EXPECT_EQ(ws.docs[i].text, "mine = 1\n");
    EXPECT_TRUE(ws.docs[i].is_dirty());
}

TEST(StudioReconcile, ConflictRefusesSaveUntilAnswered) {
    studio_test::Package pkg;
    for (const bool keep : {true, false}) {
        Workspace ws = opened(pkg);
        const std::size_t i = ws.open_doc("texts/en.toml").value();
        const std::string mine = keep ? "mine = 1\n" : "mine = 2\n";
        ws.docs[i].text = mine;
        const Outcome o = ws.on_disk_change("texts/en.toml", "disk = 2\n");
        ASSERT_TRUE(is<Outcome::Conflict>(o));
        EXPECT_EQ(std::get<Outcome::Conflict>(o.what).disk, "disk = 2\n");
        (void)ws.on_disk_change("texts/en.toml", "disk = 2\n");
        EXPECT_EQ(ws.unanswered, std::vector<std::string>{"texts/en.toml"});
        EXPECT_EQ(ws.save(i), "cannot save texts/en.toml: it changed on disk, and the change is not answered yet");
        if (keep) {
            ASSERT_EQ(ws.keep_mine("texts/en.toml", "disk = 2\n"), std::nullopt);
            EXPECT_EQ(ws.save(i), std::nullopt);
            EXPECT_EQ(studio_test::slurp(pkg.dir / "texts/en.toml"), "mine = 1\n");
        } else {
            ASSERT_EQ(ws.take_disk("texts/en.toml", "disk = 2\n"), std::nullopt);
            EXPECT_FALSE(ws.docs[i].is_dirty());
            EXPECT_EQ(ws.undo().value(), "outside change: texts/en.toml");
            EXPECT_EQ(ws.docs[i].text, mine);
        }
        EXPECT_TRUE(ws.unanswered.empty());
    }
}

TEST(StudioReconcile, TypingAndAReloadInsideAGroupStayStepsOfTheirOwn) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    const std::size_t i = ws.open_doc("texts/en.toml").value();
    const std::string original = ws.docs[i].text;
    ws.begin_text_edit("texts/en.toml", original);
    ws.docs[i].text = "typed = 1\n";
    ASSERT_EQ(ws.save(i), std::nullopt);  // clean again, the edit still open
    ws.begin_group();
    ws.begin_text_edit("texts/en.toml", ws.docs[i].text);
    EXPECT_TRUE(is<Outcome::Reloaded>(ws.on_disk_change("texts/en.toml", "disk = 1\n")));
    ws.end_group("group");
    ASSERT_EQ(ws.history.undo.size(), 2u);
    EXPECT_EQ(ws.history.undo[0].label, "edit texts/en.toml");
    EXPECT_EQ(ws.history.undo[1].label, "outside change: texts/en.toml");
}

TEST(StudioReconcile, UnifiedOfTwoLines) {
    EXPECT_EQ(studio::reconcile::unified("a\nb\n", "a\nc\n"), "--- studio\n+++ disk\n@@ -1,2 +1,2 @@\n a\n-b\n+c\n");
    EXPECT_EQ(studio::reconcile::unified("same\n", "same\n"), "");
    EXPECT_EQ(studio::reconcile::unified("", "x"),
              "--- studio\n+++ disk\n@@ -0,0 +1 @@\n+x\n\\ No newline at end of file\n");
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Lines all distinct on each side keep one shortest script, so diff -u must
// agree byte for byte; patch must turn the studio text into the disk text.
TEST(StudioReconcile, AgreesWithDiffAndPatch) {
    if (run("command -v diff patch").empty()) MORVEK_SKIP_OR_FAIL("diff or patch missing");
    morvek_test::TempDir dir("studio-diff");
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::string a, b;
        int next = 0;
        for (int line = 0; line < 30; ++line) {
            const int r = int(rng() % 10);
            const std::string l = "line " + std::to_string(next++) + "\n";
            if (r == 0) a += l;
            else if (r == 1) b += l;
            else if (r == 2) a += "old " + l, b += "new " + l;
            else a += l, b += l;
        }
        if (round % 3 == 0 && !b.empty()) b.pop_back();
        studio_test::put(dir / "a", a);
        studio_test::put(dir / "b", b);
        const std::string ours = studio::reconcile::unified(a, b);
        const std::string theirs = run("cd " + dir.path().string() + " && diff -u --label studio --label disk a b");
        EXPECT_EQ(ours, theirs) << round;
        studio_test::put(dir / "p", ours);
        run("cd " + dir.path().string() + " && patch -s -o out a p");
        EXPECT_EQ(studio_test::slurp(dir / "out"), b) << round;
    }
}

}  // namespace

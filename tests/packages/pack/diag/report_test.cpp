#include "packages/pack/diag/report.hpp"

#include <gtest/gtest.h>

using pack::diag::Report;
using pack::diag::Severity;

TEST(PackReport, TextFormsAndCounts) {
    EXPECT_EQ(Report{}.to_text(), "0 errors, 0 warnings\n");

    Report r;
    r.push_at(Severity::Error, "T004", "triggers/story.toml", 12, "vars.gold", "M", "H");
    r.push(Severity::Warning, "units/readme.txt", std::nullopt, "M");
    r.push(Severity::Warning, "", 4, "no file, no line");
    r.push_at(Severity::Warning, "V002", "", 9, "vars.x", "keyed", std::nullopt);
    EXPECT_EQ(r.to_text(),
              "error[T004]: triggers/story.toml:12 [vars.gold]: M (hint: H)\n"
              "warning: units/readme.txt: M\n"
              "warning: no file, no line\n"
              "warning[V002]: [vars.x]: keyed\n"
              "1 error, 3 warnings\n");
    EXPECT_EQ(r.error_count(), 1u);
    EXPECT_EQ(r.warning_count(), 3u);

    Report two;
    two.error_hint("a", std::nullopt, "x", "h");
    two.warning_hint("b", 1, std::string("y"), "h");
    two.push(Severity::Error, "c", std::nullopt, "z");
    EXPECT_EQ(two.to_text(), "error: a: x (hint: h)\nwarning: b:1: y (hint: h)\nerror: c: z\n2 errors, 1 warning\n");
    Report copy = two;
    copy.push(Severity::Error, "d", std::nullopt, "w");
    EXPECT_EQ(two.diagnostics.size(), 3u);
}

TEST(PackReport, ImportedWarningsFoldByKind) {
    pack::diag::ImportedWarnings w{"m", {}};
    w.record("armies without a leader", "first hint", 7, "army 3", "army 3 has no leader");
    w.record("Armies without a leader", "case differs", 8, "army 4", "army 4 has no leader");
    w.record("armies without a leader", "later hint", 9, "army 5", "army 5 has no leader");
    w.record("armies without a leader", "later hint", 10, "army 6", "army 6 has no leader");
    Report r;
    w.flush("maps/m/map.toml", r);
    ASSERT_EQ(r.diagnostics.size(), 2u);
    const auto& folded = r.diagnostics[0];
    EXPECT_EQ(folded.severity, Severity::Warning);
    EXPECT_EQ(folded.message, "map `m`: 3 armies without a leader, as in the original map (first at army 3)");
    EXPECT_EQ(folded.line, 7u);
    EXPECT_EQ(folded.hint, "first hint");
    EXPECT_EQ(folded.file, "maps/m/map.toml");
    EXPECT_FALSE(folded.code);
    EXPECT_EQ(r.diagnostics[1].message, "army 4 has no leader");
    EXPECT_TRUE(w.groups.empty());
    w.flush("maps/m/map.toml", r);
    EXPECT_EQ(r.diagnostics.size(), 2u);
}

#include "game/rules/chronicle/chronicle.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/chronicle/summary.hpp"

using namespace rules::chronicle;

namespace {
const std::vector<Entry>& entries(const Chronicle& c) { return c.chapters.back().entries; }
}  // namespace

TEST(Chronicle, RecordingMergesOnlyTheLastEntry) {
    Chronicle c;
    c.record(60, Hired{12, 1});
    ASSERT_EQ(c.chapters.size(), 1u);
    EXPECT_EQ(c.chapters[0].title, "");
    EXPECT_EQ(c.chapters[0].from_minutes, 60u);

    c.record(60, Hired{12, 2});  // merged
    c.record(60, Hired{13, 1});  // another type
    c.record(60, Hired{12, 1});  // not the last entry's type
    c.record(61, Hired{12, 1});  // another minute
    c.record(61, Dismissed{12, 1});
    c.record(61, Dismissed{12, 4294967295u});  // saturates
    c.record(61, Fell{5, 1});
    c.record(61, Fell{5, 1});
    c.record(61, LevelUp{2});
    c.record(61, LevelUp{2});  // other kinds never merge
    const std::vector<Entry> want{
        {60, Hired{12, 3}},
        {60, Hired{13, 1}},
        {60, Hired{12, 1}},
        {61, Hired{12, 1}},
        {61, Dismissed{12, 4294967295u}},
        {61, Fell{5, 2}},
        {61, LevelUp{2}},
        {61, LevelUp{2}},
    };
    EXPECT_EQ(entries(c), want);
}

TEST(Chronicle, RouteStepsAndDays) {
    Chronicle c;
    c.start("Map", 1000);
    c.route_step(1000, 1, 1);
    c.route_step(1001, 1, 1);  // standing still
    c.route_step(1439, 2, 1);
    c.route_step(1440, 1, 1);
    const Chapter& ch = c.chapters[0];
    EXPECT_EQ(ch.route, (std::vector<Cell>{{1, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(ch.walk_days, (std::map<std::uint64_t, std::uint32_t>{{0, 2}, {1, 1}}));

    EXPECT_EQ(c.day_of(999), 1u);
    EXPECT_EQ(c.day_of(1000 + 1440), 2u);
    EXPECT_EQ(Chronicle{}.day_of(123456), 1u);
}

TEST(Chronicle, VisitsAnswersAndQuests) {
    Chronicle c;
    c.note_first_visit(5, 3);
    c.note_first_visit(6, 3);
    EXPECT_EQ(entries(c).size(), 1u);
    c.start("Next", 10);
    c.note_first_visit(11, 3);  // again in a new chapter
    EXPECT_EQ(entries(c), (std::vector<Entry>{{11, FirstVisit{3}}}));

    c.note_text(20, 7);
    c.note_text(21, 7);
    c.note_answer(22, 7, true);   // the newest unanswered
    c.note_answer(23, 7, false);  // then the older one
    c.note_answer(24, 7, true);   // none left: appended
    c.note_answer(25, 8, false);
    const auto& e = entries(c);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[1].kind, (EntryKind{Text{text_ref::Event{7}, false}}));
    EXPECT_EQ(e[2].kind, (EntryKind{Text{text_ref::Event{7}, true}}));
    EXPECT_EQ(e[3], (Entry{24, Text{text_ref::Event{7}, true}}));
    EXPECT_EQ(e[4], (Entry{25, Text{text_ref::Event{8}, false}}));

    Chronicle q;
    q.note_quest_done(1, 4);
    q.note_quest_done(2, 4);
    q.record(3, QuestTaken{4});
    q.note_quest_done(4, 4);
    q.note_quest_done(5, 9);
    EXPECT_EQ(entries(q),
              (std::vector<Entry>{{1, QuestDone{4}}, {3, QuestTaken{4}}, {4, QuestDone{4}}, {5, QuestDone{9}}}));
}

TEST(Chronicle, AfterLoadTextsAndDeaths) {
    Chronicle c;
    c.begin_after_load("Heading", 500);
    EXPECT_EQ(c.chapters.size(), 1u);
    EXPECT_EQ(c.chapters[0].title, "Heading");
    EXPECT_EQ(entries(c), (std::vector<Entry>{{500, EarlierDaysNotRecorded{}}}));
    c.begin_after_load("Other", 600);
    EXPECT_EQ(c.chapters.size(), 1u);

    c.note_text(501, 1);
    c.note_text(502, 2);
    c.note_answer(503, 1, true);
    Chronicle t = c.with_texts([](std::uint16_t id, bool answered) -> std::optional<std::string> {
        if (id != 1) return std::nullopt;
        return answered ? "asked" : "told";
    });
    EXPECT_EQ(t.chapters[0].entries[1].kind, (EntryKind{Text{text_ref::Text{"asked"}, true}}));
    EXPECT_EQ(t.chapters[0].entries[2].kind, (EntryKind{Text{text_ref::Event{2}, std::nullopt}}));
    EXPECT_EQ(c.chapters[0].entries[1].kind, (EntryKind{Text{text_ref::Event{1}, true}}));  // the original stays

    Chronicle d;
    const bool alive[] = {true, true, false, true, true};
    const Member squad[] = {{10, 1}, {0, 7}, {-3, 7}, {-1, 7}};  // shorter than the flags
    d.fallen(9, alive, squad);
    EXPECT_EQ(entries(d), (std::vector<Entry>{{9, Fell{7, 2}}}));
}

TEST(Chronicle, TotalsAndSummary) {
    EXPECT_EQ(totals_of({}, 5000).days, 0u);
    Chronicle c;
    EXPECT_FALSE(c.summary(0, 0, false));
    c.start("One", 0);
    EXPECT_EQ(totals_of(c.chapters, 1439).days, 1u);
    EXPECT_EQ(totals_of(c.chapters, 1440).days, 2u);

    c.record(100, rules::chronicle::Battle{{1, 2}, std::nullopt, true, 3, 4});
    c.record(200, Noon{50, 10, 5});
    c.record(300, Hired{9, 4});
    c.route_step(10, 0, 0);
    c.route_step(11, 0, 1);
    c.start("Two", 2000);
    c.record(2100, rules::chronicle::Battle{{5, 5}, foe_ref::Army{2}, false, 5, 2});  // same size: the earlier stays
    c.record(2200, Captured{8});
    c.record(2300, ArtefactFound{1});
    c.record(2400, ArtefactBought{2});
    c.record(2500, QuestDone{3});
    c.record(2600, Noon{50, 0, 0});
    c.record(9000, Hired{9, 5});
    c.route_step(2001, 3, 3);
    c.route_step(3000, 3, 4);
    c.route_step(3001, 3, 5);  // day 2 has two steps, like day 0: the earlier stays

    auto all = c.summary(0, 100, true);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->totals, (Totals{9000 / 1440 + 1, 1, 1, 8, 6, 1, 2, 1}));
    EXPECT_EQ(all->highlights.biggest_battle, (Entry{100, rules::chronicle::Battle{{1, 2}, std::nullopt, true, 3, 4}}));
    EXPECT_EQ(all->highlights.most_hired, (Entry{9000, Hired{9, 5}}));
    EXPECT_EQ(all->highlights.richest, (Entry{200, Noon{50, 10, 5}}));
    EXPECT_EQ(all->highlights.longest_walk, (std::pair<std::uint64_t, std::uint32_t>{0, 2}));
    EXPECT_EQ(all->title, "Two");
    EXPECT_EQ(all->first_chapter, 0u);
    EXPECT_EQ(all->from_minutes, 0u);
    EXPECT_TRUE(all->defeat);
    EXPECT_EQ(all->map_marks, (std::vector<MapMark>{map_mark::Battle{{5, 5}, false}, map_mark::Captured{8}}));
    EXPECT_EQ(all->route, (std::vector<Cell>{{3, 3}, {3, 4}, {3, 5}}));

    auto last = c.summary(7, 0, false);  // beyond the last: only the last
    ASSERT_TRUE(last);
    EXPECT_EQ(last->first_chapter, 1u);
    EXPECT_EQ(last->from_minutes, 2000u);
    EXPECT_EQ(last->totals.battles_won, 0u);
    EXPECT_EQ(last->highlights.longest_walk, (std::pair<std::uint64_t, std::uint32_t>{2, 2}));
}

TEST(ChronicleJson, TheChapterForm) {
    Chronicle c;
    c.start("T", 480);
    c.record(545, Hired{12, 2});
    c.route_step(545, 4, 7);
    c.route_step(546, 5, 7);
    c.record(600, Text{text_ref::Catalog{"k", {"a", "b"}}, std::nullopt});
    c.record(601, rules::chronicle::Battle{{1, 1}, foe_ref::Garrison{3}, true, 0, 1});
    c.record(602, EarlierDaysNotRecorded{});
    c.note_first_visit(603, 9);
    c.note_first_visit(604, 2);
    const std::string text = record::to_text(c);
    EXPECT_EQ(
        text,
        R"({"chapters":[{"title":"T","from_minutes":480,"entries":[)"
        R"({"at_minutes":545,"kind":{"Hired":{"unit":12,"count":2}}},)"
        R"({"at_minutes":600,"kind":{"Text":{"text":{"Catalog":{"key":"k","args":["a","b"]}},"answer":null}}},)"
        R"({"at_minutes":601,"kind":{"Battle":{"at":[1,1],"foe":{"Garrison":3},"won":true,"own_losses":0,"foe_losses":1}}},)"
        R"({"at_minutes":602,"kind":"EarlierDaysNotRecorded"},)"
        R"({"at_minutes":603,"kind":{"FirstVisit":{"location":9}}},{"at_minutes":604,"kind":{"FirstVisit":{"location":2}}}],)"
        R"("route":[[4,7],[5,7]],"visited":[2,9],"walk_days":{"0":2}}]})");
    EXPECT_EQ(record::read<Chronicle>(text).value(), c);
    EXPECT_EQ(record::read<Chronicle>(record::to_pretty(record::to_value(c))).value(), c);
}

TEST(ChronicleJson, ReadingRules) {
    auto entry = record::read<Entry>(R"({"at_minutes":1,"kind":{"Text":{"text":{"Event":5}}}})");
    ASSERT_TRUE(entry) << entry.error().text();
    EXPECT_EQ(entry->kind, (EntryKind{Text{text_ref::Event{5}, std::nullopt}}));
    EXPECT_EQ(record::to_text(*entry), R"({"at_minutes":1,"kind":{"Text":{"text":{"Event":5},"answer":null}}})");

    auto null_form = record::read<Entry>(R"({"at_minutes":1,"kind":{"EarlierDaysNotRecorded":null}})");
    ASSERT_TRUE(null_form);
    EXPECT_EQ(null_form->kind, EntryKind{EarlierDaysNotRecorded{}});
    auto battle = record::read<Entry>(R"([2,{"Battle":{"at":[0,0],"won":false,"own_losses":1,"foe_losses":2}}])");
    ASSERT_TRUE(battle) << battle.error().text();
    EXPECT_FALSE(std::get<rules::chronicle::Battle>(battle->kind).foe);

    auto chapter = record::read<Chapter>(R"({"title":"","from_minutes":0,"entries":[],"route":[],"visited":[3,1,3]})");
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->visited, (std::set<std::uint16_t>{1, 3}));
    EXPECT_TRUE(chapter->walk_days.empty());
    EXPECT_EQ(record::read<Chronicle>("{}").value(), Chronicle{});

    for (
        const char* bad : {
            R"({"at_minutes":1,"kind":"Hired"})",
            R"({"at_minutes":1,"kind":{"Text":{"text":"words"}}})",
            R"({"at_minutes":1,"kind":{"Hired":{"unit":1}}})",
            R"({"at_minutes":1,"kind":{"Captured":{"location":65536}}})",
            R"({"at_minutes":1,"kind":{"Battle":{"at":[0,0],"foe":{"Army":256},"won":true,"own_losses":1,"foe_losses":2}}})",
            R"({"at_minutes":1,"kind":{"Sneezed":{}}})",
            R"({"at_minutes":-1,"kind":"EarlierDaysNotRecorded"})",
            R"({"kind":"EarlierDaysNotRecorded"})",
        })
        EXPECT_FALSE(record::read<Entry>(bad)) << bad;
    for (const char* bad : {
             R"({"title":"","from_minutes":0,"entries":[]})",
             R"({"title":"","from_minutes":0,"entries":[],"route":[],"walk_days":{"x1":2}})",
             R"({"title":"","from_minutes":0,"entries":[],"route":[[1]]})",
             R"({"title":"","title":"","from_minutes":0,"entries":[],"route":[]})",
         })
        EXPECT_FALSE(record::read<Chapter>(bad)) << bad;
}

TEST(Chronicle, WholeMinutes) {
    EXPECT_EQ(whole_minutes(1439.99), 1439u);
    EXPECT_EQ(whole_minutes(-5.0), 0u);
    EXPECT_EQ(whole_minutes(std::nan("")), 0u);
    EXPECT_EQ(whole_minutes(1e30), UINT64_MAX);
}

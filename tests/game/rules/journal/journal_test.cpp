#include "game/rules/journal/history.hpp"

#include <gtest/gtest.h>

#include "core/i18n/i18n.hpp"
#include "game/rules/journal/rows.hpp"

using namespace rules::journal;

namespace {

// Not Row: the other tests of a batch may bring in the formation's.
using JournalRow = rules::journal::Row;

struct LangGuard {
    ~LangGuard() { i18n::OVERRIDE.slot() = std::nullopt; }
};

qm::qmm::Event event(std::string title, std::string question, std::string message) {
    qm::qmm::Event e;
    e.kind = 3;
    e.title = std::move(title);
    e.question = std::move(question);
    e.message = std::move(message);
    return e;
}

}  // namespace

TEST(History, PushDropsARepeatOfTheSameMinute) {
    History h;
    h.record(EntryKind::Message, 3, 10, "T", "x");
    h.record(EntryKind::Message, 3, 10, "T", "x");
    EXPECT_EQ(h.entries.size(), 1u);
    h.record(EntryKind::Rumour, 4, 10, "R", "y");
    h.record(EntryKind::Message, 3, 10, "T", "x");  // still within minute 10
    EXPECT_EQ(h.entries.size(), 2u);
    h.record(EntryKind::Message, 3, 11, "T", "x");
    h.record(EntryKind::Message, 4, 11, "T", "x");  // another event
    h.chapter = 1;
    h.record(EntryKind::Message, 3, 11, "T", "x");  // another chapter
    EXPECT_EQ(h.entries.size(), 5u);
}

TEST(History, StoryQuestsAndMessages) {
    History h;
    h.story_quest("q", 5, "t1", "x1");
    h.record(EntryKind::Message, 1, 6, "M", "m");
    h.chapter = 2;
    h.story_quest("q", 9, "t2", "x2");
    EXPECT_EQ(h.entries[0], (Entry{EntryKind::Quest, 0, "q", 2, 5, "t2", "x2"}));
    EXPECT_TRUE(h.story_quest_done("q", 12));
    EXPECT_EQ(h.entries.back(), (Entry{EntryKind::Completed, 0, "q", 2, 12, "t2", "x2"}));
    EXPECT_EQ(h.entries.size(), 2u);
    EXPECT_FALSE(h.story_quest_done("q", 13));

    h.story_message("d", 14, "T", " \n\t ");
    EXPECT_EQ(h.entries.size(), 2u);
    h.story_message("d", 14, "T", " kept as is ");
    EXPECT_EQ(h.entries.back(), (Entry{EntryKind::Message, 0, "d", 2, 14, "T", " kept as is "}));
}

TEST(History, ChapterHeadings) {
    LangGuard g;
    History h;
    EXPECT_EQ(h.chapter_heading(0), "Chapter 1");
    h.chapter = 2;
    h.name_chapter("  The Coast ");
    EXPECT_EQ(h.titles, (std::vector<std::string>{"", "", "The Coast"}));
    EXPECT_EQ(h.chapter_heading(2), "The Coast");
    EXPECT_EQ(h.chapter_heading(1), "Chapter 2");
    EXPECT_EQ(h.chapter_heading(7), "Chapter 8");
    i18n::OVERRIDE.slot() = i18n::Lang::Russian;
    EXPECT_EQ(h.chapter_heading(1), "Глава 2");
}

TEST(History, JsonForms) {
    History h;
    h.record(EntryKind::Rumour, 2, 30, "T", "x");
    h.story_quest("s", 31, "k", "v");
    h.name_chapter("N");
    const std::string text = record::to_text(h);
    EXPECT_EQ(text, R"({"entries":[{"kind":"Rumour","event":2,"chapter":0,"minutes":30,"title":"T","text":"x"},)"
                    R"({"kind":"Quest","event":0,"story":"s","chapter":0,"minutes":31,"title":"k","text":"v"}],)"
                    R"("chapter":0,"titles":["N"]})");
    EXPECT_EQ(record::read<History>(text).value(), h);
    auto arr = record::read<Entry>(R"(["Completed",1,null,0,5,"t","x"])");
    ASSERT_TRUE(arr) << arr.error().text();
    EXPECT_EQ(arr->kind, EntryKind::Completed);
    auto bare = record::read<History>(R"({"entries":[],"extra":[1]})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, History{});
    for (const char* bad : {R"({"chapter":0})",
                            R"({"entries":[{"kind":"quest","event":1,"chapter":0,"minutes":1,"title":"","text":""}]})",
                            R"({"entries":[{"kind":"Quest","event":1,"chapter":0,"minutes":1,"title":""}]})",
                            R"({"entries":[],"entries":[]})"})
        EXPECT_FALSE(record::read<History>(bad)) << bad;
}

TEST(JournalRows, FourTabs) {
    LangGuard g;
    rules::events::EventEngine engine;
    engine.events = {event("Find the ring %x", "Will you?", "The ring\r is lost"), event("  ", "", "Blank title"),
                     event("Old quest", "", "Done long ago #HERONAME"), event("Rumour", "", "")};
    engine.state.resize(4);
    engine.state[0].last_fired = 100;
    engine.journal = {1, 0, 2};
    engine.completed = {1, 3, 2};

    History h;
    h.record(EntryKind::Quest, 1, 50, "Find the ring", "old text");
    h.story_quest("s1", 60, "title.key", "text.key");
    h.story_quest("s2", 70, "  ", "Hello #HERONAME\r");
    h.record(EntryKind::Completed, 1, 80, "Find the ring", "done");
    h.record(EntryKind::Quest, 2, 85, "Blank", "from entry");
    h.record(EntryKind::Rumour, 4, 90, "R", "heard");
    h.story_message("d", 95, "Dialog", "said");

    GameView view{&h, &engine, "Ayla",
                  [](std::string_view k) { return k == "title.key" ? std::string("Story title") : std::string(k); },
                  130};

    auto quests = view.journal_rows(0);
    ASSERT_EQ(quests.size(), 5u);
    EXPECT_EQ(quests[0], (JournalRow{70.0, 60, "Event", "Hello Ayla", 0}));
    EXPECT_EQ(quests[1], (JournalRow{60.0, 70, "Story title", "text.key", 0}));
    EXPECT_EQ(quests[2], (JournalRow{85.0, std::nullopt, "Event", "Blank title", 0}));  // a blank title
    EXPECT_EQ(quests[3], (JournalRow{std::nullopt, std::nullopt, "Event", "", 0}));     // event number 0
    EXPECT_EQ(quests[4], (JournalRow{50.0, 30, "Find the ring", "Will you?\nThe ring is lost", 0}));

    auto done = view.journal_rows(1);
    ASSERT_EQ(done.size(), 3u);  // event 1 only once, from its Completed entry
    EXPECT_EQ(done[0], (JournalRow{80.0, std::nullopt, "Find the ring", "done", 0}));
    EXPECT_EQ(done[1], (JournalRow{85.0, std::nullopt, "Blank", "from entry", 0}));
    EXPECT_EQ(done[2], (JournalRow{std::nullopt, std::nullopt, "Old quest", "Done long ago Ayla", 0}));

    EXPECT_EQ(view.journal_rows(2), (std::vector<JournalRow>{{90.0, std::nullopt, "R", "heard", 0}}));
    EXPECT_EQ(view.journal_rows(3), view.journal_rows(200));
    EXPECT_EQ(view.journal_rows(3).at(0).title, "Dialog");

    EXPECT_EQ(view.event_texts(1), (std::pair<std::string, std::string>{"Find the ring", "The ring\r is lost"}));
    EXPECT_EQ(view.event_texts(0), (std::pair<std::string, std::string>{}));
    EXPECT_EQ(view.event_title_or(2, "fallback"), "fallback");
    EXPECT_EQ(view.event_title_or(9, "fallback"), "fallback");

    GameView no_events{&h, nullptr, "Ayla", nullptr, 0};
    EXPECT_EQ(no_events.journal_rows(0).size(), 2u);
    EXPECT_EQ(no_events.journal_rows(0)[1].text, "text.key");  // no story: the key itself
    EXPECT_EQ(no_events.quest_row(1), (JournalRow{std::nullopt, std::nullopt, "Event", "", 0}));

    i18n::OVERRIDE.slot() = i18n::Lang::Russian;
    EXPECT_EQ(view.quest_row(0).title, "Событие");
}

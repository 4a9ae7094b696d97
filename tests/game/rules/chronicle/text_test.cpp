#include "game/rules/chronicle/text.hpp"

#include <gtest/gtest.h>

#include "core/i18n/i18n.hpp"

using namespace rules::chronicle;
namespace ct = rules::chronicle;

namespace {

struct LangGuard {
    ~LangGuard() { i18n::OVERRIDE.slot() = std::nullopt; }
};

qm::qmm::Event event(std::string title, std::string question, std::string message) {
    qm::qmm::Event e;
    e.title = std::move(title);
    e.question = std::move(question);
    e.message = std::move(message);
    return e;
}

// A small game: two map events, one unit, spell, item, location and army.
struct Fixture {
    rules::events::EventEngine engine;
    rules::journal::History journal;
    Chronicle chronicle;
    ct::GameView view;
    Fixture() {
        engine.events = {event("The Bridge", "Pay the toll, #HERONAME?",
                               "First part#\\second part\r\n***|^@\n  @last*  "),
                         event("", "", "")};
        auto name = [](std::uint32_t want, const char* n) {
            return [=](std::uint32_t id) -> std::optional<std::string> {
                if (id == want) return n;
                return std::nullopt;
            };
        };
        view.chronicle = &chronicle;
        view.game = rules::journal::GameView{&journal, &engine, "Ayla", nullptr, 0};
        view.unit_name = name(12, "Archer");
        view.spell_name = name(3, "Bless");
        view.item_name = name(7, "Ring");
        view.location_name = [](std::uint16_t id) -> std::optional<std::string> {
            if (id == 4) return "Oakford";
            if (id == 5) return "";
            return std::nullopt;
        };
        view.army_name = [](std::uint8_t id) -> std::optional<std::string> {
            if (id == 2) return "Grey Wolves";
            return std::nullopt;
        };
    }
    std::string line(EntryKind k) { return ct::body(view, Entry{0, std::move(k)}).first; }
};

}  // namespace

TEST(ChronicleText, EventTextsLoseTheirMarkup) {
    Fixture f;
    EXPECT_EQ(ct::event_text(f.view, 1, false), "First part\nsecond part\nlast");
    EXPECT_EQ(ct::event_text(f.view, 1, true), "Pay the toll, Ayla?");
    EXPECT_EQ(ct::event_text(f.view, 2, false), "");
    EXPECT_EQ(ct::event_text(f.view, 0, false), std::nullopt);
    EXPECT_EQ(ct::event_text(f.view, 3, false), std::nullopt);
    f.engine.events[1].message = "only the message";
    EXPECT_EQ(ct::event_text(f.view, 2, true), "only the message");  // an empty question falls back

    f.chronicle.note_text(1, 1);
    f.chronicle.note_text(2, 9);
    const Chronicle carried = ct::with_texts(f.view);
    EXPECT_EQ(carried.chapters[0].entries[0].kind,
              (EntryKind{Text{text_ref::Text{"First part\nsecond part\nlast"}, std::nullopt}}));
    EXPECT_EQ(carried.chapters[0].entries[1].kind, (EntryKind{Text{text_ref::Event{9}, std::nullopt}}));

    auto [line, detail] = ct::body(f.view, Entry{0, Text{text_ref::Event{1}, std::nullopt}});
    EXPECT_EQ(line, "First part");
    EXPECT_EQ(detail, "First part\nsecond part\nlast");
    auto missing = ct::body(f.view, Entry{0, Text{text_ref::Event{9}, true}});
    EXPECT_EQ(missing.first, "A message Answer: Yes.");
    EXPECT_EQ(missing.second, std::nullopt);
    EXPECT_EQ(f.line(Text{text_ref::Catalog{"Cancel", {"a", "b"}}, false}), "Cancel a b Answer: No.");
    EXPECT_EQ(f.line(Text{text_ref::Text{"\r\nrest"}, std::nullopt}), "A message");
    EXPECT_EQ(f.line(Text{text_ref::Text{"head\r\nrest"}, std::nullopt}), "head");
}

TEST(ChronicleText, LinesInBothLanguages) {
    LangGuard g;
    Fixture f;
    struct Case {
        EntryKind kind;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {rules::chronicle::Battle{{0, 0}, foe_ref::Army{2}, true, 3, 4},
         "Battle with Grey Wolves: won. Our losses: 3, theirs: 4.",
         "Битва (Grey Wolves): победа. Наши потери: 3, их: 4."},
        {rules::chronicle::Battle{{0, 0}, foe_ref::Army{9}, false, 0, 1}, "Battle: lost. Our losses: 0, theirs: 1.",
         "Битва: поражение. Наши потери: 0, их: 1."},
        {rules::chronicle::Battle{{0, 0}, foe_ref::Garrison{5}, false, 0, 1}, "Battle: lost. Our losses: 0, theirs: 1.",
         "Битва: поражение. Наши потери: 0, их: 1."},
        {Captured{4}, "Taken: Oakford.", "Захвачено: Oakford."},
        {FirstVisit{8}, "Entered: unknown.", "Посещено: неизвестно."},
        {Hired{12, 3}, "Hired: Archer \u00d7 3.", "Нанято: Archer \u00d7 3."},
        {Dismissed{1, 1}, "Dismissed: unknown \u00d7 1.", "Распущено: неизвестно \u00d7 1."},
        {Fell{12, 2}, "Fell outside battle: Archer \u00d7 2.", "Пали вне боя: Archer \u00d7 2."},
        {LevelUp{5}, "Hero's level: 5.", "Уровень героя: 5."},
        {SpellLearned{3}, "Spell learnt: Bless.", "Изучено заклинание: Bless."},
        {ArtefactFound{7}, "Artefact found: Ring.", "Найден артефакт: Ring."},
        {ArtefactBought{8}, "Artefact bought: unknown.", "Куплен артефакт: неизвестно."},
        {QuestTaken{1}, "Quest taken: The Bridge.", "Взято задание: The Bridge."},
        {QuestDone{2}, "Quest completed: Event.", "Выполнено задание: Событие."},
        {Noon{-20, 15, 7}, "Noon report: gold -20, income 15, wages 7.",
         "Полуденный отчёт: золото -20, доход 15, жалованье 7."},
        {EarlierDaysNotRecorded{}, "Earlier days are not recorded.", "Более ранние дни не записаны."},
    };
    for (const auto& c : cases) {
        i18n::OVERRIDE.slot() = i18n::Lang::English;
        EXPECT_EQ(f.line(c.kind), c.english);
        EXPECT_EQ(ct::body(f.view, Entry{0, c.kind}).second, std::nullopt);
        i18n::OVERRIDE.slot() = i18n::Lang::Russian;
        EXPECT_EQ(f.line(c.kind), c.russian);
    }
}

TEST(ChronicleText, RowsAndHighlights) {
    LangGuard g;
    Fixture f;
    f.chronicle.start("One", 1000);
    f.chronicle.record(1440 * 3 + 5, LevelUp{2});
    f.chronicle.start("Two", 5000);
    f.chronicle.record(1985, Text{text_ref::Event{1}, std::nullopt});
    auto rows = ct::rows(f.view);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (rules::journal::Row{1440.0 * 3 + 5, std::nullopt, "00:05. Hero's level: 2.", "", 0}));
    EXPECT_EQ(rows[1].title, "09:05. First part");
    EXPECT_EQ(rows[1].text, "First part\nsecond part\nlast");
    EXPECT_EQ(rows[1].chapter, 1u);

    Summary s;
    s.from_minutes = 1000;
    EXPECT_TRUE(ct::highlight_lines(f.view, s).empty());
    s.highlights.biggest_battle = Entry{1000 + 1440, rules::chronicle::Battle{{0, 0}, foe_ref::Army{2}, true, 3, 4}};
    s.highlights.most_hired = Entry{10, Hired{12, 6}};
    s.highlights.richest = Entry{3000, Noon{-5, 0, 0}};
    s.highlights.longest_walk = std::pair<std::uint64_t, std::uint32_t>{0, 17};
    const std::vector<std::string> english{
        "Biggest battle \u2014 day 2: against Grey Wolves, won (losses 3 : 4)",
        "Most hired at once \u2014 6 Archer (day 1)",
        "Richest moment \u2014 -5 (day 2)",
        "Longest walk \u2014 17 cells (day 1)",
    };
    EXPECT_EQ(ct::highlight_lines(f.view, s), english);
    s.highlights.biggest_battle = Entry{0, rules::chronicle::Battle{{0, 0}, std::nullopt, false, 1, 2}};
    i18n::OVERRIDE.slot() = i18n::Lang::Russian;
    const auto ru = ct::highlight_lines(f.view, s);
    ASSERT_EQ(ru.size(), 4u);
    EXPECT_EQ(ru[0], "Крупнейшая битва \u2014 день 1: поражение (потери 1 : 2)");
    EXPECT_EQ(ru[3], "Самый долгий переход \u2014 клеток: 17 (день 1)");
}

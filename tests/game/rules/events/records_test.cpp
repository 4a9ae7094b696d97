#include <gtest/gtest.h>

#include "formats/qm/qmm/scenario.hpp"
#include "core/record/record.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/events/engine_json.hpp"
#include "game/rules/events/fake_world.hpp"
#include "support/game/rules/same_saved.hpp"

namespace rules::events {
namespace {

using test::engine_of;
using test::global;

TEST(EventRecords, SaveFormRoundTripsAndReadsOlderSaves) {
    EventEngine e = engine_of({global(), global()});
    e.state[0] = {Answer::No, 3, 77, 501, std::nullopt};
    e.state[1].odd_answer = 5;
    e.flags = std::string("a") + EventEngine::FLAG_END;
    e.journal = {2};
    e.completed = {1};
    e.pending = 2;
    e.last_place = AtPoint{4};
    e.meeting = 9;
    e.ended = Victory{1};
    e.edits = {{1, 17, -128}};
    e.branch = std::pair<std::int16_t, std::int16_t>{-3, 4};
    e.random_digit = 6;
    e.tutorial_done = true;
    const std::string text = record::to_text(e);
    EXPECT_EQ(text.find(R"({"state":[{"answer":"No","times":3,"start":77,"last_fired":501,"odd_answer":null})"), 0u)
        << text;
    EXPECT_NE(text.find(R"("last_place":{"Point":4})"), std::string::npos);
    EXPECT_NE(text.find(R"("edits":[[1,17,-128]],"branch":[-3,4])"), std::string::npos);
    EXPECT_NE(text.find(R"("window":null)"), std::string::npos);
    auto back = record::read<EventEngine>(text);
    ASSERT_TRUE(back.ok()) << back.error().text();
    EXPECT_TRUE(morvek_test::same_saved(*back, e));

    // Older saves: no edits, fresh_visit or tutorial_done; flags as a list.
    auto old = record::read<EventEngine>(R"({"state":[{"times":1}],"flags":["a","b"],"journal":[],"completed":[]})");
    ASSERT_TRUE(old.ok()) << old.error().text();
    EXPECT_EQ(old->flags, std::string("a\xA0"
                                      "b\xA0"));
    EXPECT_TRUE(old->edits.empty());
    EXPECT_FALSE(old->fresh_visit || old->tutorial_done);
    EXPECT_NE(record::to_text(*old).find("\"flags\":\"a\u00a0b\u00a0\""), std::string::npos);
}

TEST(EventRecords, ReadingRefusesBadForms) {
    auto number = record::read<EventEngine>(R"({"state":[],"flags":5,"journal":[],"completed":[]})");
    ASSERT_FALSE(number.ok());
    EXPECT_NE(number.error().text().find("data did not match any variant of untagged enum Saved"), std::string::npos);
    for (const char* bad : {R"({"flags":"","journal":[],"completed":[]})",
                            R"({"state":[{"answer":null}],"flags":"","journal":[],"completed":[]})",
                            R"({"state":[{"times":1,"answer":"Maybe"}],"flags":"","journal":[],"completed":[]})",
                            R"({"state":[],"state":[],"flags":"","journal":[],"completed":[]})"})
        EXPECT_FALSE(record::read<EventEngine>(bad).ok()) << bad;
    EXPECT_EQ(*record::read<EventOutcome>(R"("LoopGuard")"), EventOutcome(LoopGuard{}));
    EXPECT_EQ(*record::read<EventOutcome>(R"({"Question":7})"), EventOutcome(Question{7}));
    EXPECT_FALSE(record::read<EventOutcome>(R"("Question")").ok());
    EXPECT_EQ(record::read<EventState>(R"({"times":0,"answer":{"Yes":null}})")->answer, Answer::Yes);
}

TEST(EventRecords, FieldWritesClampAndAreRememberedOnce) {
    EventEngine e = engine_of({global(), global()});
    struct Case {
        std::uint16_t offset;
        std::int64_t value;
        std::optional<std::int64_t> stored;
    };
    for (const Case& c : std::vector<Case>{{7, 5, std::nullopt},
                                           {160, 5, std::nullopt},
                                           {17, 300, 127},
                                           {17, -300, -128},
                                           {2, -1, 0},
                                           {11, 40000, 32767},
                                           {6, 70000, 65535},
                                           {148, 256, 255}}) {
        e.edits.clear();
        e.set_event_field(1, c.offset, c.value);
        if (!c.stored) {
            EXPECT_TRUE(e.edits.empty()) << c.offset;
        } else {
            ASSERT_EQ(e.edits.size(), 1u) << c.offset;
            EXPECT_EQ(std::get<2>(e.edits[0]), *c.stored) << c.offset;
        }
    }
    EXPECT_EQ(e.events[0].results.patrol_delta, 0x80);  // -128 as the record stores it
    EXPECT_EQ(e.events[0].conditions.squad_count, 32767);

    e.edits.clear();
    e.set_event_field(2, 6, 1);
    e.set_event_field(1, 8, 1);
    e.set_event_field(2, 6, 99);
    e.set_event_field(0, 6, 1);
    e.set_event_field(3, 6, 1);
    EXPECT_EQ(e.edits, (std::vector<Edit>{{2, 6, 99}, {1, 8, 1}}));
    EXPECT_EQ(e.events[1].repeat, 99);
}

TEST(EventRecords, StateFromRecordBytesAndEditOperations) {
    qm::qmm::Event a = global();
    a.unknown_151 = {0, 0, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 4, 0, 1};  // last fire -3, times 4, answer 1
    qm::qmm::Event b = global();
    b.unknown_151[11] = 5;
    EventEngine e = engine_of({a, b});
    EXPECT_EQ(e.state[0], (EventState{Answer::No, 4, std::nullopt, 0, std::nullopt}));
    EXPECT_EQ(e.state[1], (EventState{std::nullopt, 0, std::nullopt, std::nullopt, 5}));

    qm::qmm::Event op = global();
    op.results.no_meeting = 1;
    op.results.patrol_delta = 3;
    op.conditions.squad_count = 9;
    EXPECT_EQ(event_edits(op).size(), 1u);
    op.conditions.squad_count = 2;
    EXPECT_EQ(event_edits(op).size(), 2u);
    op.results.no_meeting = 0;
    EXPECT_TRUE(event_edits(op).empty());
}

TEST(EventRecords, RestoreTakesTheMapAndReplaysEdits) {
    qm::qmm::Scenario s;
    s.events = {global(), global()};
    qm::qmm::Building b;
    b.local_event_count = 4;
    b.local_events[0] = 2;
    b.local_events[1] = 0;
    b.local_events[2] = 2;
    b.local_events[3] = 70;
    b.type_code = 2;
    s.buildings.push_back(b);
    s.texts[3] = " next.qmm ";
    s.header.unknown_272 = {1, 0, 1, 0, 1, 0, 1};
    const EventEngine fresh = EventEngine::create(s);
    EXPECT_EQ(fresh.events_at(AtBuilding{1}), (std::vector<std::uint16_t>{2}));
    EXPECT_TRUE(fresh.all_on_visit.contains(AtBuilding{1}));
    EXPECT_EQ(fresh.carry, (std::array<std::uint8_t, 7>{1, 0, 1, 0, 1, 0, 1}));

    auto loaded = record::read<EventEngine>(
        R"({"state":[{"times":1},{"times":0}],"flags":"","journal":[],"completed":[],"edits":[[2,6,30],[9,6,1]]})");
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->restore_statics(fresh), std::nullopt);
    EXPECT_EQ(loaded->events[1].repeat, 30);
    EXPECT_EQ(loaded->edits, (std::vector<Edit>{{2, 6, 30}}));
    EXPECT_EQ(loaded->next_map_file, " next.qmm ");

    auto short_save = record::read<EventEngine>(R"({"state":[{"times":1}],"flags":"","journal":[],"completed":[]})");
    EXPECT_EQ(short_save->restore_statics(fresh), "1 events saved, the map has 2");
}

TEST(EventRecords, AMapRecordsStateIsReadFromItsBytes156To162) {
    // Every other byte of the record set, so that a state read from the
    // wrong bytes shows.
    struct Case {
        std::array<std::uint8_t, 7> bytes;
        EventState want;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, {}},
        {{0xe8, 0x03, 0, 0, 3, 0, 1}, {Answer::No, 3, std::nullopt, 1000, std::nullopt}},
        {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 7}, {std::nullopt, 65535, std::nullopt, 0, 7}},
        {{1, 0, 0, 0x80, 0, 1, 0}, {std::nullopt, 256, std::nullopt, 0, std::nullopt}},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, qm::qmm::Event::SIZE> rec;
        rec.fill(0xa5);
        std::copy(c.bytes.begin(), c.bytes.end(), rec.begin() + 156);
        const qm::qmm::Event e = qm::qmm::Event::read(rec).event;
        EXPECT_EQ(EventState::from_record(e), c.want) << int(c.bytes[0]);
    }
}

TEST(EventRandom, DrawsByRejectionAndHandlesTheFullSpan) {
    std::uint32_t state = 1;
    std::vector<std::uint32_t> states;
    for (int i = 0; i < 3; ++i) {
        event_random(state, 0, 0x7FFFFFFE);  // a span whose limit takes every state below 2^32 - 1
        states.push_back(state);
    }
    EXPECT_EQ(states, (std::vector<std::uint32_t>{351700808u, 3159897995u, 3215638586u}));

    state = 1;
    EXPECT_EQ(event_random(state, 5, 5), 5);
    EXPECT_EQ(state, 351700808u);
    state = 9;
    EXPECT_EQ(event_random(state, INT64_MIN, INT64_MAX), -2147483648ll);
    EXPECT_EQ(state, 9u);
    state = 1;
    const std::int64_t wrapped = event_random(state, 10, 3);  // high below low: the span wraps
    EXPECT_TRUE(wrapped >= 10 || wrapped <= 3) << wrapped;
}

}  // namespace
}  // namespace rules::events

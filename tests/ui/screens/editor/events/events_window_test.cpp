// The events window as the mapmaker uses it: the list and its buttons, the
// question before a used event goes, and the six tabs of the chosen event,
// each edit one command whose field makes its undo step.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "authoring/editor/events.hpp"
#include "ui/screens/editor/editor_frames.hpp"

namespace ui::editor::test {
namespace {

namespace fs = std::filesystem;

// A 1 x 1 PNG of the colour (200, 100, 50), written out by hand with zlib
// and CRC-32 from Python's standard library.
constexpr uint8_t PIXEL_PNG[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                                 0x9c, 0x63, 0x38, 0x91, 0x62, 0xf4, 0x1f, 0x00, 0x05, 0xb4, 0x02, 0x5e, 0x1f, 0x3a,
                                 0xfb, 0xcb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// Its colour in 4 bits a channel, opaque: 0xF000 | (200 >> 4) << 8 | (100 & 0xF0) | 50 >> 4.
constexpr uint16_t PIXEL_16 = 0xFC63;

qm::qmm::Scenario events_map(size_t events) {
    qm::qmm::Scenario s = ::editor::doc::EditorDoc::new_map(50, 50, 6).scenario();
    for (size_t i = 0; i < events; ++i) {
        qm::qmm::Event e;
        e.kind = 2;
        e.once = 1;
        e.start_time = s.header.start_value;
        e.title = "Event " + std::to_string(i + 1);
        s.events.push_back(e);
    }
    return s;
}

class EventsWindow : public EditorFrames {
protected:
    void open_map(const qm::qmm::Scenario& s) {
        auto doc = ::editor::doc::EditorDoc::from_bytes(s.to_payload(), "", std::nullopt);
        ASSERT_TRUE(doc);
        e->set_doc(std::move(doc).value());
        frames(1);
        ASSERT_TRUE(click("Events"));
        ASSERT_TRUE(open<modal::Events>());
    }
    // The list row of event n, a local one named as events_map names it.
    static std::string row(uint16_t n) {
        std::string number = std::to_string(n);
        return std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + " L  Event " + std::to_string(n);
    }
    void choose_event(uint16_t n) { ASSERT_TRUE(click(row(n))) << n; }
    // Types into the field right of a label and ends with Enter: the pane's
    // label column is 230 wide, then the number box or the text field.
    void type_into(std::string_view label, std::string_view text, float dx = 305) {
        frames(1);
        const auto at = left_of(label);
        ASSERT_TRUE(at) << label;
        type_at(at->x + dx, at->y, text, true);
    }
    // The pane's wheel, to the rows below its bottom.
    void pane_to_end() { wheel_at(800, 400, -100); }
    const qm::qmm::Event& event(size_t n) const { return e->doc.scenario().events[n - 1]; }
    size_t steps() const { return e->doc.undo_list().size(); }
};

TEST_F(EventsWindow, NewAndDuplicateStopAt5000Events) {
    struct Case {
        size_t events;
        size_t after_new, after_duplicate;
    };
    for (const Case c : {Case{4999, 5000, 5000}, Case{5000, 5000, 5000}, Case{4998, 4999, 5000}}) {
        open_map(events_map(c.events));
        choose_event(1);
        ASSERT_TRUE(click_last("New"));
        EXPECT_EQ(e->doc.scenario().events.size(), c.after_new) << c.events;
        if (c.after_new > c.events) {
            EXPECT_EQ(status(), "Event " + std::to_string(c.after_new) + " made.");
        }
        ASSERT_TRUE(click("Duplicate"));
        EXPECT_EQ(e->doc.scenario().events.size(), c.after_duplicate) << c.events;
    }
}

TEST_F(EventsWindow, ANewQuestIsChosenWithTheFiltersCleared) {
    open_map(events_map(3));
    ASSERT_TRUE(click("Quest"));
    frames(1);
    EXPECT_TRUE(shows("0 of 3 events"));
    ASSERT_TRUE(click_last("New"));
    ASSERT_EQ(e->doc.scenario().events.size(), 4u);
    EXPECT_EQ(event(4).kind, 3);
    EXPECT_EQ(e->events.selected, 4u);
    EXPECT_FALSE(e->events.filter.type);
    EXPECT_FALSE(e->events.filter.group);
    frames(1);
    EXPECT_TRUE(shows("4 of 4 events"));
    EXPECT_TRUE(shows("Event 4"));
}

TEST_F(EventsWindow, AnEventStillUsedIsDeletedOnlyAfterTheQuestion) {
    qm::qmm::Scenario s = events_map(3);
    for (uint16_t i = 0; i < 8; ++i) {
        qm::qmm::Building b;
        b.x = uint16_t(2 + 3 * i), b.y = 2, b.width = b.height = 1, b.type_code = b.picture_type = 7;
        b.local_events[0] = 1, b.local_event_count = 1;
        s.buildings.push_back(b);
    }
    open_map(s);
    choose_event(1);
    ASSERT_TRUE(click("Delete"));
    ASSERT_TRUE(open<modal::Confirm>());
    EXPECT_EQ(std::get<modal::Confirm>(*e->modal).message,
              "Event 1 is still used by building 1, building 2, building 3, building 4, building 5, building 6 and 2 "
              "more. Delete it and clear those references?");
    EXPECT_EQ(e->doc.scenario().events.size(), 3u);
    ASSERT_TRUE(click("Yes"));
    EXPECT_EQ(e->doc.scenario().events.size(), 2u);
    EXPECT_TRUE(open<modal::Events>()) << "the window comes back";
    // Nothing refers to the new first event: it goes at once.
    ASSERT_TRUE(click("   1 L  Event 2"));
    ASSERT_TRUE(click("Delete"));
    EXPECT_TRUE(open<modal::Events>());
    EXPECT_EQ(e->doc.scenario().events.size(), 1u);
    EXPECT_EQ(status(), "Deleted event 1; later events moved up one and every reference followed.");
    // A deletion the map refuses (the event went while its question stood)
    // says so and claims nothing.
    e->modal = modal::Confirm{"Delete event 5?", ui::editor::then::DeleteEvent{5}};
    ASSERT_TRUE(click("Yes"));
    EXPECT_EQ(e->doc.scenario().events.size(), 1u);
    EXPECT_EQ(status().rfind("Refused: ", 0), 0u) << status();
}

TEST_F(EventsWindow, EachFieldIsItsOwnUndoStep) {
    open_map(events_map(2));
    choose_event(2);
    ASSERT_TRUE(click("Result 1"));
    type_into("Gold", "150");
    type_into("Gold", "175");
    EXPECT_EQ(event(2).results.gold, 175);
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(e->doc.undo_list().back().merge_key, "e2:gold");
    EXPECT_EQ(e->doc.undo_list().back().label, "Edit event");
    type_into("Mana", "-20");
    EXPECT_EQ(int16_t(event(2).results.mana), -20);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(EventsWindow, TheNameKeepsTheFlagScriptAndAFlagActionNeedsItsSign) {
    qm::qmm::Scenario s = events_map(1);
    s.events[0].title = "Toll%+paid=/open";
    open_map(s);
    ASSERT_TRUE(click("   1 L  Toll"));
    frames(1);
    const auto name = where("Toll");
    ASSERT_TRUE(name);
    click_at(name->x + 100, name->y);
    type("%x");
    EXPECT_EQ(event(1).title, "Tollx%+paid=/open");
    ASSERT_TRUE(click("Result 1"));
    type_into("Flag (+X sets, -X clears)", "gone");
    EXPECT_EQ(event(1).title, "Tollx%=/open") << "an action without its sign is dropped";
    // A map's own unsigned action is shown with the warning until it is edited.
    s.events[0].title = "Toll%paid";
    open_map(s);
    ASSERT_TRUE(click("   1 L  Toll"));
    ASSERT_TRUE(click("Result 1"));
    EXPECT_TRUE(shows("Start the flag with + or -, or it is not saved (as in the original)."));
    EXPECT_TRUE(shows("paid"));
}

TEST_F(EventsWindow, TheStartTimeIsADateOrRelativeOnly) {
    qm::qmm::Scenario s = events_map(1);
    // The clock starts in year 1, month 3.
    s.header.start_value = 518400 + 2 * 43200;
    s.events[0].start_time = 1036800000;
    open_map(s);
    choose_event(1);
    EXPECT_FALSE(shows("Start: year"));
    ASSERT_TRUE(click("Relative time only (another event sets its start)"));
    EXPECT_EQ(event(1).start_time, 518400u + 2 * 43200);
    type_into("Start: year", "2000");
    type_into("Month", "1");
    EXPECT_EQ(event(1).start_time, 1036800000u);
    frames(1);
    EXPECT_FALSE(shows("Start: year")) << "year 2000, month 1, day 0, 0:00 is relative only";
}

TEST_F(EventsWindow, DurationsRepeatsAndOnceAsTheGameStoresThem) {
    qm::qmm::Scenario s = events_map(1);
    s.events[0].duration = 90;
    s.events[0].once = 0;
    open_map(s);
    choose_event(1);
    EXPECT_TRUE(shows("As the game reads it: 90 hours (it takes the stored minutes as hours)."));
    type_into("Repeat every (days, 0 = no)", "31");
    EXPECT_EQ(event(1).repeat, 44640);
    type_into("Open for (hours)", "2");
    EXPECT_EQ(event(1).duration, 120);
    ASSERT_TRUE(click("Can happen many times"));
    EXPECT_EQ(event(1).once, 1);
}

TEST_F(EventsWindow, AnOpcodeTakesOverTheResultsFields) {
    open_map(events_map(1));
    choose_event(1);
    ASSERT_TRUE(click("Hearthmend"));
    ASSERT_TRUE(choose("(none)", "7 Replace a unit", "Replace"));
    EXPECT_EQ(event(1).results.no_meeting, 1);
    EXPECT_EQ(event(1).results.patrol_delta, 7);
    ASSERT_TRUE(click("Result 2"));
    EXPECT_TRUE(shows("Patrol change: this event's patrol value selects a Hearthmend opcode (see Hearthmend)."));
    EXPECT_FALSE(shows("Change the patrol of"));
    ASSERT_TRUE(click("Result 1"));
    EXPECT_TRUE(shows("This event runs a Hearthmend opcode: these three fields are its arguments (see Hearthmend)."));
    ASSERT_TRUE(click("Hearthmend"));
    ASSERT_TRUE(choose("7 Replace a unit", "(none)", "none"));
    EXPECT_EQ(event(1).results.patrol_delta, 0);
    EXPECT_EQ(event(1).results.no_meeting, 1) << "No meeting stays as it was";
}

TEST_F(EventsWindow, AnArmyOrBuildingParameterNamesItsHolder) {
    qm::qmm::Scenario s = events_map(1);
    for (uint16_t i = 0; i < 3; ++i) {
        qm::qmm::Building b;
        b.x = uint16_t(2 + 3 * i), b.y = 2, b.width = b.height = 1, b.type_code = b.picture_type = 12;
        s.buildings.push_back(b);
    }
    s.buildings[2].name = "Old Keep";
    open_map(s);
    choose_event(1);
    ASSERT_TRUE(click("Hearthmend"));
    ASSERT_TRUE(choose("(none)", "6 Equip a unit", "Equip"));
    frames(1);
    EXPECT_TRUE(shows("Army (0 = player, -N = building N)"));
    EXPECT_TRUE(shows("Unit slot (0 = leader)"));
    EXPECT_TRUE(shows("Also uses the four artefacts gained."));
    EXPECT_TRUE(shows("= the player's army"));
    type_into("Army (0 = player, -N = building N)", "-3");
    EXPECT_EQ(int16_t(event(1).results.experience), -3);
    frames(1);
    EXPECT_TRUE(shows("= #3 Old Keep"));
    type_into("Army (0 = player, -N = building N)", "-4");
    frames(1);
    EXPECT_TRUE(shows("= building 4 (missing)"));
}

TEST_F(EventsWindow, TheSecondSettingStartsAsAnAddOfZeroToTheGold) {
    open_map(events_map(2));
    choose_event(1);
    ASSERT_TRUE(click("Hearthmend"));
    ASSERT_TRUE(choose("(none)", "1 Edit an event: add", "add"));
    ASSERT_TRUE(click("Also a second edit (in the conditions)"));
    const auto& c = event(1).conditions;
    EXPECT_EQ(c.squad_count, 1);
    EXPECT_EQ(c.gold, 0);
    EXPECT_EQ(c.level, 85);
    EXPECT_EQ(c.holiness_mana, 0);
    EXPECT_EQ(e->doc.undo_list().back().merge_key, "e1:second");
}

TEST_F(EventsWindow, ThePatrolChangeIsASignedByteWithin120) {
    open_map(events_map(1));
    choose_event(1);
    ASSERT_TRUE(click("Result 2"));
    type_into("... by", "-130");
    EXPECT_EQ(int8_t(event(1).results.patrol_delta), -120);
    type_into("... by", "120");
    EXPECT_EQ(event(1).results.patrol_delta, 120);
    type_into("... by", "121");
    EXPECT_EQ(event(1).results.patrol_delta, 120);
}

TEST_F(EventsWindow, APictureComesFromAPngOfAtMost64MiB) {
    open_map(events_map(1));
    choose_event(1);
    ASSERT_TRUE(click("Result 2"));
    pane_to_end();
    const fs::path png = tmp.path() / "pixel.png";
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(PIXEL_PNG), sizeof PIXEL_PNG);
    // A missing file, a file that is no PNG, the pixel grown past 64 MiB, a
    // folder and a pipe no one writes (which held the editor on its read):
    // refused, the path trimmed.
    const fs::path fifo = tmp.path() / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path text = tmp.path() / "note.txt";
    std::ofstream(text) << "BM not a picture";
    const fs::path big = tmp.path() / "big.png";
    fs::copy_file(png, big);
    fs::resize_file(big, (uint64_t(64) << 20) + 1);
    for (const fs::path& bad : {tmp.path() / "missing.png", text, big, tmp.path(), fifo}) {
        type_into("Import a PNG (path)", "  " + bad.string() + " ");
        ASSERT_TRUE(click("Import picture"));
        EXPECT_EQ(status(), "Cannot read a picture from \"" + bad.string() + "\".");
        EXPECT_FALSE(event(1).picture);
    }
    // At 64 MiB the same file is read.
    fs::resize_file(big, uint64_t(64) << 20);
    type_into("Import a PNG (path)", big.string());
    ASSERT_TRUE(click("Import picture"));
    ASSERT_TRUE(event(1).picture);
    ASSERT_TRUE(click("Remove own picture"));
    EXPECT_FALSE(event(1).picture);
    type_into("Import a PNG (path)", png.string());
    ASSERT_TRUE(click("Import picture"));
    ASSERT_TRUE(event(1).picture);
    const std::vector<uint8_t>& pic = *event(1).picture;
    ASSERT_EQ(pic.size(), 4u + 128 * 128 * 2);
    EXPECT_EQ(pic[0] | pic[1] << 8, 128);
    EXPECT_EQ(pic[2] | pic[3] << 8, 128);
    size_t off = 0;
    for (size_t i = 4; i < pic.size(); i += 2) off += uint16_t(pic[i] | pic[i + 1] << 8) != PIXEL_16;
    EXPECT_EQ(off, 0u);
    EXPECT_EQ(e->doc.undo_list().back().merge_key, "e1:picture_file");
    frames(1);
    EXPECT_TRUE(shows("Own picture: 128 x 128 (shown instead of the standard one)."));
}

TEST_F(EventsWindow, AnEventInAPointsSeventhSlotCanBeDetached) {
    qm::qmm::Scenario s = events_map(7);
    qm::qmm::Point p;
    p.x = p.y = 5, p.id = 1, p.model = 9, p.event_count = 7;
    for (uint16_t k = 0; k < 7; ++k) p.events[k] = uint16_t(k + 1);
    s.points.push_back(p);
    open_map(s);
    choose_event(7);
    ASSERT_TRUE(click("Places"));
    EXPECT_TRUE(shows("#1 event point (5, 5)"));
    ASSERT_TRUE(click("Detach"));
    EXPECT_EQ(e->doc.scenario().points[0].event_count, 6);
    frames(1);
    EXPECT_FALSE(shows("#1 event point (5, 5)"));
    EXPECT_TRUE(shows("Nothing."));
}

TEST_F(EventsWindow, AFlagTestWithASpaceIsFlagged) {
    open_map(events_map(1));
    choose_event(1);
    wheel_at(800, 400, -5);
    type_into("Check flag (X, or /X = not set)", "/x y");
    frames(1);
    const auto problem = ::editor::events::bad_flag_name("x y");
    ASSERT_TRUE(problem);
    EXPECT_TRUE(shows("Flag script: " + *problem));
}

}  // namespace
}  // namespace ui::editor::test

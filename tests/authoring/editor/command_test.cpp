#include "authoring/editor/command.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "authoring/editor/doc.hpp"
#include "authoring/editor/events.hpp"
#include "authoring/editor/palette.hpp"
#include "authoring/editor/tools.hpp"
#include "support/authoring/editor/map.hpp"
#include "support/temp_dir.hpp"
#include "core/platform/write_file.hpp"

namespace editor::command {
namespace {

using doc::EditError;
using doc::EditorDoc;
using K = EditError::Kind;

EditorDoc doc_of(const qm::qmm::Scenario& s) {
    static morvek_test::TempDir dir("editor-commands");
    static int n = 0;
    const auto path = dir.path() / ("m" + std::to_string(n++) + ".QMm");
    const auto bytes = morvek_test::editor_map_file(s);
    EXPECT_TRUE(
        platform::replace_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).ok());
    auto d = EditorDoc::open(path, std::nullopt);
    EXPECT_TRUE(d.ok());
    return std::move(*d);
}

// Each command on the builder's map: its label, its mask, the id it creates.
TEST(Commands, TableOfLabelsMasksAndCreatedIds) {
    const auto base = morvek_test::editor_map();  // 3 buildings, 3 armies, 2 points, 4 events
    auto edited_army = base.armies[0];
    edited_army.name = "Other";
    auto edited_point = base.points[1];
    edited_point.radius = 3;
    auto edited_event = base.events[0];
    edited_event.title = "Edited";
    auto settings = settings_of(base);
    settings.texts[1] = "New description";
    struct Case {
        Command c;
        std::string_view label;
        uint8_t mask;
        std::optional<uint32_t> created;
    };
    const std::vector<Case> cases{
        {PaintTerrain{3, 3, 2, 9}, "Paint terrain", TERRAIN, {}},
        {FillTerrain{1, 1, 14}, "Fill terrain", TERRAIN, {}},
        {TerrainRect{0, 0, 4, 4, 11}, "Terrain rectangle", TERRAIN, {}},
        {PlaceObjects{20, 20, 1, 9, 1}, "Place objects", OBJECTS, {}},
        {EraseObjects{0, 0, 6, 0}, "Erase objects", OBJECTS, {}},
        {PlaceBuilding{20, 20, 2, 2, 5, 5, 0}, "Place building", BUILDINGS, 4},
        {MoveBuilding{1, 20, 20}, "Move building", BUILDINGS, {}},
        {EditBuilding{base.buildings[2], 1}, "Edit building", BUILDINGS, {}},
        {PlaceArmy{10, 10}, "Place army", ARMIES, 4},
        {MoveArmy{10, 10, 3}, "Move army", ARMIES, {}},
        {EditArmy{edited_army, 1}, "Edit army", ARMIES, {}},
        {PlacePoint{12, 12, false}, "Place point", POINTS, 3},
        {MovePoint{12, 12, 2}, "Move point", POINTS, {}},
        {EditPoint{edited_point, 2}, "Edit point", POINTS, {}},
        {EditSettings{settings}, "Edit scenario settings", SETTINGS, {}},
        {AddNamedCharacter{"Ayla", 3}, "Add named character", SETTINGS, 1},
        {NewEvent{3}, "New event", EVENTS, 5},
        {DuplicateEvent{2}, "Duplicate event", EVENTS, 5},
        {EditEvent{edited_event, 1}, "Edit event", EVENTS, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label));
        EXPECT_EQ(label(c.c), c.label);
        EXPECT_EQ(mask(c.c), c.mask);
        auto d = doc_of(base);
        auto r = d.apply_merging(c.c);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_TRUE(r->changed);
        EXPECT_EQ(r->created, c.created);
        ASSERT_EQ(d.undo_list().size(), 1u);
        EXPECT_EQ(d.undo_list()[0].label, c.label);
        ASSERT_EQ(d.undo_list()[0].snaps.size(), 1u);
        EXPECT_EQ(d.undo_list()[0].snaps[0].part(), c.mask);
        EXPECT_EQ(d.revision(), 1u);
        ASSERT_TRUE(d.undo());
        EXPECT_EQ(d.scenario(), base);
        ASSERT_TRUE(d.redo());
        EXPECT_NE(d.scenario(), base);
    }
}

TEST(Commands, RefusalsKeepScenarioAndRevision) {
    auto base = morvek_test::editor_map();
    auto wrong_id = base.armies[0];
    wrong_id.id = 2;
    auto resized = settings_of(base);
    resized.header.width = 40;
    struct Case {
        Command c;
        EditError want;
    };
    const std::vector<Case> cases{
        {FillTerrain{32, 0, 1}, {K::OutsideMap, 32, 0, 0, {}}},
        {PlaceObjects{-5, -5, 2, 9, 1}, {K::OutsideMap, -5, -5, 0, {}}},
        {PlaceBuilding{32, 5, 1, 1, 1, 1, 0}, {K::OutsideMap, 32, 5, 0, {}}},
        {PlaceBuilding{1, 5, 3, 1, 1, 1, 0}, {K::BuildingOutside, 0, 0, 0, {}}},
        {PlaceBuilding{5, 0, 3, 1, 1, 1, 0}, {K::BuildingOutside, 0, 0, 0, {}}},
        {MoveBuilding{4, 5, 5}, {K::NoBuilding, 0, 0, 4, {}}},
        {EditBuilding{base.buildings[0], 0}, {K::NoBuilding, 0, 0, 0, {}}},
        {PlaceArmy{5, 40}, {K::OutsideMap, 5, 40, 0, {}}},
        {MoveArmy{1, 1, 4}, {K::NoArmy, 0, 0, 4, {}}},
        {MoveArmy{1, 99, 1}, {K::OutsideMap, 1, 99, 0, {}}},
        {EditArmy{wrong_id, 1}, {K::IdIsPosition, 0, 0, 0, {}}},
        {EditArmy{base.armies[0], 9}, {K::NoArmy, 0, 0, 9, {}}},
        {MovePoint{1, 1, 3}, {K::NoPoint, 0, 0, 3, {}}},
        {EditPoint{base.points[0], 0}, {K::NoPoint, 0, 0, 0, {}}},
        {EditSettings{resized}, {K::SizeFixed, 0, 0, 0, {}}},
        {DuplicateEvent{5}, {K::NoEvent, 0, 0, 5, {}}},
        {EditEvent{base.events[0], 0}, {K::NoEvent, 0, 0, 0, {}}},
    };
    for (const auto& c : cases) {
        auto d = doc_of(base);
        auto r = d.apply_merging(c.c);
        ASSERT_FALSE(r.ok()) << label(c.c);
        EXPECT_EQ(r.error(), c.want) << label(c.c);
        EXPECT_EQ(d.scenario(), base);
        EXPECT_EQ(d.revision(), 0u);
        EXPECT_TRUE(d.undo_list().empty());
    }
    EXPECT_EQ(EditError({K::SizeFixed, 0, 0, 0, {}}).text(), "the map size cannot change here");
    EXPECT_EQ(EditError({K::OutsideMap, -1, 4, 0, {}}).text(), "(-1, 4) is outside the map");
}

// The removals and the local-event commands: each is one undo step back to
// the map before it; bad ids and holders are refused with nothing changed.
TEST(Commands, RemovalsAndLocalEventLists) {
    using Kind = doc::Selection::Kind;
    auto base = morvek_test::editor_map();  // building 1 lists event 1; the victory event is 1
    base.named_characters = {{"Ayla", 3}};
    struct Case {
        Command c;
        std::string_view label;
        std::function<bool(const qm::qmm::Scenario&)> done;
    };
    const std::vector<Case> cases{
        {DeleteBuilding{1}, "Delete building", [](const auto& s) { return s.buildings.size() == 2; }},
        {DeleteArmy{2}, "Delete army", [](const auto& s) { return s.armies.size() == 2 && s.armies[1].id == 2; }},
        {DeletePoint{1}, "Delete point", [](const auto& s) { return s.points.size() == 1 && s.points[0].id == 1; }},
        {DeleteEvent{1}, "Delete event",
         [](const auto& s) {
             return s.events.size() == 3 && s.header.victory_event == 0 && s.buildings[0].local_event_count == 0;
         }},
        {RemoveNamedCharacter{1}, "Remove named character", [](const auto& s) { return s.named_characters.empty(); }},
        {AttachEvent{{Kind::Point, 2}, 3}, "Attach event",
         [](const auto& s) { return s.points[1].event_count == 1 && s.points[1].events[0] == 3; }},
        {DetachEvent{{Kind::Building, 1}, 1}, "Detach event",
         [](const auto& s) { return s.buildings[0].local_event_count == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label));
        EXPECT_EQ(label(c.c), c.label);
        auto d = doc_of(base);
        auto r = d.apply_merging(c.c);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_TRUE(r->changed);
        EXPECT_TRUE(c.done(d.scenario()));
        ASSERT_EQ(d.undo_list().size(), 1u);
        EXPECT_EQ(d.undo_list()[0].label, c.label);
        ASSERT_TRUE(d.undo());
        EXPECT_EQ(d.scenario(), base);
        ASSERT_TRUE(d.redo());
        EXPECT_TRUE(c.done(d.scenario()));
    }
    EXPECT_EQ(mask(AttachEvent{{Kind::Building, 1}, 1}), BUILDINGS);
    EXPECT_EQ(mask(DetachEvent{{Kind::Point, 1}, 1}), POINTS);

    struct Refusal {
        Command c;
        std::string_view text;
    };
    const std::vector<Refusal> refusals{
        {DeleteBuilding{4}, "there is no building 4"},
        {DeleteArmy{0}, "there is no army 0"},
        {DeletePoint{3}, "there is no point 3"},
        {DeleteEvent{5}, "there is no event 5"},
        {RemoveNamedCharacter{2}, "there is no named character 2"},
        {AttachEvent{{Kind::Army, 1}, 1}, "only buildings and points have local events"},
        {AttachEvent{{Kind::Building, 1}, 9}, "there is no event 9"},
        {DetachEvent{{Kind::Point, 7}, 1}, "there is no point 7"},
    };
    for (const auto& c : refusals) {
        auto d = doc_of(base);
        auto r = d.apply_merging(c.c);
        ASSERT_FALSE(r.ok()) << label(c.c);
        EXPECT_EQ(r.error().text(), c.text);
        EXPECT_EQ(d.scenario(), base);
        EXPECT_EQ(d.revision(), 0u);
    }

    // Attaching what is there records nothing; a full list has no room.
    auto d = doc_of(base);
    auto again = d.apply_merging(AttachEvent{{Kind::Building, 1}, 1});
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->changed);
    for (uint16_t e = 1; e <= 4; ++e) ASSERT_TRUE(d.apply_merging(AttachEvent{{Kind::Point, 1}, e}).ok());
    ASSERT_TRUE(d.apply_merging(NewEvent{1}).ok());
    ASSERT_TRUE(d.apply_merging(NewEvent{1}).ok());
    ASSERT_TRUE(d.apply_merging(AttachEvent{{Kind::Point, 1}, 5}).ok());
    auto full = d.apply_merging(AttachEvent{{Kind::Point, 1}, 6});
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error().text(), "no room for more events in this list");
}

TEST(Commands, NoRoomAtTheLimits) {
    auto s = morvek_test::editor_map({.side = 64, .buildings = 255, .armies = 255, .points = 255, .events = 5000});
    auto d = doc_of(s);
    const auto room = [&](Command c, std::string_view text) {
        auto r = d.apply_merging(std::move(c));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().text(), text);
    };
    room(PlaceBuilding{10, 10, 1, 1, 5, 5, 0}, "no room for more buildings (at most 255)");
    room(PlaceArmy{1, 1}, "no room for more armies (at most 255)");
    room(PlacePoint{1, 1, true}, "no room for more points (at most 255)");
    room(NewEvent{1}, "no room for more events (at most 5000)");
    room(DuplicateEvent{1}, "no room for more events (at most 5000)");
    // Count limits come before positions.
    room(PlaceArmy{900, 900}, "no room for more armies (at most 255)");
    EXPECT_EQ(d.scenario(), s);
    auto few = doc_of(morvek_test::editor_map());
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(few.apply_merging(AddNamedCharacter{"N", 1}).ok());
    auto r = few.apply_merging(AddNamedCharacter{"N", 1});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "no room for more named characters (32)");
}

TEST(Commands, TerrainAndObjectCases) {
    auto d = EditorDoc::new_map(10, 10, 0);
    ASSERT_TRUE(d.apply_merging(PaintTerrain{0, 0, 1, 200}).ok());
    EXPECT_EQ(d.scenario().terrain[0], 15);
    // Wholly outside: no change, no error.
    auto off = d.apply_merging(PaintTerrain{-10, -10, 3, 4});
    ASSERT_TRUE(off.ok());
    EXPECT_FALSE(off->changed);
    ASSERT_TRUE(d.apply_merging(PaintTerrain{9, 9, 2, 7}).ok());
    EXPECT_EQ(d.scenario().terrain[99], 7);
    EXPECT_EQ(d.scenario().terrain[88], 0);

    ASSERT_TRUE(d.apply_merging(PlaceObjects{4, 4, 1, 9, 2}).ok());
    auto again = d.apply_merging(PlaceObjects{4, 4, 1, 9, 2});
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->changed);
    ASSERT_TRUE(d.apply_merging(PlaceObjects{4, 4, 1, 9, 3}).ok());
    ASSERT_TRUE(d.apply_merging(PlaceObjects{3, 4, 1, 5, 20}).ok());
    ASSERT_TRUE(d.apply_merging(PlaceObjects{4, 3, 1, 5, 20}).ok());
    const auto& o = d.scenario().objects;
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[0], (qm::qmm::MapObject{4, 3, 20, 5}));
    EXPECT_EQ(o[1], (qm::qmm::MapObject{3, 4, 20, 5}));
    EXPECT_EQ(o[2], (qm::qmm::MapObject{4, 4, 2, 9}));
    EXPECT_EQ(o[3], (qm::qmm::MapObject{4, 4, 3, 9}));
    ASSERT_TRUE(d.apply_merging(EraseObjects{4, 4, 3, 1}).ok());  // massifs only
    ASSERT_EQ(d.scenario().objects.size(), 2u);
    ASSERT_TRUE(d.apply_merging(EraseObjects{4, 4, 1, 2}).ok());
    EXPECT_TRUE(d.scenario().objects.empty());
    ASSERT_TRUE(d.apply_merging(FillTerrain{5, 5, 3}).ok());
    EXPECT_EQ(d.scenario().terrain[55], 3);
    EXPECT_EQ(d.scenario().terrain[0], 15);
}

TEST(Commands, PointsAndLanterns) {
    auto d = EditorDoc::new_map(10, 10, 0);
    ASSERT_TRUE(d.apply_merging(PlacePoint{1, 1, true}).ok());
    ASSERT_TRUE(d.apply_merging(PlacePoint{2, 2, false}).ok());
    const auto& p = d.scenario().points;
    EXPECT_EQ(p[0].model, 8);
    EXPECT_EQ(p[0].radius, 5);
    EXPECT_EQ(p[0].unknown_40, 1);
    EXPECT_EQ(p[0].unknown_36, 1);
    EXPECT_EQ(p[1].model, 9);
    EXPECT_EQ(p[1].radius, 0);
    EXPECT_EQ(p[1].unknown_36, 2);
    EXPECT_EQ(p[1].id, 2);
}

TEST(Commands, MergeKeysMakeOneStep) {
    auto base = morvek_test::editor_map();
    auto d = doc_of(base);
    auto b = base.buildings[0];
    b.name = "A";
    ASSERT_TRUE(d.apply_merging(EditBuilding{b, 1}, "building:name").ok());
    b.name = "AB";
    ASSERT_TRUE(d.apply_merging(EditBuilding{b, 1}, "building:name").ok());
    ASSERT_EQ(d.undo_list().size(), 1u);
    const uint64_t serial = d.undo_list()[0].serial;
    EXPECT_EQ(serial, 2u);
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.scenario(), base);
    ASSERT_TRUE(d.redo());
    EXPECT_EQ(d.scenario().buildings[0].name, "AB");
    ASSERT_TRUE(d.undo());
    b.name = "C";
    ASSERT_TRUE(d.apply_merging(EditBuilding{b, 1}, "building:name").ok());
    b.name = "CD";
    ASSERT_TRUE(d.apply_merging(EditBuilding{b, 1}, "building:name").ok());
    EXPECT_EQ(d.undo_list().size(), 1u);
    // After an undo the same key starts a new step.
    ASSERT_TRUE(d.undo());
    b.name = "E";
    ASSERT_TRUE(d.apply_merging(EditBuilding{b, 1}, "building:name").ok());
    EXPECT_EQ(d.undo_list().size(), 1u);
    ASSERT_TRUE(d.undo());
    b.name = "F";
    EXPECT_TRUE(d.redo_list().size() == 1u);
    ASSERT_TRUE(d.apply_merging(EditBuilding{b, 1}, "building:name").ok());
    b.name = "G";
    ASSERT_TRUE(d.apply_merging(EditBuilding{b, 1}, "building:name").ok());
    EXPECT_EQ(d.undo_list().size(), 1u);

    // One key over two events: undo restores both.
    auto e = doc_of(base);
    auto e1 = base.events[0], e3 = base.events[2];
    e1.message = "x";
    e3.message = "y";
    ASSERT_TRUE(e.apply_merging(EditEvent{e1, 1}, "event:message").ok());
    ASSERT_TRUE(e.apply_merging(EditEvent{e3, 3}, "event:message").ok());
    ASSERT_EQ(e.undo_list().size(), 1u);
    ASSERT_TRUE(e.undo());
    EXPECT_EQ(e.scenario(), base);
}

TEST(Commands, GroupsKeepTheStateBeforeTheirFirstChange) {
    auto base = morvek_test::editor_map();
    auto d = doc_of(base);
    d.begin_group("Paint terrain");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(d.apply_merging(PaintTerrain{i, i, 1, 13}).ok());
    auto e = base.events[1];
    e.message = "group";
    ASSERT_TRUE(d.apply_merging(EditEvent{e, 2}).ok());
    ASSERT_TRUE(d.apply_merging(NewEvent{1}).ok());
    d.end_group();
    ASSERT_EQ(d.undo_list().size(), 1u);
    EXPECT_EQ(d.undo_list()[0].label, "Paint terrain");
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.scenario(), base);
}

// Random commands and pointer gestures, undone whole, give the opened map;
// redone, the final one.
TEST(Commands, RandomSequenceUndoesAndRedoesWhole) {
    const auto base = morvek_test::editor_map();
    auto d = doc_of(base);
    std::mt19937 rng(83);
    const auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    const auto palette = palette::Palette::fallback();
    tools::ToolState gesture;
    for (int i = 0; i < 300; ++i) {
        const auto& s = d.scenario();
        Command c;
        using Kind = doc::Selection::Kind;
        const auto holder = [&] {
            const Kind kinds[] = {Kind::Building, Kind::Point, Kind::Army};
            return doc::Selection{kinds[pick(3)], uint16_t(pick(4))};
        };
        const int kind = pick(21);
        switch (kind >= 18 ? 16 : kind) {  // gestures four times as often
            case 16: {
                // A whole gesture of a random tool, cells on and off the map.
                using namespace editor::tools;
                const Tool tools[] = {Select{},
                                      Terrain{Terrain::Mode(pick(3)), uint32_t(pick(4)), uint8_t(pick(16))},
                                      Objects{uint32_t(pick(3)), uint8_t(pick(12)), uint8_t(pick(40))},
                                      Erase{uint32_t(pick(4)), uint8_t(pick(3))},
                                      Building{uint8_t(pick(15)), 0, 0},
                                      Army{},
                                      Point{pick(2) == 0},
                                      Start{uint8_t(pick(4))}};
                gesture.tool = tools[pick(10) % 8];  // Select and Terrain twice as often
                const auto cell = [&] { return pick(36) - 2; };
                int32_t px = cell(), py = cell();
                // Select mostly grabs a record, so moves happen.
                if (std::holds_alternative<Select>(gesture.tool) && !s.armies.empty() && !s.buildings.empty()) {
                    if (pick(2) == 0) {
                        const auto& a = s.armies[size_t(pick(int(s.armies.size())))];
                        px = a.x, py = a.y;
                    } else {
                        const auto& b = s.buildings[size_t(pick(int(s.buildings.size())))];
                        px = b.x, py = b.y;
                    }
                }
                gesture.press(d, palette, px, py);
                for (int n = pick(4); n > 0; --n) gesture.drag_to(d, cell(), cell());
                if (pick(6) == 0) gesture.delete_selected(d);
                gesture.release(d, cell(), cell());
                continue;
            }
            case 17: {
                // An event changed by the event operations.
                if (s.events.empty()) continue;
                const int id = pick(int(s.events.size())) + 1;
                auto e = s.events[size_t(id - 1)];
                switch (pick(6)) {
                    case 0: events::set_opcode(e, pick(2) == 0, uint8_t(pick(30))); break;
                    case 1:
                        events::set_second_edit(
                            e, pick(3) == 0 ? std::nullopt
                                            : std::optional(events::Edit{uint16_t(pick(7)), int16_t(pick(9) - 4),
                                                                         int16_t(pick(171)), int16_t(pick(100))}));
                        break;
                    case 2: e.title = events::with_name(e.title, "Ren%amed " + std::to_string(i)); break;
                    case 3: e.title = events::with_flags(e.title, pick(2) ? "+f" : "", pick(2) ? "/g" : ""); break;
                    case 4:
                        events::set_repeat_days(e, uint32_t(pick(60)));
                        events::set_duration_hours(e, uint32_t(pick(2000)));
                        break;
                    default: {
                        const std::vector<uint8_t> rgba(4 * 3 * 2, uint8_t(pick(256)));
                        e.picture = events::picture_from_rgba(3, 2, rgba);
                        break;
                    }
                }
                c = EditEvent{e, uint16_t(id)};
                break;
            }
            case 10: c = DeleteBuilding{uint16_t(pick(int(s.buildings.size()) + 1))}; break;
            case 11: c = DeleteArmy{uint8_t(pick(int(s.armies.size()) + 1))}; break;
            case 12: c = DeletePoint{uint8_t(pick(int(s.points.size()) + 1))}; break;
            case 13: c = DeleteEvent{uint16_t(pick(int(s.events.size()) + 1))}; break;
            case 14: c = RemoveNamedCharacter{uint8_t(pick(int(s.named_characters.size()) + 1))}; break;
            case 15:
                if (pick(2) == 0) c = AttachEvent{holder(), uint16_t(pick(int(s.events.size()) + 1))};
                else c = DetachEvent{holder(), uint16_t(pick(int(s.events.size()) + 1))};
                break;
            case 0: c = PaintTerrain{pick(34) - 1, pick(34) - 1, uint32_t(pick(4)), uint8_t(pick(20))}; break;
            case 1:
                c = PlaceObjects{pick(32), pick(32), uint32_t(pick(3)), uint8_t(pick(12)), uint8_t(pick(40))};
                break;
            case 2: c = EraseObjects{pick(32), pick(32), uint32_t(pick(4)), uint8_t(pick(3))}; break;
            case 3:
                c = PlaceBuilding{uint16_t(pick(34)),
                                  uint16_t(pick(34)),
                                  uint8_t(pick(4)),
                                  uint8_t(pick(4)),
                                  uint8_t(pick(16)),
                                  0,
                                  0};
                break;
            case 4:
                c = MoveArmy{uint16_t(pick(33)), uint16_t(pick(33)), uint8_t(pick(int(s.armies.size()) + 1))};
                break;
            case 5: c = PlacePoint{uint16_t(pick(33)), uint16_t(pick(33)), pick(2) == 0}; break;
            case 6: c = NewEvent{uint8_t(pick(5))}; break;
            case 7: c = DuplicateEvent{uint16_t(pick(int(s.events.size()) + 1))}; break;
            case 8: {
                if (s.events.empty()) continue;
                const int id = pick(int(s.events.size())) + 1;
                auto e = s.events[size_t(id - 1)];
                e.message += "x";
                c = EditEvent{e, uint16_t(id)};
                break;
            }
            default: c = AddNamedCharacter{"N" + std::to_string(i), uint8_t(pick(30))}; break;
        }
        const auto key = pick(3) == 0 ? std::optional<std::string>("k" + std::to_string(pick(2))) : std::nullopt;
        if (pick(8) == 0) d.begin_group("g");
        if (pick(8) == 0) d.end_group();
        const auto before = d.scenario();
        const auto rev = d.revision();
        auto r = d.apply_merging(std::move(c), key);
        if (!r.ok()) {
            EXPECT_EQ(d.scenario(), before);
            EXPECT_EQ(d.revision(), rev);
        }
    }
    d.end_group();
    // Past the cap the oldest steps are gone and the opened map cannot come back.
    ASSERT_LT(d.undo_list().size(), EditorDoc::MAX_UNDO);
    const auto final_map = d.scenario();
    while (d.undo()) {
    }
    EXPECT_EQ(d.scenario(), base);
    while (d.redo()) {
    }
    EXPECT_EQ(d.scenario(), final_map);
}

}  // namespace
}  // namespace editor::command

// A crafted save or keyframe whose indices point past the world, the map's
// events, its cells or the data is refused, the field named; nothing of it
// is played. Those that fit are played on through the App (tests/ui/app).
#include <gtest/gtest.h>

#include <functional>

#include "game/rules/recording/snapshot.hpp"
#include "game/rules/save/fixture.hpp"

namespace rules::save {
namespace {

using namespace test;

SaveResult<playthrough::Game> load_with(const std::string& file, const Install& install) {
    auto d = decode(file);
    if (!d) return base::err(d.error());
    return restore(d->first, std::move(d->second), builtin(), &install);
}

struct Crafted {
    const char* field;
    std::function<void(playthrough::Game&)> edit;
};

TEST(SaveIndices, EveryOutOfRangeIndexIsRefusedAtLoad) {
    morvek_test::TempDir dir;
    const Install install = install_with_map(dir.path(), "Events", events_bytes());
    {
        playthrough::Game g = events_game();
        ASSERT_TRUE(g.script);
        ASSERT_EQ(g.script->count(), 3u);
        auto loaded = load_with(save_bytes(g), install);
        ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    }
    const auto script = [](auto f) { return [f](playthrough::Game& g) { f(*g.script); }; };
    const Crafted cases[] = {
        {"script.pending 4", script([](events::EventEngine& e) { e.pending = 4; })},
        {"script.pending 0", script([](events::EventEngine& e) { e.pending = 0; })},
        {"script.window 9", script([](events::EventEngine& e) { e.window = 9; })},
        {"script.journal 4", script([](events::EventEngine& e) {
             e.journal = {1, 4};
         })},
        {"script.completed 60000", script([](events::EventEngine& e) { e.completed = {60000}; })},
        {"script.edits 5", script([](events::EventEngine& e) {
             e.edits = {{5, 10, 1}};
         })},
        {"script.last_place 9", script([](events::EventEngine& e) { e.last_place = events::AtBuilding{9}; })},
        {"script.last_place 8", script([](events::EventEngine& e) { e.last_place = events::AtPoint{8}; })},
        {"script.meeting 44", script([](events::EventEngine& e) { e.meeting = 44; })},
        {"script.last_met 0", script([](events::EventEngine& e) { e.last_met = 0; })},
        {"location 2", [](playthrough::Game& g) { g.location = 2; }},
        {"bridge_stood_on 70", [](playthrough::Game& g) { g.bridge_stood_on = 70; }},
        {"ship_yard 3", [](playthrough::Game& g) { g.ship_yard = 3; }},
        {"offered_at 5", [](playthrough::Game& g) { g.offered_at = 5; }},
        {"offer 6",
         [](playthrough::Game& g) {
             g.offer = std::pair{uint64_t{6}, economy::VillageOffer{}};
         }},
        {"foe 2", [](playthrough::Game& g) { g.foe = playthrough::GarrisonFoe{2}; }},
        {"foe 1", [](playthrough::Game& g) { g.foe = playthrough::ArmyFoe{1}; }},
        {"talk_to 9999", [](playthrough::Game& g) { g.talk_to = 9999; }},
        {"held_item 999999", [](playthrough::Game& g) { g.held_item = 999999; }},
        {"world.armies.home 12", [](playthrough::Game& g) { g.world.armies.at(0).home = 12; }},
        {"world.inactive.home 9",
         [](playthrough::Game& g) {
             g.world.inactive.push_back(g.world.armies.at(0)), g.world.inactive.back().home = 9;
         }},
        {"world.respawns.army.home 40",
         [](playthrough::Game& g) {
             g.world.respawns.push_back({5.0, g.world.armies.at(0)}), g.world.respawns.back().army.home = 40;
         }},
        {"pos (16, 4)",
         [](playthrough::Game& g) {
             g.pos = {g.world.tiles().center(16, 4).first, g.pos[1]};
         }},
        {"pos (4, -1)",
         [](playthrough::Game& g) {
             g.pos = {g.pos[0], g.world.tiles().center(4, -1).second};
         }},
        {"path (3, 10)",
         [](playthrough::Game& g) {
             g.path = {{4, 5}, {3, 10}};
         }},
        {"goal (-2, 0)",
         [](playthrough::Game& g) {
             g.goal = playthrough::CellPair{-2, 0};
         }},
        {"back_to (0, 99)",
         [](playthrough::Game& g) {
             g.back_to = playthrough::CellPair{0, 99};
         }},
        {"pending_reveals (70, 1)",
         [](playthrough::Game& g) {
             g.pending_reveals = {{2, 2, 1}, {70, 1, 3}};
         }},
    };
    // The same game as a replay's keyframe: restored for watching, checked the same way.
    const recording::snapshot::Install maps{install.folder, builtin()};
    for (const Crafted& c : cases) {
        playthrough::Game g = events_game();
        c.edit(g);
        auto loaded = load_with(save_bytes(g), install);
        ASSERT_FALSE(loaded.ok()) << c.field;
        EXPECT_EQ(loaded.error().text(),
                  std::string("the save does not fit the map or the data: ") + c.field + " is out of range");
        auto body = recording::snapshot::pack(recording::snapshot::body_json(g, 0), 1);
        ASSERT_TRUE(body.ok());
        auto watched = recording::snapshot::Snapshot{*body}.restore(builtin(), maps, std::nullopt);
        ASSERT_FALSE(watched.ok()) << c.field;
        EXPECT_EQ(watched.error(),
                  std::string("the snapshot does not fit the map or the data: ") + c.field + " is out of range");
    }
    // Indices that do fit pass, as save and as keyframe: a known point, the
    // map's own army number, cells on the map's edge.
    playthrough::Game fits = fitting_events_game();
    ASSERT_TRUE(load_with(save_bytes(fits), install).ok());
    auto body = recording::snapshot::pack(recording::snapshot::body_json(fits, 0), 1);
    ASSERT_TRUE(body.ok());
    auto watched = recording::snapshot::Snapshot{*body}.restore(builtin(), maps, std::nullopt);
    ASSERT_TRUE(watched.ok()) << watched.error();
    // A keyframe's own building to enter is checked too.
    fits.waiting_entry = 7;
    body = recording::snapshot::pack(recording::snapshot::body_json(fits, 0), 1);
    watched = recording::snapshot::Snapshot{*body}.restore(builtin(), maps, std::nullopt);
    ASSERT_FALSE(watched.ok());
    EXPECT_EQ(watched.error(), "the snapshot does not fit the map or the data: waiting_entry 7 is out of range");
}

}  // namespace
}  // namespace rules::save

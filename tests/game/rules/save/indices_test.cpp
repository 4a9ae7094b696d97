// A crafted save whose indices point past the world, the map's events or
// the data is refused at load, the field named; nothing of it is played.
// The untouched save of the same game loads and plays the steps the crafted
// ones would have broken (answer, close a window, enter the village, fight,
// wait); the sanitizer build runs these too.
#include <gtest/gtest.h>

#include <functional>

#include "game/rules/battle/battle.hpp"
#include "game/rules/save/fixture.hpp"

namespace rules::save {
namespace {

using namespace test;

// The small map with two message events, a question and an event point.
qm::qmm::Scenario events_map() {
    qm::qmm::Scenario s = small_map();
    for (uint8_t kind : {1, 1, 2}) {
        qm::qmm::Event e;
        e.kind = kind;
        e.title = "Title";
        e.message = "Text";
        s.events.push_back(e);
    }
    qm::qmm::Point p;
    p.x = 2;
    p.y = 2;
    p.id = 7;
    p.model = 9;
    s.points.push_back(p);
    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    EXPECT_TRUE(back.ok());
    return back.ok() ? *back : s;
}

std::string events_bytes() {
    const auto payload = events_map().to_payload();
    return std::string(payload.begin(), payload.end());
}

game::Game events_game() {
    game::test::seed_events(77);
    game::Game g = game::Game::from_scenario(builtin(), events_map(), 1);
    game::test::seed_events(std::nullopt);
    const std::string bytes = events_bytes();
    g.set_map(MapRef{"Events", fnv1a(bytes)}, std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
    return g;
}

SaveResult<game::Game> load_with(const std::string& file, const Install& install) {
    auto d = decode(file);
    if (!d) return base::err(d.error());
    return restore(d->first, std::move(d->second), builtin(), &install);
}

void run(game::Game& g, int ticks) {
    for (int i = 0; i < ticks && (!g.path.empty() || g.wait_ticks > 0); ++i) (void)g.tick_within([] { return true; }, 0.15f);
}

// What a player does next with a loaded game.
void play(game::Game& g) {
    (void)g.answer_question(true);
    (void)g.event_window_closed();
    (void)g.release_unshown_window(false);
    if (g.set_destination(9, 2)) run(g, 2000);
    (void)g.enter_waiting_building();
    if (!g.foe) g.foe = game::ArmyFoe{0};
    battle::Battle b = g.start_battle();
    b.begin();
    b.auto_play_to_end();
    g.battle_write_back(b);
    (void)g.resolve_battle(b);
    g.begin_wait(3);
    run(g, 2000);
}

struct Crafted {
    const char* field;
    std::function<void(game::Game&)> edit;
};

TEST(SaveIndices, EveryOutOfRangeIndexIsRefusedAtLoad) {
    morvek_test::TempDir dir;
    const Install install = install_with_map(dir.path(), "Events", events_bytes());
    {
        game::Game g = events_game();
        ASSERT_TRUE(g.script);
        ASSERT_EQ(g.script->count(), 3u);
        auto loaded = load_with(save_bytes(g), install);
        ASSERT_TRUE(loaded.ok()) << loaded.error().text();
        play(*loaded);
    }
    const auto script = [](auto f) { return [f](game::Game& g) { f(*g.script); }; };
    const Crafted cases[] = {
        {"script.pending 4", script([](events::EventEngine& e) { e.pending = 4; })},
        {"script.pending 0", script([](events::EventEngine& e) { e.pending = 0; })},
        {"script.window 9", script([](events::EventEngine& e) { e.window = 9; })},
        {"script.journal 4", script([](events::EventEngine& e) { e.journal = {1, 4}; })},
        {"script.completed 60000", script([](events::EventEngine& e) { e.completed = {60000}; })},
        {"script.edits 5", script([](events::EventEngine& e) { e.edits = {{5, 10, 1}}; })},
        {"script.last_place 9", script([](events::EventEngine& e) { e.last_place = events::AtBuilding{9}; })},
        {"script.last_place 8", script([](events::EventEngine& e) { e.last_place = events::AtPoint{8}; })},
        {"script.meeting 44", script([](events::EventEngine& e) { e.meeting = 44; })},
        {"script.last_met 0", script([](events::EventEngine& e) { e.last_met = 0; })},
        {"location 2", [](game::Game& g) { g.location = 2; }},
        {"bridge_stood_on 70", [](game::Game& g) { g.bridge_stood_on = 70; }},
        {"ship_yard 3", [](game::Game& g) { g.ship_yard = 3; }},
        {"offered_at 5", [](game::Game& g) { g.offered_at = 5; }},
        {"offer 6", [](game::Game& g) { g.offer = std::pair{uint64_t{6}, economy::VillageOffer{}}; }},
        {"foe 2", [](game::Game& g) { g.foe = game::GarrisonFoe{2}; }},
        {"foe 1", [](game::Game& g) { g.foe = game::ArmyFoe{1}; }},
        {"talk_to 9999", [](game::Game& g) { g.talk_to = 9999; }},
        {"held_item 999999", [](game::Game& g) { g.held_item = 999999; }},
        {"world.armies.home 12", [](game::Game& g) { g.world.armies.at(0).home = 12; }},
    };
    for (const Crafted& c : cases) {
        game::Game g = events_game();
        c.edit(g);
        auto loaded = load_with(save_bytes(g), install);
        ASSERT_FALSE(loaded.ok()) << c.field;
        EXPECT_EQ(loaded.error().text(),
                  std::string("the save does not fit the map or the data: ") + c.field + " is out of range");
        // Had a crafted save passed, this is where play would have read out of range.
        if (loaded.ok()) play(*loaded);
    }
    // Indices that do fit pass: a known point, the map's own army number.
    game::Game fits = events_game();
    fits.script->last_place = events::AtPoint{7};
    fits.script->meeting = 1;
    fits.script->pending = 3;
    fits.location = 1;
    auto loaded = load_with(save_bytes(fits), install);
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    play(*loaded);
}

}  // namespace
}  // namespace rules::save

#include "game/rules/recording/play.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "capture.hpp"
#include "play_through.hpp"
#include "game/rules/battle/patch.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/recording/apply.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/snapshot.hpp"

namespace {

using namespace rules::recording;
using rules::playthrough::Game;
namespace battle = rules::battle;
using morvek_test::demo;
using morvek_test::fight;
using morvek_test::run_until_still;
using morvek_test::stamp;

constexpr float FOREVER = std::numeric_limits<float>::infinity();

// A checkpoint's hash, taken as the session takes it: once the game rests.
void check_hash(Game& g) {
    morvek_test::settle(g);
    hook::record_input(stream::StateHash{snapshot::state_hash(g)}, stamp(g));
}

struct Recorded {
    Game start;
    Game end;
    battle::PatchGlobals patch;
    std::vector<stream::Entry> entries;
};

// Walks, waits, a music pick, two battles (the second against the Maximum
// AI, whose moves are recorded) and state hashes between them.
Recorded record_play() {
    Game g = demo();
    // A hero who outlives the first battle, so the second is fought at all.
    g.squad[0].level = 12;
    g.squad[0].hp = g.squad[0].max_hp(*g.content);
    Recorded r{g, g, battle::PATCH.slot(), {}};
    morvek_test::Capture capture;
    uint32_t track = 1;
    g.set_destination(6, 5);
    run_until_still(g);
    check_hash(g);
    track = g.music_rotate(track).first;  // the game records its own pick
    g.begin_wait(3);
    run_until_still(g);
    check_hash(g);
    fight(g, 0);
    check_hash(g);
    auto settings = g.rule_settings();
    settings.max_ai = true;
    g.set_rule_settings(settings);
    fight(g, 0);
    g.set_destination(8, 7);
    run_until_still(g);
    check_hash(g);
    r.end = g;
    r.entries = capture.entries();
    EXPECT_EQ(hook::take_battles().size(), 2u);  // the session's to take; none may stay behind
    return r;
}

std::optional<std::string> play_back(Game start, const std::vector<stream::Entry>& entries, Game* out = nullptr) {
    play::Player p(std::move(start));
    hook::install_playback(hook::Playback::of(entries));
    auto guard = hook::read_only();
    std::optional<std::string> drift;
    for (size_t i = 0; i < entries.size() && !drift; ++i) {
        p.next_act = play::next_battle_act(entries, i);
        float budget = FOREVER;
        auto r = p.apply_budget(entries[i], budget);
        if (auto* d = std::get_if<std::string>(&r)) drift = "entry " + std::to_string(i) + ": " + *d;
        else if (!std::get<bool>(r)) drift = "entry " + std::to_string(i) + " not done";
    }
    hook::take_playback();
    if (out && p.game) *out = *p.game;
    return drift;
}

TEST(Playback, ARecordedPlayThroughArrivesWhereTheRecordingDid) {
    const Recorded r = record_play();
    size_t battles = 0, maxes = 0, hashes = 0, music = 0;
    for (const auto& e : r.entries) {
        if (const auto* a = std::get_if<actions::PlayerAction>(&e.input))
            battles += std::holds_alternative<actions::StartBattle>(*a);
        maxes += std::holds_alternative<stream::MaxDecision>(e.input);
        hashes += std::holds_alternative<stream::StateHash>(e.input);
        music += std::holds_alternative<stream::MusicPick>(e.input);
    }
    EXPECT_EQ(battles, 2u);
    EXPECT_GT(maxes, 0u);
    EXPECT_EQ(hashes, 4u);
    EXPECT_EQ(music, 1u);

    battle::PATCH.slot() = r.patch;
    Game played = r.start;
    EXPECT_EQ(play_back(r.start, r.entries, &played), std::nullopt);
    EXPECT_EQ(snapshot::state_hash(played), snapshot::state_hash(r.end));

    // A recording of another play does not fit: the first hash drifts.
    std::vector<stream::Entry> wrong = r.entries;
    for (auto& e : wrong)
        if (auto* h = std::get_if<stream::StateHash>(&e.input)) {
            h->hash ^= 1;
            break;
        }
    battle::PATCH.slot() = r.patch;
    auto drift = play_back(r.start, wrong);
    ASSERT_TRUE(drift);
    EXPECT_NE(drift->find(": the state hashes "), std::string::npos) << *drift;
}

TEST(Playback, RecordedAutomaticBattlesReplayToTheSameEnd) {
    enum Kind { AUTO_STEP, HERO_AUTO_STEP, HERO_TO_END, MAX_TO_END };
    for (const Kind kind : {AUTO_STEP, HERO_AUTO_STEP, HERO_TO_END, MAX_TO_END}) {
        Game g = demo();
        g.squad[0].level = 12;
        g.squad[0].hp = g.squad[0].max_hp(*g.content);
        Recorded r{g, g, battle::PATCH.slot(), {}};
        morvek_test::Capture capture;
        ASSERT_TRUE(morvek_test::meet(g, 0)) << kind;
        battle::Battle b = g.start_battle();
        b.start_play();
        size_t commands = 0;
        switch (kind) {
            case AUTO_STEP:
                // A step the battle takes for the active fighter, between the enemy's moves.
                morvek_test::enemy_moves(g, b);
                for (int i = 0; i < 2000 && b.outcome() == battle::Outcome::Ongoing; ++i, ++commands) {
                    {
                        auto scope = actions::battle_scope(actions::battle_act::AutoStep{});
                        (void)b.auto_step_by(false);
                    }
                    morvek_test::enemy_moves(g, b);
                }
                break;
            case HERO_AUTO_STEP:
                // The hero's AI steps for whoever is active.
                for (int i = 0; i < 4000 && b.outcome() == battle::Outcome::Ongoing; ++i, ++commands)
                    (void)b.hero_auto_step();
                break;
            case HERO_TO_END:
                (void)b.hero_auto_play_to_end();
                commands = 1;
                break;
            case MAX_TO_END:
                (void)battle::max_ai::max_play_to_end(b, battle::max_ai::MaxSettings::play_out());
                commands = 1;
                break;
        }
        EXPECT_GT(commands, 0u);
        if (b.outcome() == battle::Outcome::Ongoing) b.force_end(battle::Team::Player);
        g.battle_write_back(b);
        g.resolve_battle(b);
        check_hash(g);
        r.end = g;
        r.entries = capture.entries();
        (void)hook::take_battles();
        battle::PATCH.slot() = r.patch;
        Game played = r.start;
        EXPECT_EQ(play_back(r.start, r.entries, &played), std::nullopt) << kind;
        EXPECT_EQ(snapshot::state_hash(played), snapshot::state_hash(r.end)) << kind;
    }
}

stream::Entry at(stream::Input input, uint64_t stretch, uint32_t ask = 0) { return {std::move(input), {stretch, ask}}; }

TEST(Playback, CraftedEntriesGiveEveryDriftText) {
    Game moved = demo();
    moved.stretches = 9;
    Game asked = demo();
    asked.stretches = 4;
    asked.asks = 5;
    const Game fresh = demo();
    const std::string hash = play::hash_text(snapshot::state_hash(fresh));
    struct Case {
        const Game* game;
        stream::Entry entry;
        std::string drift;
    };
    const Case cases[] = {
        {&moved, at(actions::BeginWait{1}, 7),
         "the game passed the recorded stretch 7 (now Stamp { stretch: 9, ask: 0 })"},
        {&asked, at(stream::MusicPick{3}, 4, 3),
         "the game passed the recorded place Stamp { stretch: 4, ask: 3 } (now Stamp { stretch: 4, ask: 5 })"},
        {&fresh, at(stream::StateHash{1}, 0),
         "drift at Stamp { stretch: 0, ask: 0 }: the state hashes " + hash + ", recorded 0000000000000001"},
        {&fresh, at(actions::ResolveBattle{}, 0), "a battle to resolve, none under way"},
        {&fresh, at(actions::RetreatBattle{}, 0), "a retreat, none under way"},
        {&fresh, at(actions::Battle{actions::battle_act::Pass{}}, 0), "a battle's action, none under way"},
    };
    for (const Case& c : cases) {
        play::Player p(*c.game);
        float budget = FOREVER;
        auto r = p.apply_budget(c.entry, budget);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.drift;
        EXPECT_EQ(std::get<std::string>(r), c.drift);
    }

    // The music pick draws from the game's generator; another track drifts.
    Game g = demo();
    Game copy = g;
    const uint32_t next = copy.music_rotate(1).first;
    play::Player p(g);
    float budget = FOREVER;
    auto r = p.apply_budget(at(stream::MusicPick{static_cast<uint8_t>(next + 1)}, 0), budget);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r),
              "the music track is " + std::to_string(next) + ", recorded " + std::to_string(next + 1));

    // A battle the screen hands back undecided.
    play::Player back(demo());
    back.game->foe = rules::playthrough::ArmyFoe{0};
    battle::Battle b = back.game->start_battle();
    EXPECT_EQ(back.give_back(b, {}, false), "the battle is not over at its recorded end");
}

TEST(Playback, CapsAndBudgetsEndHostileInput) {
    // A stretch the game would need millions of ticks for.
    play::Player p(demo());
    p.ticks = play::MAX_TICKS;
    float budget = FOREVER;
    auto r = p.apply_budget(at(actions::BeginWait{1}, 1'000'000), budget);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r), "the game never reached stretch 1000000 (now Stamp { stretch: 0, ask: 0 })");

    // A spent budget runs no tick; a matching hash at rest needs none.
    play::Player q(demo());
    for (float spent : {0.0f, -1.0f}) {
        auto s = q.apply_budget(at(actions::BeginWait{1}, 5), spent);
        EXPECT_EQ(std::get<bool>(s), false);
    }
    EXPECT_EQ(q.ticks, 0u);
    float none = 0.0f;
    auto h = q.apply_budget(at(stream::StateHash{snapshot::state_hash(*q.game)}, 0), none);
    EXPECT_EQ(std::get<bool>(h), true);
}

TEST(Playback, AStampAndAHashReadAsTheDriftTextsWriteThem) {
    EXPECT_EQ(play::stamp_text({12, 3}), "Stamp { stretch: 12, ask: 3 }");
    EXPECT_EQ(play::hash_text(0xabc), "0000000000000abc");
}

}  // namespace

#include "game/rules/recording/watch.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "capture.hpp"
#include "play_through.hpp"
#include "game/rules/battle/patch.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace rules::recording;
using rules::playthrough::Game;
namespace battle = rules::battle;

constexpr float ENDLESS = std::numeric_limits<float>::infinity();

struct Replay {
    morvek_test::TempDir dir;
    std::filesystem::path path;
    battle::PatchGlobals patch;
    uint64_t end_hash = 0;
};

// A replay written as the session writes one: a keyframe, then entries,
// battle records and a checkpoint after each stretch of play (walks, a
// music pick, waits over days, a battle and one against the Maximum AI).
void write_replay(Replay& r, const std::string& language = "en") {
    Game g = morvek_test::demo();
    r.patch = battle::PATCH.slot();
    header::ReplayHeader head = header::ReplayHeader::of(g, 0);
    head.language = language;
    auto w = file::Writer::fresh(r.dir.path(), 1, head);
    ASSERT_TRUE(w.ok()) << w.error();
    file::Writer& out = **w;
    morvek_test::Capture capture;
    const auto point = [&](uint8_t kind) {
        auto c = snapshot::capture(g);
        ASSERT_TRUE(c.ok()) << c.error();
        out.send(file::BlockJob{kind, c->body, morvek_test::stamp(g), g.now() / 1440, c->hash});
    };
    const auto checkpoint = [&] {
        morvek_test::settle(g);
        out.send(file::RecordJob{file::ENTRIES, stream::encode(capture.entries())});
        capture.clear();
        for (const auto& b : hook::take_battles()) out.battle(b);
        point(file::CHECKPOINT);
    };
    point(file::KEYFRAME);
    g.set_destination(6, 5);
    morvek_test::run_until_still(g);
    checkpoint();
    (void)g.music_rotate(1);  // recorded by the game
    g.begin_wait(50);
    morvek_test::run_until_still(g);
    checkpoint();
    morvek_test::fight(g, 0);
    checkpoint();
    auto settings = g.rule_settings();
    settings.max_ai = true;
    g.set_rule_settings(settings);
    morvek_test::fight(g, 0);
    g.set_destination(8, 7);
    morvek_test::run_until_still(g);
    checkpoint();
    (void)out.position();
    r.path = out.path();
    r.end_hash = snapshot::state_hash(g);
}

std::shared_ptr<const rules::content::Content> builtin_content() {
    return std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
}

watch::ReplayPlayer player_of(const Replay& r, file::ReplayFile f) {
    battle::PATCH.slot() = r.patch;
    return watch::ReplayPlayer(std::move(f), builtin_content(), std::nullopt, std::nullopt);
}

file::ReplayFile read(const Replay& r) {
    auto f = file::read(r.path);
    EXPECT_TRUE(f.ok()) << f.error();
    return f.ok() ? std::move(f).value() : file::ReplayFile{};
}

// Pumps until the replay ends or drifts, handing every battle shown to
// the screen straight back with all its commands left to play.
watch::StepResult play_out(watch::ReplayPlayer& p, bool show_battles) {
    for (int i = 0; i < 1000; ++i) {
        float budget = ENDLESS;
        watch::StepResult r = p.pump(show_battles, budget);
        if (r != watch::StepResult(watch::Stepped::BattleReady)) return r;
        auto acts = p.take_battle_actions();
        if (auto d = p.return_battle(std::move(*p.view_battle), acts)) return *d;
        p.view_battle.reset();
    }
    return watch::Stepped::BudgetSpent;
}

const stream::Entry* first_hash(file::ReplayFile& f, size_t* at = nullptr) {
    auto& entries = f.segments[0].entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::holds_alternative<stream::StateHash>(entries[i].input)) {
            if (at) *at = i;
            return &entries[i];
        }
    return nullptr;
}

}  // namespace

TEST(ReplayPlayer, OpensIntoATimelineOfRestorePointsAndBattles) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(write_replay(r));
    battle::PATCH.slot() = r.patch;
    auto p = watch::ReplayPlayer::open(r.path, builtin_content());
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_EQ(battle::PATCH.slot(), r.patch);  // the restores' patches do not stay behind
    size_t points = 0, battles = 0;
    for (const auto& m : p->marks()) {
        points += std::holds_alternative<watch::mark::RestorePoint>(m.kind);
        if (const auto* b = std::get_if<watch::mark::Battle>(&m.kind)) {
            ++battles;
            EXPECT_FALSE(b->player.empty());
            EXPECT_FALSE(b->enemy.empty());
            const auto& entries = p->segments()[m.at.seg].entries;
            const auto* a = std::get_if<actions::PlayerAction>(&entries[m.at.index].input);
            ASSERT_TRUE(a);
            EXPECT_TRUE(std::holds_alternative<actions::StartBattle>(*a));
        }
        EXPECT_FALSE(std::holds_alternative<watch::mark::HeroFell>(m.kind));
    }
    EXPECT_EQ(points, 5u);
    EXPECT_EQ(battles, 2u);
    EXPECT_TRUE(std::is_sorted(p->marks().begin(), p->marks().end(),
                               [](const watch::Mark& a, const watch::Mark& b) { return a.at < b.at; }));
    ASSERT_EQ(p->spans().size(), 1u);
    EXPECT_EQ(p->spans()[0].size(), 2u);
    EXPECT_EQ(p->first_day(), p->segments()[0].day);
    EXPECT_GE(p->last_day(), p->first_day() + 2);  // the wait ran over two days

    EXPECT_FALSE(watch::ReplayPlayer::open(r.dir.path() / "missing.mvreplay", builtin_content()).ok());
}

TEST(ReplayPlayer, BattleSpansAndTheirInsides) {
    using actions::PlayerAction;
    const auto e = [](PlayerAction a) { return stream::Entry{std::move(a), {}}; };
    const std::vector<stream::Entry> entries{e(actions::BeginWait{1}),  e(actions::StartBattle{}),
                                             e(actions::Battle{}),      e(actions::ResolveBattle{}),
                                             e(actions::StartBattle{}), e(actions::Battle{})};
    const auto spans = watch::battle_spans(entries);
    EXPECT_EQ(spans, (std::vector<watch::Span>{{1, 3}, {4, 6}}));
    const std::pair<size_t, bool> cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {6, true}};
    for (const auto& [index, inside] : cases) EXPECT_EQ(watch::inside_battle(spans, index), inside) << index;
}

TEST(ReplayPlayer, PlaysToItsEndWithBattlesHeadlessOrOnTheScreen) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(write_replay(r, " RU "));
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        auto p = player_of(r, read(r));
        i18n::set_override(std::nullopt);
        EXPECT_EQ(play_out(p, show), watch::StepResult(watch::Stepped::Ended));
        EXPECT_EQ(i18n::override_lang(), std::nullopt);  // the recording's language only while armed
        EXPECT_TRUE(p.healed().empty());
        ASSERT_TRUE(p.player.game);
        EXPECT_EQ(snapshot::state_hash(*p.player.game), r.end_hash);
        float budget = ENDLESS;
        EXPECT_EQ(p.pump(show, budget), watch::StepResult(watch::Stepped::Ended));
    }
}

TEST(ReplayPlayer, ADriftStopsThePlayerOrIsHealedPast) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(write_replay(r));
    file::ReplayFile f = read(r);
    size_t at = 0;
    auto* h = const_cast<stream::Entry*>(first_hash(f, &at));
    ASSERT_TRUE(h);
    std::get<stream::StateHash>(h->input).hash ^= 1;

    auto stops = player_of(r, f);
    const auto first = play_out(stops, false);
    const auto* d = std::get_if<watch::Drift>(&first);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->at, (watch::Place{0, at}));
    EXPECT_EQ(d->version, header::VERSION);
    EXPECT_EQ(d->reason.rfind("drift at Stamp { stretch: ", 0), 0u) << d->reason;
    float budget = ENDLESS;
    EXPECT_EQ(stops.pump(false, budget), first);  // the same drift until a seek
    EXPECT_EQ(stops.begin_seek_place({0, 0}), std::nullopt);
    EXPECT_EQ(stops.failure(), std::nullopt);

    auto heals = player_of(r, f);
    heals.heal = true;
    EXPECT_EQ(play_out(heals, false), watch::StepResult(watch::Stepped::Ended));
    ASSERT_EQ(heals.healed().size(), 1u);
    EXPECT_EQ(heals.healed()[0], *d);
    EXPECT_EQ(snapshot::state_hash(*heals.player.game), r.end_hash);

    // A keyframe that restores to another hash: reported, or healed past.
    file::ReplayFile k = read(r);
    k.segments[0].hash ^= 1;
    auto keyed = player_of(r, k);
    const auto start = play_out(keyed, false);
    ASSERT_TRUE(std::holds_alternative<watch::Drift>(start));
    EXPECT_EQ(std::get<watch::Drift>(start).reason.rfind("the segment's start restores to ", 0), 0u);
    auto healed = player_of(r, k);
    healed.heal = true;
    EXPECT_EQ(play_out(healed, false), watch::StepResult(watch::Stepped::Ended));
    EXPECT_EQ(healed.healed().size(), 1u);

    // With healing on and no usable checkpoint after the drift, the last
    // segment ends the replay.
    file::ReplayFile last = read(r);
    last.segments[0].checkpoints.clear();
    std::get<stream::StateHash>(const_cast<stream::Entry*>(first_hash(last))->input).hash ^= 1;
    auto ends = player_of(r, last);
    ends.heal = true;
    EXPECT_EQ(play_out(ends, false), watch::StepResult(watch::Stepped::Ended));
    EXPECT_EQ(ends.healed().size(), 1u);
}

TEST(ReplayPlayer, SeeksByDayAndPlaceThroughUsableRestorePoints) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(write_replay(r));
    file::ReplayFile f = read(r);
    const std::vector<file::Keyframe> cps = f.segments[0].checkpoints;
    ASSERT_EQ(cps.size(), 4u);
    const size_t battle_start = watch::battle_spans(f.segments[0].entries).at(0).first;
    // A checkpoint inside the first battle, never to be used.
    file::Keyframe inside = cps[1];
    inside.at = battle_start + 1;
    f.segments[0].checkpoints.insert(f.segments[0].checkpoints.begin() + 2, inside);
    auto p = player_of(r, f);

    EXPECT_EQ(p.begin_seek_place({0, 0}), std::nullopt);
    EXPECT_EQ(p.seek(), watch::Seek());
    EXPECT_EQ(p.cursor(), (watch::Place{0, 0}));

    const watch::Place target{0, battle_start + 2};
    EXPECT_EQ(p.begin_seek_place(target), std::nullopt);
    EXPECT_EQ(p.cursor(), (watch::Place{0, cps[1].at}));
    EXPECT_EQ(p.seek(), watch::Seek(target));
    float budget = ENDLESS;
    EXPECT_EQ(p.pump(true, budget), watch::StepResult(watch::Stepped::BudgetSpent));
    EXPECT_EQ(p.cursor(), target);  // played headless up to it, no battle shown
    EXPECT_EQ(p.seek(), watch::Seek());
    EXPECT_FALSE(p.view_battle);

    const uint64_t day = cps[1].day;
    EXPECT_EQ(p.begin_seek_day(day), std::nullopt);
    size_t last = 0;  // the last point of that day; the one inside the battle never counts
    for (size_t i = 0; i < cps.size(); ++i)
        if (cps[i].day <= day) last = i;
    EXPECT_EQ(p.cursor(), (watch::Place{0, cps[last].at}));
    EXPECT_EQ(p.begin_seek_day(p.last_day()), std::nullopt);
    EXPECT_EQ(play_out(p, false), watch::StepResult(watch::Stepped::Ended));
    EXPECT_EQ(snapshot::state_hash(*p.player.game), r.end_hash);

    f.segments[0].day = 5;
    auto late = player_of(r, f);
    const auto none = late.begin_seek_day(2);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->reason, "no checkpoint");
    EXPECT_EQ(none->at, (watch::Place{0, 0}));
    auto empty = player_of(r, file::ReplayFile{});
    const auto nowhere = empty.begin_seek_place({0, 3});
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(nowhere->reason, "no checkpoint before the place");
    EXPECT_EQ(empty.first_day(), 0u);
    EXPECT_EQ(empty.last_day(), 0u);
}

TEST(ReplayPlayer, ABattleGivenBackOutOfPlaceDrifts) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(write_replay(r));
    auto p = player_of(r, read(r));
    float budget = ENDLESS;
    ASSERT_EQ(p.pump(true, budget), watch::StepResult(watch::Stepped::BattleReady));
    ASSERT_TRUE(p.view_battle);
    // Given back before its commands are taken out, the cursor is not at
    // the battle's resolve.
    const auto d = p.return_battle(*p.view_battle, {});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->reason, "the battle's resolve is not at its place");
}

namespace {

std::string body_of(const Game& g) {
    auto packed = snapshot::pack(snapshot::body_json(g, 0), 2);
    EXPECT_TRUE(packed.ok());
    return packed.ok() ? *packed : std::string();
}

// A segment of the game's keyframe and checkpoints of day 1 after each
// entry.
file::Segment one_segment(const Game& first, const std::vector<std::string>& checkpoints) {
    file::Segment s{body_of(first), {}, 0, snapshot::state_hash(first), {}, {}, {}};
    for (const std::string& body : checkpoints)
        s.checkpoints.push_back(file::Keyframe{body, {}, 1, 0, s.checkpoints.size() + 1});
    return s;
}

watch::ReplayPlayer player_of(file::Segment s) {
    file::ReplayFile f;
    f.segments.push_back(std::move(s));
    return watch::ReplayPlayer(std::move(f), builtin_content(), std::nullopt, std::nullopt);
}

// A mark as one line, so a failing comparison reads.
std::string line(const watch::Mark& m) {
    std::string out = std::to_string(m.kind.index()) + " day " + std::to_string(m.day) + " at " +
                      std::to_string(m.at.seg) + "," + std::to_string(m.at.index);
    if (const auto* t = std::get_if<watch::mark::Taken>(&m.kind)) out += " " + t->name;
    if (const auto* b = std::get_if<watch::mark::Battle>(&m.kind)) {
        for (const auto& n : b->player) out += " " + n;
        out += " vs";
        for (const auto& n : b->enemy) out += " " + n;
        out += b->attacker ? " attacking" : "";
    }
    return out;
}

std::vector<std::string> lines(const std::vector<watch::Mark>& marks) {
    std::vector<std::string> out;
    for (const auto& m : marks) out.push_back(line(m));
    return out;
}

stream::Entry hash_entry(const Game& g, uint64_t flip = 0) {
    return {stream::StateHash{snapshot::state_hash(g) ^ flip}, morvek_test::stamp(g)};
}

}  // namespace

TEST(ReplayPlayer, TimelineMarksComeOnceAndNeverAtTheFirstPoint) {
    const Game base = morvek_test::demo();
    ASSERT_FALSE(base.world.locations.empty());
    Game fallen = base;
    for (auto& u : fallen.squad) u.hp = 0;
    size_t other = 0;  // a place the hero does not hold yet
    while (other < base.world.locations.size() &&
           std::holds_alternative<rules::world::PlayerOwner>(base.world.locations[other].owner))
        ++other;
    ASSERT_LT(other, base.world.locations.size());
    Game taken = base;
    taken.world.locations[other].owner = rules::world::PlayerOwner{};
    Game won = taken;
    for (auto& l : won.world.locations) l.cleared = l.cleared || l.kind == rules::world::LocationKind::Camp;
    for (auto& u : won.squad) u.hp = 0;

    file::Segment s = one_segment(fallen, {body_of(taken), body_of(won), body_of(won)});
    battle_start::BattleStart b;
    b.enemy.push_back(rules::units::Unit{});
    b.enemy.back().def = 0xfffffff;
    b.attacker = true;
    b.day = 3;
    s.battles.emplace_back(2, b);
    watch::ReplayPlayer p = player_of(std::move(s));

    std::vector<watch::Mark> want{
        {watch::mark::RestorePoint{}, 0, {0, 0}},
        {watch::mark::RestorePoint{}, 1, {0, 1}},
        {watch::mark::Taken{base.world.locations[other].name}, 1, {0, 1}},
        {watch::mark::RestorePoint{}, 1, {0, 2}},
        {watch::mark::HeroFell{}, 1, {0, 2}},
        {watch::mark::Victory{}, 1, {0, 2}},
        {watch::mark::Battle{{}, {"?"}, true}, 3, {0, 2}},
        {watch::mark::RestorePoint{}, 1, {0, 3}},
    };
    EXPECT_EQ(lines(p.marks()), lines(want));
    EXPECT_EQ(p.last_day(), 3u);
}

TEST(ReplayPlayer, TimelinePassesOverPointsThatDoNotRestore) {
    const Game base = morvek_test::demo();
    size_t other = 0;
    while (std::holds_alternative<rules::world::PlayerOwner>(base.world.locations.at(other).owner)) ++other;
    Game taken = base;
    taken.world.locations[other].owner = rules::world::PlayerOwner{};
    // A map game that cannot be restored without its install.
    Game elsewhere = taken;
    elsewhere.origin = rules::save::MapRef{"gone.QMm", 7};
    Game more = taken;
    size_t next = other + 1;
    while (std::holds_alternative<rules::world::PlayerOwner>(more.world.locations.at(next).owner)) ++next;
    more.world.locations[next].owner = rules::world::PlayerOwner{};

    watch::ReplayPlayer p =
        player_of(one_segment(base, {"damaged", body_of(elsewhere), body_of(taken), body_of(more)}));

    std::vector<watch::Mark> want{
        {watch::mark::RestorePoint{}, 0, {0, 0}},
        {watch::mark::RestorePoint{}, 1, {0, 1}},
        {watch::mark::RestorePoint{}, 1, {0, 2}},
        {watch::mark::RestorePoint{}, 1, {0, 3}},
        {watch::mark::Taken{base.world.locations[other].name}, 1, {0, 3}},
        {watch::mark::RestorePoint{}, 1, {0, 4}},
        {watch::mark::Taken{base.world.locations[next].name}, 1, {0, 4}},
    };
    EXPECT_EQ(lines(p.marks()), lines(want));
}

TEST(ReplayPlayer, SegmentStartsHashesAndHealingAcrossSegments) {
    const Game g = morvek_test::demo();
    // The keyframe's head may carry the recorded-state form of the hash.
    const auto segment = [&](uint64_t head, std::vector<stream::Entry> entries) {
        return file::Segment{body_of(g), {}, 0, head, std::move(entries), {}, {}};
    };
    file::ReplayFile f;
    f.segments.push_back(segment(snapshot::recorded_state_hash(g), {hash_entry(g), hash_entry(g, 1)}));
    f.segments.push_back(segment(snapshot::state_hash(g), {hash_entry(g, 1), hash_entry(g)}));

    watch::ReplayPlayer stops(f, builtin_content(), std::nullopt, std::nullopt);
    auto first = play_out(stops, false);
    ASSERT_TRUE(std::holds_alternative<watch::Drift>(first));
    EXPECT_EQ(std::get<watch::Drift>(first).at, (watch::Place{0, 1}));
    for (int i = 0; i < 2; ++i) {
        float budget = ENDLESS;
        EXPECT_EQ(stops.step(budget, false), first);
    }

    // Healing with no checkpoint after the drift goes on at the next
    // segment's keyframe; a drift in the last segment ends the replay.
    watch::ReplayPlayer heals(f, builtin_content(), std::nullopt, std::nullopt);
    heals.heal = true;
    EXPECT_EQ(play_out(heals, false), watch::StepResult(watch::Stepped::Ended));
    ASSERT_EQ(heals.healed().size(), 2u);
    EXPECT_EQ(heals.healed()[0].at, (watch::Place{0, 1}));
    EXPECT_EQ(heals.healed()[1].at, (watch::Place{1, 0}));
    EXPECT_EQ(heals.healed()[1].day, g.now() / 1440);
}

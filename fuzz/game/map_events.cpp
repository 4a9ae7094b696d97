// Map events from other players' maps: any event records run against a
// small game through the player's commands end without a crash or a hang,
// keep the engine's invariants and leave a state that saves and reads back.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/driver/builtin_content.hpp"
#include "fuzz/driver/lean_sanitizer.hpp"
#include "fuzz/driver/plain_schedule.hpp"
#include "fuzz/driver/small_map.hpp"
#include "formats/qm/qmm/qmm.hpp"
#include "core/record/record.hpp"
#include "game/rules/events/engine_json.hpp"
#include "game/rules/events/pass_cap.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/game/rules/event_seed.hpp"
#include "support/game/rules/same_saved.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// A step's pass cap, far below the program's 256: the first pass opens an
// event, the second the event it chains to (or another), and the guard
// stops the step, so one step still takes every branch. A repeating event
// with a delay plays an hour in each pass, the world's AI planning every
// slice: a cap of one pass per event of an input (13) played five times the
// hours and ran at half the inputs a second, to less coverage.
constexpr std::uint32_t PASSES = 2;
// A chain's depth cap, far below the program's 32: events that chain to
// each other in a ring went round it to the cap, each link adding its units
// to a full squad again; four links still reach the cut.
constexpr std::uint32_t CHAIN = 4;

// The AI's simulated fights and planned routes, handed from each input's
// game to the next: every input starts the same small world with the same
// built-in content, so its armies judge the same fights and plan the same
// routes again, and a game's cache and memo give only the answers a fresh
// fight or plan would (they start empty after a load). A fight or route new
// to the run is still simulated or planned. The kept memo is on; a game's
// own is off. Both hold their entries in flat lists, so an input that adds
// to them ends with as many frees as mallocs, and libFuzzer does not run it
// a second time to look for a leak (a twelfth of the run when each fight
// and plan had nodes of its own).
struct Kept {
    rules::ai::SimCache fights;
    rules::ai::PlanMemo routes{true};
};
Kept& kept() {
    static Kept k;
    return k;
}
void swap_kept(rules::playthrough::Game& g) {
    std::swap(g.sim_cache, kept().fights);
    std::swap(g.plan_memo, kept().routes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t REC = qm::qmm::Event::SIZE;
    const size_t count = std::min<size_t>((size + REC - 1) / REC, 12);
    if (count == 0) return 0;
    // The smallest of the driver's maps: every input builds its world and
    // plans its AI over every cell.
    qm::qmm::Scenario s = fuzz::small_map(9, 6);
    size_t delays = 0;
    s.events.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::array<uint8_t, REC> rec{};
        const size_t from = i * REC;
        std::memcpy(rec.data(), data + from, std::min(REC, size - from));
        qm::qmm::Event e = qm::qmm::Event::read(rec).event;
        // A delay plays every slice of the time it costs, the world's AI
        // planning each one: an hour, in one event of sixteen and in two of
        // an input at most. The runs of 0xff that mutations write gave every
        // event of a grown corpus an hour, and each of its runs four
        // milliseconds; time that passes is still what opens most of the
        // events' conditions, so it stays common.
        const bool delayed = e.results.delay_hours % 16 == 15 && delays < 2;
        delays += delayed ? 1 : 0;
        e.results.delay_hours = delayed ? 1 : 0;
        const uint8_t texts = rec[165];
        if (texts & 1) e.message = "m";
        if (texts & 2) e.question = "q";
        if (texts & 4) e.title = "t %+ab^=ab";
        if (texts & 8) e.title = "t %-ab^=/ab";
        s.events.push_back(std::move(e));
    }
    s.header.victory_event = static_cast<uint16_t>(data[0] % (count + 1));
    s.header.defeat_event = static_cast<uint16_t>(data[size - 1] % (count + 1));
    s.points[0].events[0] = 1;
    s.buildings[0].local_event_count = static_cast<uint8_t>(std::min<size_t>(count, 64));
    for (size_t i = 0; i < count; ++i) s.buildings[0].local_events[i] = static_cast<uint16_t>(i + 1);

    // A step of repeating events runs to its pass cap, each pass costing
    // what its results do (a delay plays its slices, the world's AI planning
    // each): the engine's own cap, tighter, still reaches its guard.
    rules::events::set_pass_cap(PASSES);
    rules::events::set_chain_cap(CHAIN);
    // The event dice take their seed from the input, through the playback a
    // replay would give: a new game seeds them from the clock, and a finding
    // must replay from its reproducer alone.
    uint32_t seed = 0;
    std::memcpy(&seed, data, std::min<size_t>(size, sizeof seed));
    morvek_test::seed_events(seed);
    // The game starts as from_scenario starts one, with the kept cache and
    // memo already in place: its first scripts can pass time, and the AI's
    // work there judged the same fights as the input before.
    rules::playthrough::Game g = rules::playthrough::Game::unstarted(fuzz::builtin_content(), s, 0);
    swap_kept(g);
    g.start_map();
    morvek_test::seed_events(std::nullopt);
    for (uint16_t round = 0; round < 6; ++round) {
        g.run_script();
        g.answer_question(round % 2 == 0);
        g.event_window_closed();
        g.force_event(static_cast<uint16_t>(round + 1));
        (void)g.take_hall_entry(static_cast<uint16_t>(round + 1));
        g.pos = {6.0f, 3.0f * 0.6875f};  // toward the village and back
        g.location = round % 2 == 0 ? std::optional<uint64_t>(0) : std::nullopt;
    }
    // A game that changed its content judges fights by other rules: its
    // cache does not go on.
    swap_kept(g);
    if (g.content != fuzz::builtin_content()) kept().fights.forget();
    check(g.script.has_value());
    const rules::events::EventEngine& e = *g.script;
    check(e.state.size() == e.events.size());
    for (uint16_t n : e.journal) check(n >= 1 && n <= e.events.size());
    for (uint16_t n : e.completed) check(n >= 1 && n <= e.events.size());
    check(!(e.pending && e.window));
    // The saved text goes into one buffer from input to input.
    static std::string text;
    text.clear();
    record::append_text(text, e);
    auto back = record::read<rules::events::EventEngine>(text);
    check(back.ok());
    rules::events::EventEngine restored = std::move(*back);
    check(!restored.restore_statics(rules::events::EventEngine::create(s)));
    check(morvek_test::same_saved(restored, e));
    return 0;
}

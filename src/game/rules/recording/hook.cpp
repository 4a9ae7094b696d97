#include "game/rules/recording/hook.hpp"

#include <chrono>

#include "core/budget/budget.hpp"

namespace rules::recording::hook {

namespace {

template <class F>
decltype(auto) with_hook(F&& f) {
    return HOOK.with_borrow_mut(std::forward<F>(f));
}

// A new game's seed; while the interface's clock is fixed (scripted runs,
// staged shots) a constant one, so a run's random events repeat.
uint32_t clock_seed() {
    if (budget::counted()) return 0x4D56524Bu;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    const uint64_t n = ns < 0 ? 0 : static_cast<uint64_t>(ns);
    return static_cast<uint32_t>(n ^ (n >> 32));
}

bool deploy_act(const actions::BattleAct& a) {
    return std::holds_alternative<actions::battle_act::MoveCard>(a) ||
           std::holds_alternative<actions::battle_act::Begin>(a) ||
           std::holds_alternative<actions::battle_act::SitOut>(a);
}

}  // namespace

stream::Patch patch_of(const battle::PatchGlobals& g, uint32_t key) {
    stream::Patch p;
    p.p = {static_cast<uint32_t>(g.side_blocks[0]),
           static_cast<uint32_t>(g.side_blocks[1]),
           key,
           static_cast<uint32_t>(g.hunger_counter),
           static_cast<uint32_t>(g.hunger_seen),
           static_cast<uint32_t>(g.screen_living)};
    return p;
}

battle::PatchGlobals globals_of(const stream::Patch& p) {
    battle::PatchGlobals g;
    g.side_blocks = {p.p[0], p.p[1]};
    g.hunger_counter = p.p[3];
    g.hunger_seen = p.p[4];
    g.screen_living = p.p[5];
    return g;
}

EngineScope::EngineScope() {
    with_hook([](Hook& h) { ++h.engine; });
}
EngineScope::~EngineScope() {
    with_hook([](Hook& h) {
        if (h.engine > 0) --h.engine;
    });
}

ReadOnly::ReadOnly() {
    with_hook([](Hook& h) {
        if (h.read_only == 0) h.saved = std::pair{h.stamp, h.battle_seen};
        ++h.read_only;
    });
}
ReadOnly::~ReadOnly() {
    with_hook([](Hook& h) {
        const uint32_t before = h.read_only;
        if (h.read_only > 0) --h.read_only;
        if (before <= 1) {
            if (auto saved = std::exchange(h.saved, std::nullopt)) {
                h.stamp = saved->first;
                h.battle_seen = saved->second;
            }
        }
    });
}
ReadOnly read_only() { return ReadOnly(); }

void record_input(stream::Input input, std::optional<stream::Stamp> stamp) {
    with_hook([&](Hook& h) {
        if (h.read_only > 0) return;
        stream::Entry e{std::move(input), stamp.value_or(h.stamp)};
        if (h.tap) h.tap->entries.push_back(e);
        if (h.recorder) h.recorder->record(std::move(e));
    });
}

void install_recorder(std::unique_ptr<Recorder> recorder) {
    // The old recorder is destroyed outside the borrow: it may hold a session.
    // Battle starts and the checkpoint request belong to the recorder that saw them.
    std::unique_ptr<Recorder> old = with_hook([&](Hook& h) {
        h.battles.clear();
        h.battle_seen = false;
        return std::exchange(h.recorder, std::move(recorder));
    });
}

uint32_t game_start(bool restored) {
    std::optional<std::pair<uint32_t, stream::Patch>> start = with_hook([](Hook& h) {
        std::optional<std::pair<uint32_t, stream::Patch>> s;
        if (h.playback && !h.playback->starts.empty()) {
            s = h.playback->starts.front();
            h.playback->starts.erase(h.playback->starts.begin());
        }
        return s;
    });
    uint32_t seed = 0;
    if (start) {
        seed = start->first;
        battle::PATCH.slot() = globals_of(start->second);
    } else {
        seed = clock_seed();
    }
    if (!with_hook([](Hook& h) { return h.listening(); })) return seed;
    record_input(stream::GameStart{restored, seed, patch_of(battle::PATCH.slot(), 0)});
    return seed;
}

bool battle_patch(uint32_t battle) {
    auto recorded = with_hook([&](Hook& h) -> std::optional<stream::Patch> {
        if (!h.playback) return std::nullopt;
        auto it = h.playback->patches.find(battle);
        if (it == h.playback->patches.end()) return std::nullopt;
        return it->second;
    });
    if (recorded) battle::PATCH.slot() = globals_of(*recorded);
    else record_input(stream::BattlePatch{patch_of(battle::PATCH.slot(), battle)});
    return with_hook([](Hook& h) { return h.listening(); });
}

void hand_battle_start(const battle_start::BattleStart& start) {
    with_hook([&](Hook& h) {
        if (h.read_only > 0) return;
        if (h.tap_armed) h.tap = Tap{start, {}};
        if (h.recorder) h.battles.push_back(start);
    });
}

void battle_built() {
    with_hook([](Hook& h) {
        if (h.recorder && h.read_only == 0) h.battle_seen = true;
    });
}

std::vector<battle_start::BattleStart> take_battles() {
    return with_hook([](Hook& h) { return std::exchange(h.battles, {}); });
}

bool take_battle_seen() {
    return with_hook([](Hook& h) { return std::exchange(h.battle_seen, false); });
}

void ask_checkpoint_again() { battle_built(); }

std::optional<stream::Decision> playback_max(uint32_t battle, uint32_t index) {
    return with_hook([&](Hook& h) -> std::optional<stream::Decision> {
        if (!h.playback) return std::nullopt;
        auto it = h.playback->maxes.find({battle, index});
        if (it == h.playback->maxes.end()) return std::nullopt;
        return it->second;
    });
}

bool playback_deploys(uint32_t battle) {
    return with_hook([&](Hook& h) {
        if (!h.playback) return true;
        auto it = h.playback->deploys.find(battle);
        return it == h.playback->deploys.end() ? true : it->second;
    });
}

void install_playback(std::optional<Playback> playback) {
    with_hook([&](Hook& h) { h.playback = std::move(playback); });
}

std::optional<Playback> take_playback() {
    return with_hook([](Hook& h) { return std::exchange(h.playback, std::nullopt); });
}

void arm_battle_tap(bool armed) {
    with_hook([&](Hook& h) {
        h.tap_armed = armed;
        if (!armed) h.tap.reset();
    });
}

bool battle_tap_open() {
    return with_hook([](Hook& h) { return h.tap.has_value(); });
}

std::optional<CapturedBattle> take_battle_tap() {
    return with_hook([](Hook& h) { return std::exchange(h.tap, std::nullopt); });
}

Playback Playback::of(const std::vector<stream::Entry>& entries) {
    using namespace actions;
    Playback out;
    int phase = 2;
    uint32_t battle = 0;
    bool deployed = false;
    for (const stream::Entry& e : entries) {
        if (const auto* s = std::get_if<stream::GameStart>(&e.input)) {
            out.starts.emplace_back(s->seed, s->patch);
        } else if (const auto* m = std::get_if<stream::MusicPick>(&e.input)) {
            out.music.emplace_back(e.stamp.stretch, e.stamp.ask, m->track);
        } else if (const auto* d = std::get_if<stream::MaxDecision>(&e.input)) {
            out.maxes[{d->battle, d->index}] = d->decision;
        } else if (const auto* p = std::get_if<stream::BattlePatch>(&e.input)) {
            out.patches[p->patch.p[2]] = p->patch;
            if (phase == 0) {
                battle = p->patch.p[2];
                phase = 1;
            }
        } else if (const auto* a = std::get_if<PlayerAction>(&e.input)) {
            if (std::holds_alternative<StartBattle>(*a)) {
                if (phase == 1) out.deploys[battle] = deployed;
                deployed = false;
                phase = 0;
            } else if (std::holds_alternative<ResolveBattle>(*a) || std::holds_alternative<RetreatBattle>(*a)) {
                if (phase == 1) out.deploys[battle] = deployed;
                phase = 2;
            } else if (const auto* b = std::get_if<Battle>(a)) {
                if (deploy_act(b->act) && phase != 2) deployed = true;
            }
        }
    }
    if (phase == 1) out.deploys[battle] = deployed;
    return out;
}

}  // namespace rules::recording::hook

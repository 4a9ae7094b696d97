#include "game/rules/recording/snapshot.hpp"
#include "game/rules/recording/snapshot_body.hpp"

// GCC 12 misreads the record writer's inlined tree walks as out of bounds.
#pragma GCC diagnostic ignored "-Warray-bounds"


#include <cmath>
#include <limits>

#include "core/archive/bzip2.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/install/maps.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "core/record/record.hpp"
#include "game/rules/battle/patch_json.hpp"
#include "game/rules/formation/formation_json.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/indices.hpp"
#include "game/rules/triggers/story.hpp"

namespace rules::recording::snapshot {

namespace {

using Pair = std::array<float, 2>;
struct NanPair {
    static void write(record::Writer& w, const Pair& v) {
        w.begin_array();
        NanF32::write(w, v[0]);
        NanF32::write(w, v[1]);
        w.end_array();
    }
    static bool read(record::Reader& r, Pair& out) {
        if (!record::detail::open(r, record::Kind::BeginArray, "an array of two f32")) return false;
        for (float& f : out)
            if (!NanF32::read(r, f)) return false;
        return record::detail::fixed_end(r, 2);
    }
};
template <class C, class T>
struct NanList {
    static void write(record::Writer& w, const std::vector<T>& v) {
        w.begin_array();
        for (const T& e : v) C::write(w, e);
        w.end_array();
    }
    static bool read(record::Reader& r, std::vector<T>& out) {
        if (!record::detail::open(r, record::Kind::BeginArray, "an array")) return false;
        out.clear();
        while (r.peek() != record::Kind::EndArray) {
            if (r.peek() == record::Kind::End) return r.invalid_type(r.next(), "an array");
            if (!C::read(r, out.emplace_back())) return false;
        }
        r.take();
        return true;
    }
};
struct NanGlide {
    static void write(record::Writer& w, const std::optional<std::array<Pair, 2>>& v) {
        if (!v) return w.null();
        w.begin_array();
        NanPair::write(w, (*v)[0]);
        NanPair::write(w, (*v)[1]);
        w.end_array();
    }
    static bool read(record::Reader& r, std::optional<std::array<Pair, 2>>& out) {
        if (r.peek() == record::Kind::Null) {
            r.take();
            out.reset();
            return true;
        }
        if (!record::detail::open(r, record::Kind::BeginArray, "an array of two points")) return false;
        out.emplace();
        for (Pair& p : *out)
            if (!NanPair::read(r, p)) return false;
        return record::detail::fixed_end(r, 2);
    }
};

struct WalkState {
    std::vector<Pair> points;
    std::vector<float> minutes;
    float banked = 0.0f;
};

struct ArmyState {
    int32_t idle_offset = 0;
    uint32_t idle_restarts = 0;
    bool fallen = false;
    WalkState walk;
    std::vector<uint8_t> path_weights;
};

struct Timing {
    float step_elapsed = 0.0f;
    float since_step = 0.0f;
    float stretch_minutes = 0.0f;
    bool snap_due = false;
    bool snapped = false;
    std::optional<std::array<Pair, 2>> hero_glide;
};

struct Rules {
    uint32_t rng = 0;
    uint32_t event_rng = 0;
    std::optional<uint32_t> music_wait;
    uint64_t stretches = 0;
    uint32_t asks = 0;
    uint32_t wait_ticks = 0;
    std::optional<uint32_t> endless_wait;
    std::optional<magic::Reading> reading;
    std::vector<uint32_t> queued_casts;
    std::optional<uint32_t> step_base;
    std::optional<playthrough::CellPair> step_from;
    std::vector<uint64_t> battle_troops;
    std::array<std::optional<uint64_t>, 2> click_buildings{};
    std::optional<uint64_t> waiting_entry;
    std::optional<std::vector<formation::Slot>> formation_before_battle;
    std::array<bool, 2> walk_flags{};
    std::vector<playthrough::Stamped> held;
    std::vector<playthrough::Event> ai_events;
    std::vector<playthrough::Stamped> finished_events;
    std::vector<ArmyState> armies;
    Settings settings;
    battle::PatchGlobals patch;
};


inline const auto& describe(record::Of<WalkState>) {
    using record::field;
    using W = WalkState;
    static const auto d = record::fields<W>("Walk", field("points", &W::points).as<NanList<NanPair, Pair>>(),
                                            field("minutes", &W::minutes).as<NanList<NanF32, float>>(),
                                            field("banked", &W::banked).as<NanF32>());
    return d;
}

inline const auto& describe(record::Of<ArmyState>) {
    using record::field;
    using A = ArmyState;
    static const auto d = record::fields<A>("ArmyState", field("idle_offset", &A::idle_offset),
                                            field("idle_restarts", &A::idle_restarts), field("fallen", &A::fallen),
                                            field("walk", &A::walk), field("path_weights", &A::path_weights));
    return d;
}

inline const auto& describe(record::Of<Timing>) {
    using record::field;
    using T = Timing;
    static const auto d = record::fields<T>("Timing", field("step_elapsed", &T::step_elapsed).as<NanF32>(),
                                            field("since_step", &T::since_step).as<NanF32>(),
                                            field("stretch_minutes", &T::stretch_minutes).as<NanF32>(),
                                            field("snap_due", &T::snap_due), field("snapped", &T::snapped),
                                            field("hero_glide", &T::hero_glide).as<NanGlide>().or_default());
    return d;
}

inline const auto& describe(record::Of<Rules>) {
    using record::field;
    using R = Rules;
    static const auto d = record::fields<R>(
        "Rules", field("rng", &R::rng), field("event_rng", &R::event_rng), field("music_wait", &R::music_wait),
        field("stretches", &R::stretches), field("asks", &R::asks), field("wait_ticks", &R::wait_ticks),
        field("endless_wait", &R::endless_wait), field("reading", &R::reading), field("queued_casts", &R::queued_casts),
        field("step_base", &R::step_base), field("step_from", &R::step_from), field("battle_troops", &R::battle_troops),
        field("click_buildings", &R::click_buildings), field("waiting_entry", &R::waiting_entry),
        field("formation_before_battle", &R::formation_before_battle), field("walk_flags", &R::walk_flags),
        field("held", &R::held), field("ai_events", &R::ai_events), field("finished_events", &R::finished_events),
        field("armies", &R::armies), field("settings", &R::settings), field("patch", &R::patch));
    return d;
}

// The body as read back; the game stays a value until its statics are known.
struct BodyIn {
    uint32_t version = 0;
    record::Value game;
    Rules rules;
    Timing timing;
};
inline const auto& describe(record::Of<BodyIn>) {
    using record::field;
    static const auto d = record::fields<BodyIn>("BodyIn", field("version", &BodyIn::version),
                                                 field("game", &BodyIn::game), field("rules", &BodyIn::rules),
                                                 field("timing", &BodyIn::timing));
    return d;
}

template <class F>
void each_army(const world::World& w, F&& f) {
    for (const world::Army& a : w.armies) f(a);
    for (const world::Army& a : w.inactive) f(a);
    for (const auto& r : w.respawns) f(r.army);
}
template <class F>
void each_army(world::World& w, F&& f) {
    for (world::Army& a : w.armies) f(a);
    for (world::Army& a : w.inactive) f(a);
    for (auto& r : w.respawns) f(r.army);
}

Rules rules_of(const playthrough::Game& g) {
    Rules r;
    r.rng = g.rng.state;
    r.event_rng = g.event_rng;
    r.music_wait = g.music_wait;
    r.stretches = g.stretches;
    r.asks = g.asks;
    r.wait_ticks = g.wait_ticks;
    r.endless_wait = g.endless_wait;
    r.reading = g.reading;
    r.queued_casts = g.queued_casts;
    r.step_base = g.step_base;
    r.step_from = g.step_from;
    r.battle_troops = g.battle_troops;
    r.click_buildings = g.click_buildings;
    r.waiting_entry = g.waiting_entry;
    r.formation_before_battle = g.formation_before_battle;
    r.walk_flags = g.walk_flags;
    r.held = g.held;
    r.ai_events = g.ai_events;
    r.finished_events = g.finished_events;
    each_army(g.world, [&](const world::Army& a) {
        r.armies.push_back({a.idle_offset, a.idle_restarts, a.fallen,
                            WalkState{a.walk.points, a.walk.minutes, a.walk.banked}, a.path_weights});
    });
    r.settings = settings_of(g);
    r.patch = battle::PATCH.slot();
    return r;
}

Timing timing_of(const playthrough::Game& g) {
    Timing t{g.step_elapsed, g.since_step, g.stretch_minutes, g.snap_due, g.snapped, std::nullopt};
    if (g.hero_glide) t.hero_glide = std::array<Pair, 2>{g.hero_glide->from, g.hero_glide->to};
    return t;
}

// Puts the mode back however the write ends.
struct ModeGuard {
    explicit ModeGuard(uint8_t mode) { HASHING.slot() = mode; }
    ~ModeGuard() { HASHING.slot() = AT_REST; }
};

std::string error_text(const record::Error& e) { return e.text(); }

}  // namespace

Settings settings_of(const playthrough::Game& g) {
    return Settings{g.improved_ai,         g.max_ai, g.max_guard, g.experimental.keep_xp, g.keep_formation,
                    g.allow_unit_benching, g.pursue, g.walk_pace};
}

std::optional<std::string> at_rest(const playthrough::Game& g) {
    if (g.pause_pending()) return "the game is mid-step (its AI moves are unfinished)";
    if (!g.held_revealed.empty()) return "an event's flight is held for its window";
    for (const auto* list : {&g.world.armies, &g.world.inactive})
        for (const world::Army& a : *list)
            if (a.arriving) return "an army's arrival is still being played";
    return std::nullopt;
}

std::string body_json(const playthrough::Game& g, uint8_t mode) {
    Rules rules = rules_of(g);
    std::string out = "{\"version\":1,\"game\":";
    if (mode == 0) {
        playthrough::append_body_text(out, g);
        out += ",\"rules\":";
        record::append_text(out, rules);
        out += ",\"timing\":";
        record::append_text(out, timing_of(g));
        out += '}';
        return out;
    }
    rules.asks = 0;
    for (playthrough::Stamped& e : rules.finished_events) rules.held.push_back(std::move(e));
    rules.finished_events.clear();
    if (mode == 1) {
        rules.music_wait.reset();
        for (ArmyState& a : rules.armies) a.idle_offset = 0;
    }
    {
        ModeGuard guard(mode);
        playthrough::append_body_text(out, g);
    }
    out += ",\"rules\":";
    record::append_text(out, rules);
    out += '}';
    return out;
}

uint64_t fnv1a(std::string_view bytes) { return save::fnv1a(bytes); }

uint64_t state_hash(const playthrough::Game& g) { return fnv1a(body_json(g, 1)); }
uint64_t recorded_state_hash(const playthrough::Game& g) { return fnv1a(body_json(g, 2)); }

base::Result<Captured, std::string> capture(const playthrough::Game& g) {
    if (auto why = at_rest(g)) return base::err(std::move(*why));
    Captured c;
    c.body = body_json(g, 0);
    c.hash = state_hash(g);
    return c;
}

// The save files' bzip2 streams, with the snapshot's own texts.
base::Result<std::string, std::string> pack(std::string_view bytes, int level) {
    auto out = archive::bzip2::deflate(bytes, level);
    if (!out) return base::err("bzip2 compression failed: " + archive::bzip2::code_text(out.error()));
    return std::move(out).value();
}

base::Result<std::string, std::string> unpack(std::string_view bytes, size_t cap) {
    std::string out;
    auto done = archive::bzip2::inflate_into(bytes, out, cap);
    if (done) return out;
    if (done.error().kind == archive::bzip2::Fault::Kind::TooLarge)
        return base::err("a snapshot larger than " + std::to_string(cap) + " bytes");
    return base::err("the snapshot's bzip2 stream is damaged: " + archive::bzip2::code_text(done.error().code));
}

std::optional<Package> package_of(const playthrough::Game& g) {
    const auto* ref = g.origin ? std::get_if<save::PackRef>(&*g.origin) : nullptr;
    if (!ref || !g.package_map || !g.story) return std::nullopt;
    return Package{*ref, g.package_map, g.story};
}

base::Result<playthrough::Game, std::string> Snapshot::restore(std::shared_ptr<const content::Content> content,
                                                               const std::optional<Install>& install,
                                                               const std::optional<std::string>& map,
                                                               const std::optional<Package>& package) const {
    auto text = unpack(bytes, MAX_BODY);
    if (!text) return base::err(std::move(text).error());
    return restore_body(*text, std::move(content), install, map, package);
}

base::Result<playthrough::Game, std::string> restore_body(std::string_view text,
                                                          std::shared_ptr<const content::Content> content,
                                                          const std::optional<Install>& install,
                                                          const std::optional<std::string>& map,
                                                          const std::optional<Package>& package) {
    auto body = record::read<BodyIn>(text);
    if (!body) return base::err(error_text(body.error()));
    if (body->version != 1) return base::err("a snapshot of version " + std::to_string(body->version));
    auto read = playthrough::read_body_value(body->game);
    if (!read) return base::err(error_text(read.error()));
    playthrough::Game g = std::move(read).value();

    std::shared_ptr<const content::Content> base = content;
    std::optional<world::World> fresh;
    std::optional<events::EventEngine> engine;
    std::optional<std::shared_ptr<const std::vector<uint8_t>>> map_bytes;
    std::shared_ptr<const triggers::Story> story;
    const save::MapRef* on_map = g.origin ? std::get_if<save::MapRef>(&*g.origin) : nullptr;
    if (on_map) {
        if (!install) return base::err(std::string("a map snapshot needs the install"));
        std::optional<std::string> found;
        std::string why;
        auto maps = qm::install::list_maps(install->maps);
        if (!maps) {
            why = maps.error().text();
        } else {
            const qm::install::MapEntry* entry = nullptr;
            for (const auto& m : *maps)
                if (m.name == on_map->file) {
                    entry = &m;
                    break;
                }
            if (!entry) {
                why = "map " + on_map->file + " is not in the install";
            } else if (auto file = platform::read_file(entry->path); !file) {
                why = file.error().text;
            } else if (fnv1a(*file) != on_map->hash) {
                why = "map " + on_map->file + " has changed since the snapshot";
            } else {
                found = std::move(file).value();
            }
        }
        if (!found) {
            if (map && fnv1a(*map) == on_map->hash) found = *map;
            else return base::err(std::move(why));
        }
        const auto* p = reinterpret_cast<const uint8_t*>(found->data());
        auto scenario = qm::qmm::Scenario::from_file_bytes(std::span<const uint8_t>(p, found->size()));
        if (!scenario) return base::err(scenario.error().text());
        base = install->content;
        fresh = world::World::from_scenario(*scenario, *base);
        engine = events::EventEngine::create(*scenario);
        map_bytes = std::make_shared<const std::vector<uint8_t>>(p, p + found->size());
    } else if (const auto* pack = g.origin ? std::get_if<save::PackRef>(&*g.origin) : nullptr) {
        // A package game is not rebuilt against the demo world: its statics
        // would not be its own.
        if (!package || !(package->origin == *pack) || !package->map || !package->story)
            return base::err("a package snapshot needs its package (" + pack->id + ")");
        fresh = world::World::from_scenario(*package->map, *base);
        engine = events::EventEngine::create(*package->map);
        story = package->story;
    } else {
        auto demo = world::World::standard(*base);
        if (!demo) return base::err("this replay was recorded in the demo world: " + demo.error());
        fresh = std::move(demo).value();
    }
    std::set<uint8_t> map_armies;
    for (const auto* list : {&fresh->armies, &fresh->inactive})
        for (const world::Army& a : *list) map_armies.insert(a.id);
    if (auto st = g.world.restore_statics(std::move(*fresh)); !st) return base::err(std::move(st).error());
    // The same index checks as a save's load: a keyframe is a save to the player who opens it.
    const auto out_of_range = [](const std::string& field) {
        return "the snapshot does not fit the map or the data: " + field + " is out of range";
    };
    if (g.script) {
        if (!engine) return base::err(std::string("events saved for the demo"));
        if (auto bad = save::edits_out_of_range(*g.script, engine->count())) return base::err(out_of_range(*bad));
        if (auto why = g.script->restore_statics(std::move(*engine))) return base::err(std::move(*why));
    }
    if (auto bad = save::out_of_range(g, *base, map_armies)) return base::err(out_of_range(*bad));
    if (body->rules.waiting_entry && *body->rules.waiting_entry >= g.world.locations.size())
        return base::err(out_of_range("waiting_entry " + std::to_string(*body->rules.waiting_entry)));

    const formation::Formation& f = base->formation;
    const bool wide = f.columns == 6 && f.with_reserve;
    content::Content built =
        wide != g.wide_row ? base->with_formation(formation::Formation{true, uint8_t(g.wide_row ? 6 : 4)}) : *base;
    g.content = std::make_shared<const content::Content>(built.with_experimental(g.experimental));
    g.map_bytes = map_bytes;

    Rules& r = body->rules;
    g.rng.state = r.rng;
    g.event_rng = r.event_rng;
    g.music_wait = r.music_wait;
    g.stretches = r.stretches;
    g.asks = r.asks;
    g.wait_ticks = r.wait_ticks;
    g.endless_wait = r.endless_wait;
    g.reading = std::move(r.reading);
    // A reading's steps pass as its wait's slices, one for one: the wait
    // left is the reading's step count.
    g.reading_steps = g.reading ? g.wait_ticks : 0;
    g.queued_casts = std::move(r.queued_casts);
    g.step_base = r.step_base;
    g.step_from = r.step_from;
    g.battle_troops = std::move(r.battle_troops);
    g.click_buildings = r.click_buildings;
    g.waiting_entry = r.waiting_entry;
    g.formation_before_battle = std::move(r.formation_before_battle);
    g.walk_flags = r.walk_flags;
    g.held = std::move(r.held);
    g.ai_events = std::move(r.ai_events);
    g.finished_events = std::move(r.finished_events);

    size_t count = 0;
    each_army(g.world, [&](const world::Army&) { ++count; });
    if (count != r.armies.size())
        return base::err(std::to_string(r.armies.size()) + " army records for " + std::to_string(count) + " armies");
    size_t i = 0;
    each_army(g.world, [&](world::Army& a) {
        ArmyState& s = r.armies[i++];
        a.idle_offset = s.idle_offset;
        a.idle_restarts = s.idle_restarts;
        a.fallen = s.fallen;
        a.walk = world::Walk{std::move(s.walk.points), std::move(s.walk.minutes), s.walk.banked};
        a.path_weights = std::move(s.path_weights);
    });

    const Settings& s = r.settings;
    g.improved_ai = s.improved_ai;
    g.max_ai = s.max_ai;
    g.max_guard = s.max_guard;
    g.keep_formation = s.keep_formation;
    g.allow_unit_benching = s.allow_unit_benching;
    g.pursue = s.pursue;
    g.walk_pace = s.walk_pace;
    g.adopt_keep_xp(s.keep_xp_on_promotion);

    battle::PATCH.slot() = r.patch;
    const Timing& t = body->timing;
    g.step_elapsed = t.step_elapsed;
    g.since_step = t.since_step;
    g.stretch_minutes = t.stretch_minutes;
    g.snap_due = t.snap_due;
    g.snapped = t.snapped;
    if (t.hero_glide) g.hero_glide = playthrough::Glide{(*t.hero_glide)[0], (*t.hero_glide)[1]};
    else g.hero_glide.reset();
    if (story) {
        // As a load attaches it: the story's state came with the body.
        g.attach_story(*story);
        g.package_map = package->map;
    }
    return g;
}

}  // namespace rules::recording::snapshot

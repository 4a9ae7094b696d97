// The game's side of the map events and the package story: the engine is
// lent out of the game for each call, so that it acts only through the event
// world; its outcomes become chronicle and journal entries and game events;
// the player's scripting commands are recorded once; meetings with armies
// run the meeting events and the story before any battle.
#include <algorithm>

#include "core/i18n/i18n.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/script/game_world.hpp"
#include "game/rules/script/hall.hpp"
#include "game/rules/town/service.hpp"
#include "game/rules/triggers/story.hpp"
#include "core/search/unicode.hpp"

namespace rules::playthrough {

namespace {

namespace ev = events;

// The engine goes back into the game however the call ends; an engine the
// call installed meanwhile is dropped.
struct PutBack {
    Game& g;
    ev::EventEngine& engine;
    ~PutBack() { g.script = std::move(engine); }
};

// Runs one engine call with the engine out of the game; none without one.
template <class Call>
auto engine_call(Game& g, Call call) -> std::optional<std::invoke_result_t<Call, ev::EventEngine&, ev::EventWorld&>> {
    if (!g.script) return std::nullopt;
    ev::EventEngine engine = std::move(*g.script);
    g.script.reset();
    PutBack back{g, engine};
    // Nothing the engine does inside is recorded as a player command.
    recording::hook::EngineScope engine_scope;
    script::GameWorld world(g);
    return call(engine, world);
}

template <class Call>
std::vector<Event> engine_step(Game& g, Call call) {
    auto outcomes = engine_call(g, call);
    if (!outcomes) return {};
    return g.outcome_step(std::move(*outcomes));
}

bool squad_alive(const Game& g) {
    return std::any_of(g.squad.begin(), g.squad.end(), [](const units::Unit& u) { return u.hp > 0; });
}

bool shows(const Event& e) {
    const auto* s = std::get_if<ScriptEvent>(&e);
    if (!s) return false;
    if (const auto* f = std::get_if<ev::Fired>(&s->outcome)) return f->message;
    return std::holds_alternative<ev::Question>(s->outcome);
}

}  // namespace

void Game::recount_hero() {
    ai::mark_dirty(world.armies, 0);
    std::optional<uint64_t> at = location;
    if (!at) {
        const map::Cell c = tile();
        if (auto l = world.location_at(c.first, c.second)) at = *l;
    }
    hero_strength_bd = 0;
    if (at && *at < world.locations.size()) {
        const world::Location& l = world.locations[*at];
        if (!std::holds_alternative<world::ArmyOwner>(l.owner)) hero_strength_bd = std::max(l.garrison_defence, 0);
    }
}

std::vector<Event> Game::outcome_step(std::vector<ev::EventOutcome> outcomes) {
    const uint64_t minute = now();
    const journal::GameView view{&journal, script ? &*script : nullptr, hero_name(), {}, minute};
    auto kind_of = [&](uint16_t n) -> uint8_t {
        const qm::qmm::Event* e = script ? script->event(n) : nullptr;
        return e ? e->kind : 0;
    };
    auto text_entry = [&](uint16_t n) {
        chronicle.record(minute, chronicle::Text{chronicle::text_ref::Event{n}, std::nullopt});
    };
    auto write = [&](journal::EntryKind k, uint16_t n) {
        auto [title, text] = view.event_texts(n);
        journal.record(k, n, minute, std::move(title), std::move(text));
    };
    bool fired = false;
    for (const ev::EventOutcome& o : outcomes) {
        if (const auto* f = std::get_if<ev::Fired>(&o)) {
            fired = true;
            if (!f->message) continue;
            text_entry(f->event);
            const uint8_t k = kind_of(f->event);
            if (k == 3) continue;
            const auto texts = view.event_texts(f->event);
            if (search::unicode::trim(texts.second).empty()) continue;
            write(k == 4 ? journal::EntryKind::Rumour : journal::EntryKind::Message, f->event);
        } else if (const auto* q = std::get_if<ev::Question>(&o)) {
            text_entry(q->event);
        } else if (const auto* a = std::get_if<ev::QuestAdded>(&o)) {
            chronicle.record(minute, chronicle::QuestTaken{a->event});
            write(journal::EntryKind::Quest, a->event);
        } else if (const auto* c = std::get_if<ev::QuestCompleted>(&o)) {
            chronicle.note_quest_done(minute, c->quest);
            // One Completed entry per quest and chapter.
            bool done = false;
            for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
                if (it->story || it->chapter != journal.chapter || it->event != c->quest) continue;
                if (it->kind == journal::EntryKind::Quest) break;
                if (it->kind == journal::EntryKind::Completed) {
                    done = true;
                    break;
                }
            }
            if (!done) write(journal::EntryKind::Completed, c->quest);
        }
    }
    if (fired) recount_hero();
    std::vector<Event> out;
    out.reserve(outcomes.size() + effect_events.size());
    for (ev::EventOutcome& o : outcomes) out.push_back(ScriptEvent{std::move(o)});
    bool encounter = false;
    for (Event& e : std::exchange(effect_events, {})) {
        if (std::holds_alternative<Encounter>(e)) {
            encounter = true;
            continue;
        }
        out.push_back(std::move(e));
    }
    // The battle comes after everything else.
    if (encounter && foe)
        if (const auto* f = std::get_if<ArmyFoe>(&*foe)) out.push_back(Encounter{f->army});
    return out;
}

std::vector<Event> Game::run_script() {
    if (!squad_alive(*this)) return {};
    auto outcomes = engine_call(*this, [](ev::EventEngine& e, ev::EventWorld& w) { return e.tick(w); });
    if (!outcomes) return {};
    const bool showed = std::any_of(outcomes->begin(), outcomes->end(), [](const ev::EventOutcome& o) {
        return std::holds_alternative<ev::Fired>(o) || std::holds_alternative<ev::Question>(o);
    });
    if (!showed) scan_on_close = false;
    return outcome_step(std::move(*outcomes));
}

std::vector<Event> Game::force_event(uint16_t n) {
    auto recorded = recording::actions::scope(*this, recording::actions::ForceEvent{n});
    return engine_step(*this, [n](ev::EventEngine& e, ev::EventWorld& w) { return e.force(w, n); });
}

std::vector<Event> Game::answer_question(bool yes) {
    auto recorded = recording::actions::scope(*this, recording::actions::AnswerQuestion{yes});
    finish_pause();
    if (script && script->pending) chronicle.note_answer(now(), *script->pending, yes);
    return engine_step(*this, [yes](ev::EventEngine& e, ev::EventWorld& w) { return e.answer(w, yes); });
}

base::Result<std::vector<Event>, town::ServiceError> Game::take_hall_entry(uint16_t n) {
    auto recorded = recording::actions::scope(*this, recording::actions::TakeHallEntry{n});
    const std::vector<uint16_t> offers = hall_here();
    if (std::find(offers.begin(), offers.end(), n) == offers.end() || (script && script->pending))
        return base::err(town::ServiceError{town::ServiceError::Kind::NotHere});
    return engine_step(*this, [n](ev::EventEngine& e, ev::EventWorld& w) { return e.take(w, n); });
}

std::vector<Event> Game::event_window_closed() {
    auto recorded = recording::actions::scope(*this, recording::actions::EventWindowClosed{});
    finish_pause();
    return engine_step(*this, [](ev::EventEngine& e, ev::EventWorld& w) { return e.window_closed(w); });
}

std::vector<Event> Game::release_unshown_window(bool shown) {
    auto recorded = recording::actions::scope(*this, recording::actions::ReleaseUnshownWindow{shown});
    if (shown || !pending.empty() || !finished_events.empty() || !script || !script->window) return {};
    return event_window_closed();
}

std::vector<Event> Game::window_closed() {
    auto recorded = recording::actions::scope(*this, recording::actions::WindowClosed{});
    if (!scan_on_close) return {};
    return run_script();
}

std::vector<Event> Game::drain_events() {
    if (pending.empty()) return {};
    auto recorded = recording::actions::scope(*this, recording::actions::DrainEvents{});
    return std::exchange(pending, {});
}

std::vector<uint16_t> Game::hall_here() {
    auto offers = engine_call(*this, [](ev::EventEngine& e, ev::EventWorld& w) { return e.hall(w); });
    return offers ? std::move(*offers) : std::vector<uint16_t>{};
}

std::vector<script::HallEntry> Game::hall_entries() {
    std::vector<script::HallEntry> out;
    for (uint16_t n : hall_here()) {
        const bool quest = n >= 1 && n <= world.event_infos.size() && world.event_infos[n - 1].kind == 3;
        out.push_back({quest, n});
    }
    return out;
}

bool Game::meeting_waiting(uint8_t army) const {
    if (!script) return false;
    // The meeting test only reads the world; the event world's calls are not const.
    script::GameWorld world(const_cast<Game&>(*this));
    return script->meeting_waiting(world, army);
}

void Game::refresh_meeting_marks() {
    if (!script) {
        meeting_marks = std::vector<uint8_t>{};
        return;
    }
    script::GameWorld world(*this);
    meeting_marks = script->meeting_marks(world);
}

bool Game::meet_as(const Event& contact, std::vector<Event>& out, bool by_hero) {
    const auto* enc = std::get_if<Encounter>(&contact);
    const auto* met = std::get_if<Met>(&contact);
    if (!enc && !met) {
        out.push_back(contact);
        return false;
    }
    const uint64_t index = enc ? enc->index : met->index;
    const uint8_t id = index < world.armies.size() ? world.armies[index].id : 0;
    if (id == 0 || (!script && !story) || !squad_alive(*this)) {
        out.push_back(contact);
        return false;
    }
    met_armies.insert(id);
    std::vector<Event> collected;
    if (script) {
        script->meeting = id;
        script->last_met = id;
        collected = engine_step(*this, [](ev::EventEngine& e, ev::EventWorld& w) { return e.tick(w); });
    }
    bool fired = false;
    if (const std::shared_ptr<const triggers::Story> held = story) {
        triggers::Moments queue;
        queue.items.push_back(triggers::When{triggers::moment::HeroMeetsArmy{id}});
        auto [events, any] = run_queue_counted(*held, std::move(queue));
        fired = any;
        for (Event& e : events) collected.push_back(std::move(e));
        for (Event& e : std::exchange(effect_events, {})) collected.push_back(std::move(e));
    }
    std::optional<uint64_t> found;
    for (size_t i = 0; i < world.armies.size(); ++i)
        if (world.armies[i].id == id) {
            found = i;
            break;
        }
    const bool shown = fired || std::any_of(collected.begin(), collected.end(), shows);
    const bool own_encounter = std::any_of(collected.begin(), collected.end(),
                                           [](const Event& e) { return std::holds_alternative<Encounter>(e); });
    bool result = false;
    auto pay = [&](uint64_t day) {
        if (shown || own_encounter || reading) return;
        pay_noon_report(day, out);
        result = true;
    };
    if (noon_due) {
        pay(*noon_due);
    } else {
        const uint64_t day = noon_from.value_or(start_day + 1);
        if (clock.minutes >= static_cast<double>(day * 1440 + 720)) {
            if (shown) noon_due = day;
            else pay(day);
        }
    }
    result = result || shown;
    if (enc && !own_encounter) {
        if (result) {
            foe.reset();
            if (by_hero && found) {
                world.armies[*found].talk = -500;
                world.armies[*found].path.clear();
            }
        } else if (found && (by_hero || (world.armies[*found].attitude & 0x80) != 0)) {
            foe = ArmyFoe{*found};
            out.push_back(Encounter{*found});
        } else {
            foe.reset();
        }
    }
    if (met && found) out.push_back(Met{*found});
    for (Event& e : collected) out.push_back(std::move(e));
    return result;
}

std::string Game::unit_label(const units::Unit& u) const {
    const auto& names = world.character_names;
    if (u.named != 0 && u.named <= names.size() && !names[u.named - 1].empty()) return names[u.named - 1];
    return content->try_unit(u.def) ? u.name(*content) : std::string();
}

std::string Game::squad_label(size_t member) const {
    if (member >= squad.size()) return {};
    const units::Unit& u = squad[member];
    if (member != 0 || u.named != 0) return unit_label(u);
    const std::string type = content->try_unit(u.def) ? u.name(*content) : std::string();
    const std::string name = hero_name_set ? std::string(search::unicode::trim(*hero_name_set)) : std::string();
    // Unnamed, the hero goes by its class's name, as the name field promises,
    // in the language shown now; a hero named so is not named twice.
    if (name.empty()) return type.empty() ? std::string(i18n::tr_in(i18n::lang(), "(no name)")) : type;
    if (name == type) return type;
    return type + " " + name;
}

std::optional<uint32_t> Game::last_met_leader() const {
    if (!script || !script->last_met) return std::nullopt;
    const uint8_t id = *script->last_met;
    for (const auto* list : {&world.armies, &world.inactive})
        for (const world::Army& a : *list)
            if (a.id == id) {
                if (a.troops.empty() || !content->try_unit(a.troops.front().unit)) return std::nullopt;
                return a.troops.front().unit;
            }
    return std::nullopt;
}

}  // namespace rules::playthrough

// The game's side of the map events: the engine is taken out of the game
// for each call, so that it acts on the game only through the event world,
// and its outcomes come back as Script events.
#include "rules/game/game.hpp"
#include "rules/recording/actions.hpp"
#include "rules/recording/hook.hpp"
#include "rules/script/game_world.hpp"

namespace rules::game {

namespace {

// The engine goes back into the game however the call ends.
struct PutBack {
    Game& g;
    events::EventEngine& engine;
    ~PutBack() { g.script = std::move(engine); }
};

// Runs one engine call with the engine out of the game.
template <class Call>
std::vector<Event> engine_call(Game& g, Call call) {
    if (!g.script) return std::exchange(g.effect_events, {});
    events::EventEngine engine = std::move(*g.script);
    g.script.reset();
    std::vector<events::EventOutcome> outcomes;
    {
        PutBack back{g, engine};
        // Nothing the engine does inside is recorded.
        recording::hook::EngineScope engine_scope;
        script::GameWorld world(g);
        outcomes = call(engine, world);
    }
    std::vector<Event> out;
    for (auto& o : outcomes) out.push_back(ScriptEvent{std::move(o)});
    for (auto& e : std::exchange(g.effect_events, {})) out.push_back(std::move(e));
    return out;
}

}  // namespace

std::vector<Event> Game::run_script() {
    return engine_call(*this, [](events::EventEngine& e, events::EventWorld& w) { return e.tick(w); });
}

std::vector<Event> Game::answer_event(bool yes) {
    auto recorded = recording::actions::scope(*this, recording::actions::AnswerQuestion{yes});
    return engine_call(*this, [yes](events::EventEngine& e, events::EventWorld& w) { return e.answer(w, yes); });
}

std::vector<Event> Game::close_event_window() {
    auto recorded = recording::actions::scope(*this, recording::actions::EventWindowClosed{});
    return engine_call(*this, [](events::EventEngine& e, events::EventWorld& w) { return e.window_closed(w); });
}

std::vector<Event> Game::force_event(uint16_t n) {
    auto recorded = recording::actions::scope(*this, recording::actions::ForceEvent{n});
    return engine_call(*this, [n](events::EventEngine& e, events::EventWorld& w) { return e.force(w, n); });
}

std::vector<Event> Game::take_hall_offer(uint16_t n) {
    auto recorded = recording::actions::scope(*this, recording::actions::TakeHallEntry{n});
    return engine_call(*this, [n](events::EventEngine& e, events::EventWorld& w) { return e.take(w, n); });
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

}  // namespace rules::game

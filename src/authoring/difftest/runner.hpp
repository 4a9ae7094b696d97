// The differential tests' runner: plays an action list the way a player
// plays, through the game's public operations only, and lets game time pass
// after each action as the interface would until the game waits again.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/difftest/action.hpp"
#include "authoring/difftest/av_log.hpp"
#include "authoring/difftest/state.hpp"
#include "core/record/value.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::script {
struct NextMap;
}
namespace qm::install {
struct QmInstall;
}
namespace qm::qmm {
struct Scenario;
}

namespace difftest {

enum class Screen : uint8_t { Map, Building, Battle, Ended };

struct Window {
    uint16_t kind = 0;  // 0 a report or offer, 1 an event window of the map's script
    uint16_t id = 0;
    bool chime = false;
    bool question = false;
    bool announced = false;
    bool offer = false;
};

// A troop's hit points as the trace gives them: 0 for a fallen one, else
// those of its effective statistics.
int32_t troop_hp(const rules::content::Content& c, const rules::world::Troop& t);

// The map's armies in its order as the trace lists them (the world's
// armies on the map for the demo, without a map); and the numbers of the
// map's events that are done.
std::vector<ArmyState> army_states(const rules::playthrough::Game& g, const qm::qmm::Scenario* map);
std::vector<int32_t> events_done(const rules::playthrough::Game& g, const qm::qmm::Scenario* map);

// The map a new game names, as the runner looks it up: trimmed, every
// trailing ".QMm", then every ".qmm", taken off.
std::string map_name(std::string_view map);

// The campaign record a new game's carry stands for (hero 1 to 3, the map
// it starts on); units and items the data lacks are left behind, each with
// a note.
rules::script::NextMap carried_over(const rules::content::Content& c, const qm::qmm::Scenario& map, const Carry& carry,
                                    uint8_t hero, std::vector<std::string>& notes);

// One blow and one move as the player sees and hears them.
void log_hit(AvLog& log, const rules::battle::Battle& b, size_t actor, const rules::battle::ActResult& r);
void log_move(AvLog& log, const rules::battle::Battle& b, size_t fighter);

// A map point the game asked to show: plain (kind 0) or belonging to the
// event window `id` (kind 1).
struct Reveal {
    uint16_t kind = 0;
    uint16_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
};

struct View;

class Runner {
public:
    explicit Runner(std::shared_ptr<const qm::install::QmInstall> install = nullptr);
    ~Runner();
    Runner(Runner&&) noexcept;

    // An error ends the replay; whatever else goes wrong becomes a note.
    std::optional<std::string> apply(const Action& action);
    void settle();

    bool has_game() const { return game_.has_value(); }
    rules::playthrough::Game& game() { return *game_; }
    const rules::playthrough::Game& game() const { return *game_; }
    Screen screen() const { return screen_; }
    const std::deque<Window>& windows() const { return windows_; }
    const std::optional<rules::battle::Battle>& battle() const { return battle_; }

    std::optional<State> state(uint64_t step) const;
    // The fighters' statistics while a battle is on screen, else null.
    record::Value raw() const;
    // What is on screen, null without a game.
    record::Value look();

    // The game reached, for a screen to show: the battle when one is on
    // screen, and whether a building window is open; none without a game.
    // The runner's own bookkeeping is dropped.
    static std::optional<View> into_view(Runner runner);

    std::vector<std::string> take_notes() { return std::exchange(notes_, {}); }
    AvLog take_av() { return std::exchange(av_, {}); }
    void note(std::string text) { notes_.push_back(std::move(text)); }

    // Map and town actions; a refusal is a note "<action> <argument>: <reason>".
    void click(int32_t x, int32_t y);
    void wait(uint32_t hours);
    void cast(uint64_t slot, std::optional<int32_t> army);
    void equip(uint64_t slot, uint64_t unit);
    void buy(uint64_t slot);
    void sell(uint64_t slot);
    void hire(uint64_t slot);
    void heal(uint64_t unit, bool resurrect);
    void learn(uint64_t slot);
    void take(uint64_t slot);
    // Steps through the location's tabs to the one asked for, as clicks would.
    void open_tab(uint8_t tab);
    void close_building();
    uint8_t tab() const { return tab_; }

private:
    std::optional<std::string> new_game(const act::NewGame& a);
    void handle(std::vector<rules::playthrough::Event> events);
    bool map_takes_input() const;
    // Closes a building window first; false (with a note) while the map takes no input.
    bool map_window(std::string_view what);
    // A building window with no window over it; otherwise a note.
    bool in_building(std::string_view what);
    void close_dialog();
    void ok();
    void answer(bool yes);
    void chime();
    // The game's points to show, taken at the start of each settling cycle
    // and shown once their windows allow.
    void take_reveals();
    void show_reveals();
    bool window_queued(uint16_t event) const;
    // Battles.
    void start_battle();
    bool players_turn() const;
    // Lets the enemy act until the player must act or the battle ends.
    void battle_play_ai();
    void battle_auto();
    void battle_act(const act::BattleAct& a);
    void battle_pass();
    // Ends a battle taken off the screen.
    void finish_battle(const rules::battle::Battle& b);

    std::optional<rules::playthrough::Game> game_;
    Screen screen_ = Screen::Map;
    std::optional<rules::battle::Battle> battle_;
    std::string map_;
    std::deque<Window> windows_;
    std::deque<Reveal> reveals_;
    std::vector<std::string> notes_;
    AvLog av_;
    std::unique_ptr<qm::qmm::Scenario> scenario_;
    std::shared_ptr<const qm::install::QmInstall> install_;
    std::shared_ptr<const rules::content::Content> content_;
    uint32_t music_ = 1;
    bool music_due_ = false;
    bool was_in_building_ = false;
    uint8_t tab_ = 8;
    bool selling_ = false;
    bool gold_chime_ = false;
};

struct View {
    rules::playthrough::Game game;
    std::optional<rules::battle::Battle> battle;
    bool in_building = false;
};

}  // namespace difftest

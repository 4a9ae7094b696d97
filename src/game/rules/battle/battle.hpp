// The tactical battle: the state of one fight between the player's side and
// the enemy's, its fighters and every rule that plays it. A battle is a plain
// value: copying one shares only the read-only content, and copying into an
// existing battle of the same shape reuses its storage, so the search AI can
// clone it freely. The rules draw no random numbers; they read the battle,
// the content and the thread's PatchGlobals only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/qm/data/bonus.hpp"
#include "game/rules/battle/buff.hpp"
#include "game/rules/battle/patch.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/formation/formation.hpp"
#include "game/rules/units/stats.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::battle {

enum class Team : uint8_t { Player, Enemy };
enum class Outcome : uint8_t { Ongoing, Victory, Defeat };
enum class EndReason : uint8_t { Surrender, EnemySurrender, Fallen, TurnsOut };

// What one fighter can do to another; the numbers are stored in recorded
// battle commands.
enum class OptionKind : uint8_t { Melee, LongStrike, Shot, MagicStrike, Curse, Heal, Bless, None };
// All but healing and blessing harm their target.
inline bool hurts(OptionKind k) { return k != OptionKind::Heal && k != OptionKind::Bless; }

// One hit of a battle step, as the battle screen's effects read it.
struct Hit {
    int32_t flags = 0;  // nonzero: no echo
    OptionKind kind = OptionKind::Melee;
    uint32_t target = 0;
};

struct Fighter {
    std::optional<size_t> origin;
    units::SpellSlots spells{};
    std::string name;
    units::Stats stats;
    units::Stats now;
    units::Stats start;
    units::Cells items{};
    Buff buff;  // its actions part stays 0: actions go straight into `actions`
    uint32_t unit = 0;
    int32_t hp = 0;
    int32_t level = 0;
    int32_t xp = 0;
    int32_t mana = 0;
    int32_t drain = 0;
    int32_t actions = 0;
    int32_t turn_initiative = 0;
    int32_t regen = 0;
    int32_t bleed = 0;
    uint32_t surrender = 0;
    int32_t worth = 1;
    uint32_t deeds = 0;
    uint32_t spent = 0;
    uint32_t damage_taken = 0;
    uint32_t power = 0;
    formation::Slot slot;
    Team team = Team::Player;
    bool hero = false;
    uint8_t sign_of = 0;
    bool has_potions = false;
    bool blessed = false;
    bool cursed = false;
    bool ready = true;
    bool standing = false;
    bool left = false;
    uint8_t role = 0;
    uint8_t ai_role = 0;
    uint8_t named = 0;

    static Fighter create(const content::Content& c, const units::Unit& member, Team team,
                          std::optional<size_t> origin);

    bool has(const qm::data::Bonus& b) const { return stats.has(b); }
    int32_t max_hp() const { return now.max_hp(); }
    bool living() const { return hp > 0 || standing; }

    bool operator==(const Fighter&) const = default;
};

// What run_case did.
struct ActOutcome {
    Buff buff;
    int32_t dealt = 0;
    OptionKind kind = OptionKind::None;
    bool killed = false;
    bool operator==(const ActOutcome&) const = default;
};

// The damage the acting fighter took from counter blows and preventive
// strikes during one action.
struct Answer {
    std::optional<int32_t> total;
    void add(int32_t d) { total = total.value_or(0) + d; }
    bool operator==(const Answer&) const = default;
};

struct ActResult {
    std::vector<std::pair<size_t, int32_t>> follow_ups;
    size_t target = 0;
    ActOutcome outcome;
    Answer answer;
    bool actor_fell = false;
    bool operator==(const ActResult&) const = default;
};

// 1: not an option of the active fighter; 2: no fighter may act now.
enum class ActError : uint8_t { NotAnOption = 1, NoActor = 2 };

struct ActOr {
    std::optional<ActResult> result;
    ActError error = ActError::NoActor;
    explicit operator bool() const { return result.has_value(); }
};

struct QueueEntry {
    uint8_t side = 0;
    size_t position = 0;
    int32_t shown = 0;
    size_t fighter = 0;
    bool operator==(const QueueEntry&) const = default;
};

struct QueueView {
    bool can_act = false;
    std::optional<size_t> active;
    std::vector<QueueEntry> entries;
};

struct Preview {
    enum class Kind : uint8_t { Damage, Healing, Buff } kind = Kind::Damage;
    int32_t amount = 0;
    Buff buff;
};

// 0 wrong phase, 1 cell not allowed, 2 nothing can move, 3 done.
enum class MoveResult : uint8_t { WrongPhase, NotAllowed, CannotMove, Done };

struct Plan {
    enum class Kind : uint8_t { None, Act, Move, Pass } kind = Kind::None;
    OptionKind option = OptionKind::None;
    size_t target = 0;
    formation::Slot cell;
    static Plan act(OptionKind k, size_t t) { return {Kind::Act, k, t, {}}; }
    static Plan move(formation::Slot s) { return {Kind::Move, OptionKind::None, 0, s}; }
    static Plan pass() { return {Kind::Pass, OptionKind::None, 0, {}}; }
};

struct StepResult {
    enum class Kind : uint8_t { Nothing, Acted, Moved, Passed } kind = Kind::Nothing;
    std::optional<ActResult> acted;
    size_t fighter = 0;
    formation::Slot from;
    formation::Slot to;
};

struct Opening {
    int64_t strength = 0;
    int64_t hp = 0;
    int64_t count = 0;
    bool operator==(const Opening&) const = default;
};

using SideRecord = std::array<int32_t, 12>;

struct Battle {
    // Copies, moves and the destructor are compiled once, out of line; the
    // default constructor stays here, so a value-initialised one still zero-fills.
    Battle() = default;
    ~Battle();
    Battle(const Battle&);
    Battle(Battle&&) noexcept;
    Battle& operator=(const Battle&);
    Battle& operator=(Battle&&) noexcept;

    std::optional<size_t> active;
    std::vector<Fighter> fighters;
    std::vector<std::string> log;
    std::vector<formation::Slot> benched_slots;
    std::vector<std::pair<size_t, formation::Slot>> start_slots;
    std::vector<Fighter> benched;
    std::array<std::optional<int32_t>, 2> worth_defence{};
    std::array<std::array<bool, 12>, 2> no_heal{};
    int32_t splash_col = 0;
    int32_t splash_from = 0;
    uint8_t splash_team = 2;
    uint8_t splash_row = 0;
    uint8_t splash_stage = 0;
    uint8_t splash_count = 0;
    bool splash_left = false;
    bool splash_right = false;
    std::shared_ptr<const content::Content> content;
    std::array<int32_t, 2> building_defence{};
    std::array<double, 2> avg_initiative{1.0, 1.0};
    uint64_t phase = 0;
    uint64_t cursor = 0;
    std::array<Opening, 2> opening{};
    uint32_t enemy_surrender_sum = 0;
    uint32_t player_surrender_sum = 0;
    std::array<SideRecord, 2> side_records_kept{};
    std::array<uint64_t, 2> record_counts{};
    std::array<uint64_t, 2> forecast{};
    std::array<uint64_t, 2> round_losses{};
    std::array<uint64_t, 2> worst_round{};
    std::array<std::array<std::array<bool, 6>, 3>, 2> cells{};
    uint32_t round = 0;
    int32_t level = 0;
    int32_t next_level = 0;
    int32_t xp_correction = 100;
    uint32_t battle_no = 0;
    uint32_t ai_moves = 0;
    formation::Formation formation;
    std::array<bool, 2> worth_by_level{};
    std::array<bool, 2> knight_led{};
    std::array<uint8_t, 2> ai_style{};
    bool logging = true;
    bool field_battle = false;
    bool unbegun = true;
    bool count_sides = true;
    bool count_living = true;
    bool forecast_on = true;
    // Set once a turn start reads the thread's battle counters (a fighter
    // with Hunger or Flock): only then can a playout depend on what the
    // forecast's own playout left in them.
    bool counters_read = false;
    bool god = false;
    bool max_ai = false;
    bool max_guard = false;
    uint8_t max_stakes = 0;
    std::optional<EndReason> end;
    uint8_t improved_ai = 1;

    // Construction and statistics (new.cpp).
    static Battle create(std::shared_ptr<const content::Content> content,
                         const std::vector<std::pair<size_t, units::Unit>>& player,
                         const std::vector<units::Unit>& enemy, bool field);
    void refresh(size_t f);
    void retitle(std::shared_ptr<const content::Content> c);
    // Seats the living fighters of one side of an unbegun battle: an anchor
    // in front, the non-melee fighters behind by worth, the rest by worth
    // into the rows that suit them (auto_arrange.cpp).
    void auto_arrange(uint8_t side);

    // The ordinary battle AI (ai_plan.cpp, ai_move.cpp, ai_magic.cpp): the
    // active fighter's plan, never changing the battle.
    std::optional<Plan> plan(bool for_player) const;
    // The best positive candidate among the options whose kind is in the
    // set: (score, target, kind), kind None when nothing was found.
    struct Picked {
        double score = 0;
        size_t target = 0;
        OptionKind kind = OptionKind::None;
    };
    Picked pick(const std::vector<std::pair<size_t, OptionKind>>& options, std::initializer_list<OptionKind> kinds,
                const std::function<double(size_t, OptionKind)>& score) const;
    Plan ai_move(size_t active, const std::vector<std::pair<size_t, OptionKind>>& options) const;
    // The ordinary AI's step for the active fighter, as the engine's own
    // work; nothing when it has no plan or the plan could not be carried out.
    std::optional<StepResult> ai_step();

    // Automatic play (auto_play.cpp).
    std::optional<StepResult> auto_step_by(bool for_player);
    std::optional<StepResult> hero_auto_step();
    Outcome auto_play_to_end();
    Outcome hero_auto_play_to_end();
    // Both teams living, no end, an active fighter with hit points.
    bool running() const;

    // Turn loop (turn.cpp).
    void begin();
    void start_play();
    std::optional<size_t> active_fighter() const;
    int32_t actions_left() const;
    QueueView queue() const;
    ActOr act(size_t target);
    ActOr act_with(size_t target, OptionKind kind);
    void pass();
    void skip();
    bool sit_out(size_t squad_index, bool out);
    void suicide(size_t f);
    Preview preview(size_t actor, size_t target, OptionKind kind) const;
    bool start_action(size_t f);
    void finish_action(size_t f);
    void advance();
    void start_turn();

    // End of a battle (end.cpp).
    Outcome outcome() const;
    std::optional<EndReason> end_reason() const;
    bool kill_check(size_t victim, size_t attacker);
    void collapse(Team side);
    void force_end(Team winner);

    // Options (options.cpp).
    OptionKind option_at(size_t actor, formation::Row row, uint8_t col, size_t target) const;
    std::vector<OptionKind> options(size_t actor, size_t target) const;
    std::vector<std::pair<size_t, OptionKind>> all_options(size_t actor) const;
    std::vector<size_t> targets(size_t actor) const;
    std::optional<size_t> at(Team side, formation::Row row, uint8_t col) const;
    bool front_near_at(Team side, int32_t col, int32_t target_col) const;
    bool front_near_empty(Team side, int32_t col) const;
    std::pair<std::optional<size_t>, std::optional<size_t>> long_strike_targets(Team side, int32_t col) const;
    bool crippled(size_t f) const;
    int32_t heal_amount(size_t healer, size_t target, int32_t power) const;

    // Resolving an action (resolve.cpp).
    ActOutcome run_case(size_t actor, size_t target, OptionKind kind, Answer& answer);
    bool preventive_strike(size_t actor, size_t target, OptionKind kind, Answer& answer);
    void answer_kill(size_t fallen, size_t killer);
    bool curse_takes(size_t fallen, size_t killer) const;
    void curse_kill(size_t killer, size_t fallen);

    // Damage (damage.cpp).
    int32_t physical_damage(size_t attacker, size_t defender, OptionKind kind) const;
    // The value a hit of the attacker uses after a pending splash or its own
    // Splash; `blow` for melee and long strikes.
    int32_t splash_weakened(size_t attacker, int32_t value, bool blow) const;
    int32_t hostile_power_of(size_t caster, size_t target, int32_t power) const;
    int32_t strike_damage(size_t caster, size_t target, int32_t power) const;
    void on_hit(size_t attacker, size_t target, int32_t damage, bool shot);
    int32_t building_defence_of(Team side) const { return building_defence[static_cast<uint8_t>(side)]; }
    units::Stats shown_stats_of(size_t f) const;
    int64_t life_strike_score(size_t caster, size_t target) const;

    // Buffs (buff.cpp).
    Buff bless_of(size_t caster, size_t target, int32_t power) const;
    Buff bless_buff(size_t caster, size_t target) const;
    Buff curse_buff(size_t caster, size_t target) const;
    void apply_buff(size_t caster, size_t target, const Buff& buff);

    // Experience and side records (experience.cpp).
    int64_t pool(Team side) const;
    std::vector<std::pair<size_t, int32_t>> xp_awards(Team side) const;
    std::vector<std::pair<size_t, int32_t>> player_xp() const;
    std::array<SideRecord, 2> side_records() const;
    void set_side_records(const std::array<SideRecord, 2>& records);

    // Moves (moves.cpp).
    std::vector<formation::Slot> moves(size_t f) const;
    MoveResult move_active(formation::Row row, uint8_t col);
    MoveResult move_card(formation::Slot from, formation::Slot to);
    std::optional<ActResult> own_cell();
    Plan own_cell_plan(size_t f) const;
    StepResult step_plan(const Plan& plan);

    // Helpers shared by the rule files.
    bool over() const;
    bool side_alive(Team side) const;
    size_t living_count() const;
    size_t living_of(Team side) const;
    // The fighter's place among the present fighters of its side.
    size_t position_of(size_t f) const;
    bool hearthmend() const { return content->options.hearthmend_rules; }
    // The fall upkeep of PatchGlobals after a death.
    void fall_upkeep();
    const Fighter& at_index(size_t f) const;
    Fighter& at_index(size_t f);

    bool operator==(const Battle&) const = default;
};

// The body kind of a statistics record: 0 living, 1 undead, 2 a kind that
// neither life nor death magic heals.
uint8_t body_of(const units::Stats& s);

// The power-and-role rating of the AIs.
std::pair<uint32_t, uint8_t> ai_power_role(const units::Stats& s, bool flag);

// Ability test by kind, on a fighter's own statistics.
inline bool has(const Fighter& f, qm::data::Bonus::Kind k) { return f.stats.has(qm::data::Bonus(k)); }

}  // namespace rules::battle

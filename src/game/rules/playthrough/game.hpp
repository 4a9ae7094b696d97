// The root of one play-through: everything it changes, and the shared,
// read-only content it plays with. Its saved fields are the save body
// (save_body.hpp); the rest is working state rebuilt after a load.
//
// Members are implemented beside the rules they belong to: the start in
// start.cpp and unstarted.cpp, the slice events in slice.cpp, the ships in
// game/rules/ships.cpp, the item actions in game/rules/items/actions.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/ai/pending.hpp"
#include "game/rules/ai/plan_memo.hpp"
#include "game/rules/ai/sim_cache.hpp"
#include "game/rules/ai/stats.hpp"
#include "game/rules/cheats/state.hpp"
#include "game/rules/chronicle/chronicle.hpp"
#include "game/rules/clock/clock.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/economy/noon.hpp"
#include "game/rules/economy/offer.hpp"
#include "game/rules/economy/village.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/fog/fog.hpp"
#include "game/rules/playthrough/event.hpp"
#include "game/rules/playthrough/cycle_types.hpp"
#include "game/rules/playthrough/member_values.hpp"
#include "game/rules/items/actions.hpp"
#include "game/rules/items/inventory.hpp"
#include "game/rules/journal/history.hpp"
#include "game/rules/journal/rows.hpp"
#include "game/rules/magic/active_spell.hpp"
#include "game/rules/magic/cast.hpp"
#include "game/rules/marks/mark.hpp"
#include "game/rules/recording/replay_ref.hpp"
#include "game/rules/rng/rng.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "game/rules/script/next_map.hpp"
#include "game/rules/ships/ships.hpp"
#include "game/rules/town/service.hpp"
#include "game/rules/triggers/state.hpp"
#include "game/rules/units/unit.hpp"
#include "game/rules/world/world.hpp"

namespace qm::qmm {
struct Scenario;
}
namespace rules::triggers {
struct Story;
struct When;
struct Cond;
struct Act;
struct Who;
struct Moments;
}  // namespace rules::triggers
namespace rules::script {
struct HallEntry;
}
namespace rules::battle {
struct Battle;
}
namespace rules::chronicle {
struct GameView;
}
namespace qm::data {
class Bonus;
}

namespace rules::playthrough {

using CellPair = std::array<int32_t, 2>;

// The rule settings the interface hands over from the user's settings.
struct RuleSettings {
    float walk_pace = 1.0f;
    bool improved_ai = false;
    bool max_ai = false;
    bool max_guard = false;
    bool keep_xp_on_promotion = false;
    bool keep_formation = false;
    bool allow_unit_benching = true;
    bool pursue = true;
    bool operator==(const RuleSettings&) const = default;
};

template <class = void>
const auto& describe(record::Of<RuleSettings>) {
    using record::field;
    using S = RuleSettings;
    static const auto d = record::fields<S>(
        "Settings", field("improved_ai", &S::improved_ai), field("max_ai", &S::max_ai),
        field("max_guard", &S::max_guard), field("keep_xp_on_promotion", &S::keep_xp_on_promotion),
        field("keep_formation", &S::keep_formation), field("allow_unit_benching", &S::allow_unit_benching),
        field("pursue", &S::pursue), field("walk_pace", &S::walk_pace));
    return d;
}

// The hero's move of the current step, for drawing.
struct Glide {
    std::array<float, 2> from{};
    std::array<float, 2> to{};
    bool operator==(const Glide&) const = default;
};

// Answers whether world work may go on in this frame.
using Budget = std::function<bool()>;

using Stamped = std::pair<uint64_t, Event>;

class Game {
public:
    // Copies, moves and the destructor are out of line: the members make
    // them large, and every file that holds a Game would compile its own.
    // The default constructor stays here, so Game{} still zero-fills.
    Game() = default;
    ~Game();
    Game(const Game&);
    Game(Game&&);
    Game& operator=(const Game&);
    Game& operator=(Game&&) noexcept;

    // Saved, in the order the save body writes them.
    content::ExperimentalRules experimental;
    std::vector<units::Unit> squad;  // index 0 is the hero
    int32_t gold = 0;
    int32_t mana = 0;
    clock::Clock clock;
    std::array<float, 2> pos{};  // map units
    std::vector<CellPair> path;
    world::World world;
    std::optional<uint64_t> location;         // the location the hero is at
    std::optional<uint64_t> bridge_stood_on;  // the bridge location he stands on
    std::optional<Foe> foe;
    std::optional<CellPair> back_to;  // where a retreat puts him
    items::Inventory pack;
    std::optional<uint32_t> held_item;
    std::vector<uint8_t> spells;
    fog::Fog fog;
    std::optional<CellPair> goal;
    uint64_t start_day = 0;
    uint64_t battles = 0;
    std::optional<events::EventEngine> script;  // the map events, when the map has any
    std::vector<Event> pending;
    std::vector<Event> effect_events;
    std::vector<std::array<int32_t, 3>> pending_reveals;  // column, row, radius
    std::set<uint8_t> met_armies;
    std::optional<uint32_t> talk_to;  // army uid
    bool point_zeroed = false;
    std::set<uint8_t> beaten_armies;
    std::set<uint8_t> ai_beaten;
    ai::AiStats ai_stats;
    std::vector<ai::AiNews> ai_log;
    std::vector<ai::AiBattleNotice> ai_notices;  // never saved
    uint8_t archetype = 1;                       // 3 the ranger, who walks at pace 4
    std::vector<magic::ActiveSpell> effects;     // read from older saves only
    std::optional<uint64_t> map_start;
    std::optional<save::ScenarioRef> origin;
    std::optional<std::string> campaign;
    std::optional<script::NextMap> carried;
    bool wide_row = true;
    std::optional<ships::Ship> ship;
    bool ship_bought = false;           // rented, not yet boarded: until the next step
    std::optional<uint64_t> ship_yard;  // the shipyard where the hero last came ashore
    std::optional<uint64_t> noon_due;
    std::optional<uint32_t> speed_set;  // a pace set by a map event, in place of the class's
    std::optional<uint8_t> hero_figure;
    bool step_flag = false;
    int32_t hero_strength_bd = 0;
    std::optional<CellPair> facing;
    std::optional<uint64_t> noon_from;
    bool scan_on_close = false;
    std::optional<std::string> hero_name_set;  // key "hero_name"
    journal::History journal;
    chronicle::Chronicle chronicle;
    std::optional<std::pair<uint64_t, economy::VillageOffer>> offer;
    int32_t offer_roll = 0;
    int32_t offer_mana_due = 0;
    std::optional<uint64_t> offered_at;
    std::optional<economy::VillageOffer> last_offer;
    int32_t stored_income = 0;
    bool mana_short = false;
    cheats::CheatState cheats;
    std::optional<marks::RunMark> mark;  // key "run_mark"
    triggers::TriggerState triggers;

    // Never saved.
    std::shared_ptr<const content::Content> content = content::Content::blank();
    std::optional<std::shared_ptr<const std::vector<uint8_t>>> map_bytes;
    rng::Rng rng;
    uint32_t event_rng = 0;
    std::optional<uint32_t> music_wait;
    uint32_t music_start = 0;  // set by a load: the map music starts again
    bool improved_ai = false;
    bool max_ai = false;
    bool max_guard = false;
    bool keep_formation = false;
    bool allow_unit_benching = true;
    bool pursue = true;
    float walk_pace = 1.0f;
    bool keep_xp_unstated = false;
    bool battle_marks = true;
    bool army_list = false;
    bool leader_caption = true;
    // The cost of the step just begun, in place of the terrain part of the
    // step's time; and the cost of the first step of a fresh start.
    std::optional<uint32_t> step_base;
    std::optional<uint32_t> next_step_cost;
    // Time slices.
    uint64_t stretches = 0;
    uint32_t asks = 0;
    float since_step = 0.0f;
    std::optional<Glide> hero_glide;
    std::vector<Event> ai_events;
    std::vector<Stamped> finished_events;
    std::vector<Stamped> held;
    std::vector<std::pair<uint64_t, uint64_t>> stamp_marks;  // stamp, result length
    std::vector<Shown> revealed;
    std::vector<std::pair<uint64_t, Shown>> held_revealed;
    // World-map AI working state (never saved): plans waiting to be applied,
    // and the flag raised when the world comes to rest.
    ai::PendingPlans pending_plans;
    bool snap_due = false;
    // The simulated AI battles the scores judge by; only time depends on
    // what it holds.
    mutable ai::SimCache sim_cache;
    // The routes the AI planned on a small map, when on (off in play, where
    // plans rarely repeat); only time depends on what it holds.
    ai::PlanMemo plan_memo;
    // The full squad's member values that events adding units rank by;
    // only time depends on what it holds.
    MemberValues member_values;

    // Starting a game.
    static Game with_world(std::shared_ptr<const content::Content> content, world::World world,
                           std::vector<units::Unit> squad, int32_t column, int32_t row);
    // A game on the built-in demo world.
    static Game create(std::shared_ptr<const content::Content> content, uint8_t hero_class);
    static Game from_scenario(std::shared_ptr<const content::Content> content, const qm::qmm::Scenario& s,
                              uint8_t hero_class);
    // A game made from a map and not yet started: its scripts have not run.
    static Game unstarted(std::shared_ptr<const content::Content> content, const qm::qmm::Scenario& s,
                          uint8_t hero_class);
    // Starts an unstarted game: the map's first scripts run and the squad
    // takes its promotions, as from_scenario does.
    void start_map();

    void set_map(save::ScenarioRef ref, std::optional<std::shared_ptr<const std::vector<uint8_t>>> bytes);
    void set_hero_name(std::string_view text);
    void set_rule_settings(const RuleSettings& s);
    RuleSettings rule_settings() const;
    void adopt_keep_xp(bool value);
    void take_old_keep_xp(bool value);

    // The run mark.
    void note_settings(std::span<const marks::SettingPair> pairs);
    void keep_run_mark(const std::optional<marks::RunMark>& other);
    void note_cheat(std::string_view command);
    marks::RunMark run_mark() const;

    const units::Unit& hero() const;
    std::string hero_name() const;
    map::Cell tile() const;
    bool won() const;
    uint64_t now() const { return clock::whole_minutes(clock.minutes); }

    // Chronicle and journal.
    // Records a Fell for every member alive before and dead now.
    void chronicle_fallen(std::span<const bool> alive_before);
    std::vector<journal::Row> journal_rows(uint8_t tab) const;
    std::string fill_text(std::string_view text) const;
    // What the chronicle's texts read of this game: its events and hero, and
    // the stored names of units, spells, items, places and armies. Valid
    // while the game lives.
    chronicle::GameView chronicle_view() const;

    // The events of a time slice.
    std::vector<Stamped> stamp_last(std::vector<Event> events);
    std::vector<Event> tick_within(const Budget& budget, float seconds);
    std::vector<Event> tick_shown_within(const Budget& budget, float seconds);
    bool step_playing() const;
    // The pending events, for the interface; the list empties.
    std::vector<Event> drain_events();

    // Services of the economy, the AI and the map events used at the start.
    void restock_market(size_t location);
    void ai_init(uint8_t kind);
    std::vector<Event> run_script();
    // Whether the fog opened any cell.
    bool look_around();
    void auto_promote_unit(size_t member);

    // Item actions; each is recorded once as a player action.
    items::PackPress press_pack(size_t index);
    items::WornPress press_worn(size_t member, size_t cell);
    bool drop_held();
    items::GiveOutcome give_held(size_t member);
    // What give_held would refuse with; records nothing.
    std::optional<items::EquipError> held_refusal(size_t member) const;

    // Ships.
    // The rental price: the content's ship cost, never below 0.
    int32_t ship_price() const;
    // The ship's cell while it lies parked (the hero not aboard).
    std::optional<map::Cell> parked_ship() const;
    bool aboard() const { return ship && ship->aboard; }
    // The hero's travel mode: sailing while aboard, else on land, unless a
    // map event made him leave the ship since his last step.
    ships::TravelMode travel_mode() const;
    // Never saved: set by a map event, cleared by the next step.
    bool left_ship = false;
    // The ship landing of a step from that cell onto land (tick.cpp calls
    // it before the step itself): the ship stays behind there, or is given
    // up when the cell lies in a shipyard.
    void land_ship(int32_t from_column, int32_t from_row);
    // The shipyard service, recorded as a player action.
    ships::Rent rent_ship();
    // The step rule, run as the hero begins a step from one cell to the
    // next (or onto the cell he stands on): location, bridge, ship state,
    // the step's cost and the story flags of sailing.
    void move_to_cell(int32_t from_column, int32_t from_row, int32_t to_column, int32_t to_row);
    // Economy: wages, prices, the noon pay, markets and villages
    // (implemented in game/rules/economy).
    std::pair<int32_t, bool> unit_wage(const units::Unit& u) const;  // amount, in mana
    int32_t wage(size_t index) const;
    int32_t daily_wages() const;
    int32_t daily_mana_wages() const;
    int32_t daily_income() const;
    bool squad_has_any(const qm::data::Bonus& ability) const;
    bool buyer_is_merchant() const;
    int32_t buy_price(uint32_t item) const;
    uint32_t sell_price(uint32_t item) const;
    bool can_sell(uint32_t item) const;
    std::optional<std::pair<int32_t, bool>> heal_price(size_t index) const;       // price, in mana
    std::optional<std::pair<int32_t, bool>> resurrect_price(size_t index) const;  // price, in mana
    void ranger_heal(int32_t percent);
    economy::NoonPay pay_noon();
    std::pair<bool, size_t> village_ready() const;
    std::optional<economy::VillageOffer> village_offer() const;
    economy::TributeOutcome collect_tribute();
    economy::OfferOutcome accept_offer();
    economy::TributeOutcome decline_offer();
    void finish_offer();
    // The defence bonus of the player's building the hero is in or stands on.
    void refresh_hero_strength();

    // Map magic (implemented in game/rules/magic). Never saved: the reading
    // under way, its steps of 30 minutes left, and the spells scripted
    // events cast meanwhile.
    std::optional<magic::Reading> reading;
    uint32_t reading_steps = 0;
    std::vector<uint32_t> queued_casts;
    magic::CastOutcome spell_on_player(uint32_t spell, bool lasting);
    bool army_fallen() const;
    std::vector<const qm::data::SpellDef*> book() const;
    const qm::data::SpellDef* spell(uint32_t id) const;
    bool in_cast_reach(uint32_t id) const;
    bool caster_in_army() const;
    int32_t card_cast_hours(const qm::data::SpellDef& spell) const;
    std::pair<int64_t, int32_t> cast_cost(const qm::data::SpellDef& spell) const;  // minutes, mana
    std::vector<size_t> spell_targets() const;
    bool can_curse(size_t army) const;
    magic::CurseAim curse_aim(int32_t column, int32_t row) const;
    std::optional<magic::CastError> check_cast(uint32_t spell, const magic::CastTarget& target) const;
    base::Result<magic::Cast, magic::CastError> begin_cast(uint32_t spell, const magic::CastTarget& target);
    base::Result<std::pair<std::vector<Event>, magic::CastOutcome>, magic::CastError> cast(
        uint32_t spell, const magic::CastTarget& target);
    // Broken off, the reading's spell is lost as when a foe engages the hero.
    void end_reading(std::vector<Event>& events, bool broken_off = false);
    // A stop or a new cast ends the reading under way; its events go to pending.
    void break_reading();
    magic::CastOutcome curse_army(size_t army, const qm::data::SpellDef& spell);
    // Day-cycle, world-AI and item services the economy and magic call.
    bool can_target(int32_t column, int32_t row) const;
    std::optional<uint32_t> roll_item(content::Source source);


    // Recording and replay: run-time state a snapshot carries beside the save
    // body, and the steps a recording scope and the session ask of the game.
    uint32_t wait_ticks = 0;
    std::optional<uint32_t> endless_wait;
    // (the reading under way and the queued casts are the magic block's)
    std::optional<CellPair> step_from;
    std::vector<uint64_t> battle_troops;
    std::array<std::optional<uint64_t>, 2> click_buildings{};
    std::optional<uint64_t> waiting_entry;
    std::optional<std::vector<formation::Slot>> formation_before_battle;
    std::array<bool, 2> walk_flags{};
    float step_elapsed = 0.0f;
    float stretch_minutes = 0.0f;
    bool snapped = false;                                     // (snap_due is the world-map AI block's)
    bool pause_pending() const { return pause.has_value(); }  // a slice stopped part-way, its AI moves unfinished
    // Runs a pending paused slice to its end (tick.cpp).
    void finish_pause();
    // Applies a pending idle re-roll of the armies.
    void armies_snap();

    // Map events and campaigns (game/rules/script, game/rules/playthrough/event_world.cpp).
    // The game operations shared by scripts; none is recorded.
    std::pair<bool, uint64_t> activate(uint8_t army);
    void unit_gains(size_t member, int64_t xp);
    // holder: kind in the low byte (0 the squad, 2 a building's garrison,
    // else an army), army id in the second byte, building id in the high half.
    void retype_unit(uint32_t holder, uint8_t index, uint32_t unit);
    int64_t strength_of(const units::Unit& member) const;
    // strength_of of every squad member with hit points left, squad order.
    std::vector<int64_t> squad_strengths() const;
    void reveal_area(int32_t x, int32_t y, int32_t radius);
    std::vector<Event> pass_time(uint64_t minutes);
    // The player's commands to the map events; each returns the game events
    // of its outcomes.
    std::vector<Event> force_event(uint16_t event);
    // Whether a map event waits to meet the army (by its id).
    bool meeting_waiting(uint8_t army) const;
    // Campaigns.
    std::optional<script::NextMap> next_map() const;
    static Game from_campaign(std::shared_ptr<const content::Content> content, const qm::qmm::Scenario& s,
                              const script::NextMap& record);
    // The map title names the new journal and chronicle chapter.
    void apply_carry_over(const script::NextMap& record, std::string_view map_title);
    Game restart(std::shared_ptr<const content::Content> content, const qm::qmm::Scenario& s) const;

    // Saved games: what a load sets besides the save body.
    // The place in the replay file a loaded game resumes recording from.
    std::optional<recording::file::ReplayRef> replay;
    // Every unit of the squad, the locations and the armies re-seated into
    // the content's formation.
    void reseat_all();
    // The k-th offset to each army whose scenario number k is in range.
    void set_idle_offsets(const std::vector<int32_t>& offsets);
    void attach_story(const triggers::Story& story);
    // ---- The day cycle: slices, waits, days, routes, contacts, battles and
    // the squad and market actions (cycle_*.cpp). Never saved.
    using Path = std::vector<CellPair>;
    std::optional<Pause> pause;
    bool met_this_tick = false;
    std::optional<uint64_t> zero_step;
    std::optional<uint32_t> stop_ask;
    double plan_average = 0.0;
    uint32_t plans_made = 0;
    uint32_t planner_threads = 0;  // the pool's active size the last slice asked for
    // The location at the route's target and at its start.
    std::optional<std::string> noon_label;
    std::vector<Arrival> arrivals;
    // The clock at the arrival's minute; the story trace, when kept, notes it.
    void at_arrival(const Arrival& a);
    std::vector<uint16_t> lost_buildings;  // story numbers queued for "building_lost"
    std::optional<BattleUndo> battle_undo;
    std::optional<std::vector<uint8_t>> meeting_marks;

    // Time slices.
    void begin_slice(uint8_t kind, std::vector<Event>& events, double minutes);
    // None while the budget stopped the world's work.
    std::optional<SliceEnd> run_pause(const Budget& budget, std::vector<Event>& out);
    void slice_tail(const Pause& p, std::vector<Event>& events, bool contacts);
    void start_stretch(double minutes);
    void pass_time(std::vector<Event>& events, double minutes);
    std::vector<Event> wait(uint32_t hours);
    void begin_wait(uint32_t hours);
    void begin_endless_wait();
    void end_endless_wait();
    void cut_wait();
    // The walk ends on the next cell.
    void stop_walk();
    bool zero_time_next();
    double step_minutes(CellPair from, CellPair to, bool noclip) const;
    uint64_t minutes_left() const;
    std::pair<uint8_t, uint32_t> music_rotate(uint32_t current);
    int32_t event_chord();

    // Days.
    void midnight();
    void pay_noon_report(uint64_t day, std::vector<Event>& events);
    std::optional<DayReport> new_day(uint64_t day);

    // Routes.
    bool set_destination(int32_t column, int32_t row);
    Path plan(int32_t column, int32_t row) const;
    Path route_to(int32_t column, int32_t row) const { return plan(column, row); }
    Path plan_from(CellPair from, CellPair to, std::array<std::optional<uint64_t>, 2> skip, bool army_on_target,
                   std::optional<uint32_t> target_uid, bool force) const;
    Chase chase() const;
    uint64_t travel_minutes(const Path& route) const;
    std::optional<std::array<float, 2>> display_heading() const;
    std::optional<std::array<float, 2>> standing_heading() const;
    bool hero_hidden() const;
    bool army_hidden(const world::Army& a) const;
    std::array<float, 2> army_display_pos(const world::Army& a) const;
    std::optional<uint8_t> army_walk_frame(const world::Army& a) const;
    bool step_under_way() const;

    // Contacts and building entry.
    StepContact step_contact(int32_t column, int32_t row) const;
    std::optional<Event> contact_army() const;
    void enter_building(uint64_t location, bool scripts_first, std::vector<Event>& events);
    std::vector<Event> reenter_building();
    std::vector<Event> enter_waiting_building();
    void army_window_opened();
    int32_t own_building_defence() const;
    // The hero's location, else the location covering his cell.
    std::optional<uint64_t> hero_building() const;
    bool spell_can_reach(int32_t column, int32_t row) const;
    std::vector<uint64_t> visible_armies() const;
    std::vector<bool> occupied_locations() const;
    std::vector<CellPair> unshown_cells() const;
    std::optional<std::vector<uint32_t>> market_here() const;
    bool meeting_marked(uint8_t army) const;
    void refresh_meeting_marks();
    // The player takes the location; a battle writes its chronicle entry itself.
    void capture(uint64_t location, bool chronicled = true);

    // The battle hand-off.
    battle::Battle start_battle();
    void battle_write_back(const battle::Battle& b);
    BattleResult resolve_battle(const battle::Battle& b);
    bool can_retreat() const;
    bool retreat_battle();
    int32_t hero_building_defence() const;

    // Squad, trade and items.
    std::optional<HireError> hire(uint32_t unit);
    std::pair<int32_t, bool> hire_price(uint32_t unit) const;
    size_t max_squad() const;
    base::Result<uint32_t, TradeError> buy(size_t good);
    base::Result<int32_t, TradeError> sell(size_t pack_cell);
    std::optional<items::EquipError> equip(size_t member, size_t pack_cell);
    std::optional<items::EquipError> unequip(size_t member, size_t worn_cell);
    std::optional<items::EquipError> drink(size_t member, size_t pack_cell);
    bool promote(size_t member, uint32_t type);
    bool move_unit(size_t member, formation::Slot cell);
    bool set_unit_battle_disabled(size_t member, bool flag);
    void set_formation(bool reserve, uint8_t columns);
    std::vector<uint32_t> take_items(const std::vector<uint32_t>& items);

    // What the day cycle asks of the AI and the story.
    // The AI's share of a slice; false while the budget stopped it.
    bool ai_move_run(Pause& p, const Budget& budget);
    void apply_plans();
    void army_beaten(size_t army, bool by_ai);
    void rescore_buildings(size_t army);
    enum class AiContact : uint8_t { None, Meet, Attack };
    AiContact ai_contact(const world::Army& a) const;
    bool has_story() const;
    std::vector<Event> story_events(std::string_view moment, int64_t value);
    bool meet_as(const Event& contact, std::vector<Event>& events, bool standing);
    std::string squad_label(size_t member) const;
    std::string unit_label(const units::Unit& u) const;

    // ---- Package stories (game/rules/triggers) and the game side of scripting
    // (game/rules/script). The attached story is never saved: a load attaches it
    // again.
    std::shared_ptr<const triggers::Story> story;
    // The package's map the game was made from, kept so its replay's
    // keyframes can be rebuilt around it; like the story, never saved.
    std::shared_ptr<const qm::qmm::Scenario> package_map;
    void start_story();
    std::vector<Event> story_events(const triggers::When& moment);
    // The events of the dialogs the actions opened, and whether a trigger fired.
    std::pair<std::vector<Event>, bool> run_queue_counted(const triggers::Story& story, triggers::Moments queue);
    bool holds(const triggers::Cond& condition);
    void set_var(const std::string& name, const pack::triggers::VarValue& value, triggers::Moments& queue);
    void note(triggers::Trace entry);
    std::vector<units::SpellSlots*> slots_mut(const triggers::Who& holder);
    void recount_if_hero(const triggers::Who& holder);
    std::string story_text(std::string_view key) const;
    void act(const triggers::Act& action, const triggers::Story& story, triggers::Moments& queue);
    // The AI armies forget their cached view of the hero and the hero's
    // building defence is taken afresh.
    void recount_hero();
    // The recorded scripting commands and the hall offers.
    std::vector<Event> answer_question(bool yes);
    std::vector<Event> event_window_closed();
    std::vector<Event> release_unshown_window(bool shown);
    std::vector<Event> window_closed();
    base::Result<std::vector<Event>, town::ServiceError> take_hall_entry(uint16_t event);
    std::vector<script::HallEntry> hall_entries();
    std::vector<uint16_t> hall_here();
    std::optional<uint32_t> last_met_leader() const;
    // The game events of engine outcomes: chronicle and journal entries, the
    // hero recounted, the effects of the step appended, an encounter last.
    std::vector<Event> outcome_step(std::vector<events::EventOutcome> outcomes);
    // ---- Town and building services (game/rules/town). Queries record nothing;
    // each action is recorded once and a refusal changes nothing. A squad
    // index counts in `squad`, a garrison index in the current location's
    // `stationed`, a store index in its `treasure`.
    // The location the hero's services are offered at: none aboard a ship
    // at a shipyard.
    const world::Location* service_location() const;
    std::vector<town::Tab> tabs_here() const;
    std::optional<town::Tab> window_at(uint64_t location) const;
    bool heals_here() const;
    bool resurrects_here() const;
    std::vector<uint32_t> store_here() const;
    bool knows_spell(uint32_t spell) const;
    std::vector<const qm::data::SpellDef*> spells_here() const;
    std::span<const world::Stationed> garrison_here() const;
    int32_t garrison_defence_here() const;
    std::optional<town::ServiceError> learn_spell(uint32_t spell);
    base::Result<uint32_t, town::ServiceError> take_from_store(size_t index);
    void open_garrison();
    bool move_guard(size_t index, formation::Slot to);
    std::optional<town::ServiceError> leave_in_garrison(size_t member, std::optional<formation::Slot> to);
    std::optional<town::ServiceError> swap_with_garrison(size_t member, size_t index, bool renew_pay);
    std::optional<town::ServiceError> take_from_garrison(size_t index, std::optional<formation::Slot> to, bool pay);
    base::Result<std::vector<Event>, town::ServiceError> heal(size_t member);
    base::Result<std::vector<Event>, town::ServiceError> resurrect(size_t member);
    std::optional<town::ServiceError> dismiss(size_t member);
};

// The automatic seating of squad members (index, member) in the content's
// formation; (index, cell) pairs.
std::vector<std::pair<size_t, formation::Slot>> arranged(const content::Content& c,
                                                         const std::vector<std::pair<size_t, units::Unit>>& members,
                                                         int32_t building_defence);
void arrange_troops(const content::Content& c, std::vector<world::Troop>& troops, int32_t building_defence);

// Gives the player the start's locations, with the world's relations;
// indices beyond the list (from the map file) are logged and skipped.
void take_start_locations(world::World& w, const std::vector<uint32_t>& owned);

// The summed gold income of the player's castles and forts, saturated.
int32_t castle_income(const world::World& w);

// The squad member an army troop stands for.
units::Unit troop_unit_stats(const content::Content& c, const world::Troop& t);
std::vector<units::Unit> start_troops_to_members(const content::Content& c, const std::vector<world::Troop>& troops);
std::vector<units::Unit> troops_to_members(const content::Content& c, const std::vector<world::Troop>& troops);
std::vector<int32_t> troops_to_hp(const content::Content& c, const std::vector<world::Troop>& troops);

}  // namespace rules::playthrough

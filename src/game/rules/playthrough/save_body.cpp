#include "game/rules/playthrough/save_body.hpp"

#include "core/record/record.hpp"
#include "game/rules/chronicle/chronicle.hpp"
#include "game/rules/clock/clock_json.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "game/rules/events/engine_json.hpp"
#include "game/rules/fog/fog_json.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/inventory_json.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/ships/ships_json.hpp"
#include "game/rules/units/unit_json.hpp"
#include "game/rules/world/world_json.hpp"

namespace rules::playthrough {

namespace {

using recording::snapshot::AT_REST;
using recording::snapshot::hashing;

// Only a save file and a full snapshot keep where a retreat leads.
constexpr auto BACK_TO_SKIP = [](const std::optional<CellPair>& v) { return !v || hashing() != AT_REST; };
constexpr auto RUN_MARK_SKIP = [](const std::optional<marks::RunMark>&) { return hashing() == 1; };
// A body without the rules gets what a wire record without keys gives.
content::ExperimentalRules wire_defaults() { return content::RulesWire{}.rules(); }

constexpr auto TRIGGERS_SKIP = [](const triggers::TriggerState& t) { return t.empty(); };

}  // namespace

inline const auto& describe(record::Of<Game>) {
    using record::field;
    using G = Game;
    static const auto d = record::fields<G>(
        "Game", field("experimental", &G::experimental).or_value(wire_defaults()), field("squad", &G::squad),
        field("gold", &G::gold), field("mana", &G::mana), field("clock", &G::clock), field("pos", &G::pos),
        field("path", &G::path), field("world", &G::world), field("location", &G::location),
        field("bridge_stood_on", &G::bridge_stood_on), field("foe", &G::foe),
        field("back_to", &G::back_to).skip_if(BACK_TO_SKIP), field("pack", &G::pack), field("held_item", &G::held_item),
        field("spells", &G::spells), field("fog", &G::fog), field("goal", &G::goal), field("start_day", &G::start_day),
        field("battles", &G::battles), field("script", &G::script), field("pending", &G::pending),
        field("effect_events", &G::effect_events), field("pending_reveals", &G::pending_reveals),
        field("met_armies", &G::met_armies), field("talk_to", &G::talk_to),
        field("point_zeroed", &G::point_zeroed).or_default(), field("beaten_armies", &G::beaten_armies),
        field("ai_beaten", &G::ai_beaten).or_default(), field("ai_stats", &G::ai_stats).or_default(),
        field("ai_log", &G::ai_log).or_default(), field("archetype", &G::archetype),
        field("effects", &G::effects).read_only(), field("map_start", &G::map_start), field("origin", &G::origin),
        field("campaign", &G::campaign), field("carried", &G::carried), field("wide_row", &G::wide_row).or_value(true),
        field("ship", &G::ship), field("ship_bought", &G::ship_bought).or_default(), field("ship_yard", &G::ship_yard),
        field("noon_due", &G::noon_due), field("speed_set", &G::speed_set), field("hero_figure", &G::hero_figure),
        field("step_flag", &G::step_flag).or_default(), field("hero_strength_bd", &G::hero_strength_bd).or_default(),
        field("facing", &G::facing), field("noon_from", &G::noon_from),
        field("scan_on_close", &G::scan_on_close).or_default(), field("hero_name", &G::hero_name_set),
        field("journal", &G::journal).or_default(), field("chronicle", &G::chronicle).or_default(),
        field("offer", &G::offer), field("offer_roll", &G::offer_roll).or_default(),
        field("offer_mana_due", &G::offer_mana_due).or_default(), field("offered_at", &G::offered_at),
        field("last_offer", &G::last_offer), field("stored_income", &G::stored_income).or_default(),
        field("mana_short", &G::mana_short).or_default(), field("cheats", &G::cheats).or_default(),
        field("run_mark", &G::mark).skip_if(RUN_MARK_SKIP),
        field("triggers", &G::triggers).or_default().skip_if(TRIGGERS_SKIP),
        // Kept until the hero's first step, so a game saved before it costs
        // that step alike once loaded.
        field("next_step_cost", &G::next_step_cost).or_default().skip_if(record::when_none));
    return d;
}

void append_body_text(std::string& out, const Game& g) { record::append_text(out, g); }

record::Value body_value(const Game& g) { return record::to_value(g); }

base::Result<Game, record::Error> read_body(std::string_view text) { return record::read<Game>(text); }

base::Result<Game, record::Error> read_body_value(const record::Value& v) { return record::from_value<Game>(v); }

bool read_body_from(record::Reader& r, Game& out) { return record::Codec<Game>::read(r, out); }

}  // namespace rules::playthrough

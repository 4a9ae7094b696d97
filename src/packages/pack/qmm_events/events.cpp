#include "packages/pack/qmm_events/events.hpp"

namespace pack::qmm_events {

namespace {

std::uint16_t le16(const std::array<std::uint8_t, 2>& b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }

// Two's complement as the record stores it.
std::uint16_t bits(std::int16_t v) { return static_cast<std::uint16_t>(v); }

}  // namespace

qm::qmm::Event EventSpec::to_event(std::string title, std::string question, std::string message) const {
    qm::qmm::Event e;
    e.title = std::move(title);
    e.question = std::move(question);
    e.message = std::move(message);
    e.group_colour = group_colour;
    e.kind = kind;
    e.start_time = start_time;
    e.repeat = repeat;
    e.duration = duration;
    e.archetype = archetype;
    e.subordinate = subordinate;
    e.once = once;
    e.generate_battle_army = generate_battle_army;
    e.unknown_23 = le16(unknown_23);
    e.unknown_27 = le16(unknown_27);
    e.unknown_87 = le16(unknown_87);
    e.unknown_91 = le16(unknown_91);
    e.unknown_151 = unknown_151;
    e.unknown_165 = unknown_165;

    const ConditionsSpec& c = conditions;
    auto& ec = e.conditions;
    ec.squad_count = bits(c.squad_count);
    ec.army_strength = bits(c.army_strength);
    ec.army_inactive = c.army_inactive;
    ec.stats_check = c.stats_check;
    ec.level = bits(c.level);
    ec.gold = bits(c.gold);
    ec.holiness_mana = bits(c.holiness_mana);
    ec.buildings_check = c.buildings_check;
    ec.buildings = c.buildings;
    ec.buildings_owner = c.buildings_owner;
    ec.units_check = c.units_check;
    ec.units = c.units;
    ec.units_named = c.units_named;
    ec.units_owner = c.units_owner;
    ec.artifacts_check = c.artifacts_check;
    ec.artifacts = c.artifacts;
    ec.artifacts_owner = c.artifacts_owner;
    ec.defeated_check = c.defeated_check;
    ec.defeated_armies = c.defeated_armies;
    ec.happened_yes_check = c.happened_yes_check;
    ec.happened_yes = c.happened_yes;
    ec.not_happened_check = c.not_happened_check;
    ec.not_happened = c.not_happened;
    ec.beaten_check = c.beaten_check;
    ec.beaten_armies = c.beaten_armies;
    ec.happened_no_check = c.happened_no_check;
    ec.happened_no = c.happened_no;
    ec.meet_army = c.meet_army;
    ec.army_active = c.army_active;
    ec.confirm_question = c.confirm_question;
    ec.army_at_home = c.army_at_home;

    const ResultsSpec& r = results;
    auto& er = e.results;
    er.patrol_army = r.patrol_army;
    er.patrol_delta = static_cast<std::uint8_t>(r.patrol_delta);
    er.relative_event = r.relative_event;
    er.relative_delay_hours = r.relative_delay_hours;
    er.cast_spell = r.cast_spell;
    er.picture = r.picture;
    er.experience = bits(r.experience);
    er.gold = bits(r.gold);
    er.mana = bits(r.mana);
    er.spells_learned = r.spells_learned;
    er.units_add = r.units_add;
    er.units_add_named = r.units_add_named;
    er.units_remove = r.units_remove;
    er.units_remove_named = r.units_remove_named;
    er.artifacts_add = r.artifacts_add;
    er.artifacts_remove = r.artifacts_remove;
    er.activate_armies = r.activate_armies;
    er.deactivate_army = r.deactivate_army;
    er.completes_quest = r.completes_quest;
    er.delay_hours = r.delay_hours;
    er.light_lanterns = r.light_lanterns;
    er.removed_units_to_army = r.removed_units_to_army;
    er.new_hero_class = r.new_hero_class;
    er.chained_event = r.chained_event;
    er.units_from_army = r.units_from_army;
    er.move_to_hero = r.move_to_hero;
    er.show_army = r.show_army;
    er.hero_one_hp = r.hero_one_hp;
    er.start_battle_with = r.start_battle_with;
    er.no_meeting = r.no_meeting;
    er.repeat_after_yes = r.repeat_after_yes;

    if (flags) e.flags = qm::qmm::FlagScript::parse(flags->raw);
    return e;
}

read::Read<EventFile> read_events(std::string_view text) { return read::read_file<EventFile>(text); }

}  // namespace pack::qmm_events

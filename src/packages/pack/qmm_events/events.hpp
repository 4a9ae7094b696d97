// A map's `events.qmm.toml`: the source game's event records carried over
// from an imported map, one table per record and one key per field, so the
// events survive byte for byte. Every key is optional.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/pack/read/read.hpp"
#include "formats/qm/qmm/event.hpp"

namespace pack::qmm_events {

struct ConditionsSpec {
    std::int16_t squad_count = 0;
    std::int16_t army_strength = 0;
    std::uint8_t army_inactive = 0;
    std::uint8_t stats_check = 0;
    std::int16_t level = 0;
    std::int16_t gold = 0;
    std::int16_t holiness_mana = 0;
    std::uint8_t buildings_check = 0;
    std::array<std::uint8_t, 3> buildings{};
    std::array<std::uint8_t, 3> buildings_owner{};
    std::uint8_t units_check = 0;
    std::array<std::uint8_t, 3> units{};
    std::array<std::uint8_t, 3> units_named{};
    std::array<std::uint8_t, 3> units_owner{};
    std::uint8_t artifacts_check = 0;
    std::array<std::uint8_t, 3> artifacts{};
    std::array<std::uint8_t, 3> artifacts_owner{};
    std::uint8_t defeated_check = 0;
    std::array<std::uint8_t, 2> defeated_armies{};
    std::uint8_t happened_yes_check = 0;
    std::array<std::uint16_t, 2> happened_yes{};
    std::uint8_t not_happened_check = 0;
    std::array<std::uint16_t, 2> not_happened{};
    std::uint8_t beaten_check = 0;
    std::array<std::uint8_t, 2> beaten_armies{};
    std::uint8_t happened_no_check = 0;
    std::array<std::uint16_t, 2> happened_no{};
    std::uint8_t meet_army = 0;
    std::uint8_t army_active = 0;
    std::uint8_t confirm_question = 0;
    std::uint8_t army_at_home = 0;
    bool operator==(const ConditionsSpec&) const = default;
};

struct ResultsSpec {
    std::uint8_t patrol_army = 0;
    std::int8_t patrol_delta = 0;
    std::uint16_t relative_event = 0;
    std::uint16_t relative_delay_hours = 0;
    std::uint8_t cast_spell = 0;
    std::uint8_t picture = 0;
    std::int16_t experience = 0;
    std::int16_t gold = 0;
    std::int16_t mana = 0;
    std::array<std::uint8_t, 4> spells_learned{};
    std::array<std::uint8_t, 4> units_add{};
    std::array<std::uint8_t, 4> units_add_named{};
    std::array<std::uint8_t, 4> units_remove{};
    std::array<std::uint8_t, 4> units_remove_named{};
    std::array<std::uint8_t, 4> artifacts_add{};
    std::array<std::uint8_t, 4> artifacts_remove{};
    std::array<std::uint8_t, 2> activate_armies{};
    std::uint8_t deactivate_army = 0;
    std::uint16_t completes_quest = 0;
    std::uint16_t delay_hours = 0;
    std::array<std::uint16_t, 4> light_lanterns{};
    std::uint8_t removed_units_to_army = 0;
    std::uint8_t new_hero_class = 0;
    std::uint16_t chained_event = 0;
    std::uint8_t units_from_army = 0;
    std::uint8_t move_to_hero = 0;
    std::uint8_t show_army = 0;
    std::uint8_t hero_one_hp = 0;
    std::uint8_t start_battle_with = 0;
    std::uint8_t no_meeting = 0;
    std::uint8_t repeat_after_yes = 0;
    bool operator==(const ResultsSpec&) const = default;
};

struct FlagsSpec {
    std::string raw;  // the text after the "%" of a source-game title
    bool operator==(const FlagsSpec&) const = default;
};

struct EventSpec {
    std::uint8_t group_colour = 0;
    std::uint8_t kind = 0;
    std::uint32_t start_time = 0;
    std::uint16_t repeat = 0;
    std::uint16_t duration = 0;
    std::uint8_t archetype = 0;
    ConditionsSpec conditions;
    ResultsSpec results;
    std::uint8_t subordinate = 0;
    std::uint8_t once = 0;
    std::array<std::uint8_t, 2> unknown_23{};
    std::array<std::uint8_t, 2> unknown_27{};
    std::array<std::uint8_t, 2> unknown_87{};
    std::array<std::uint8_t, 2> unknown_91{};
    std::uint8_t generate_battle_army = 0;
    std::array<std::uint8_t, 12> unknown_151{};
    std::array<std::uint8_t, 6> unknown_165{};
    std::optional<FlagsSpec> flags;  // none: no flag script

    // The source game's record of this entry, with the texts given; no picture.
    qm::qmm::Event to_event(std::string title, std::string question, std::string message) const;

    bool operator==(const EventSpec&) const = default;
};

struct EventFile {
    std::vector<EventSpec> event;
    bool operator==(const EventFile&) const = default;
};

read::Read<EventFile> read_events(std::string_view text);

inline const auto& keys(read::Of<ConditionsSpec>) {
    using namespace read;
    using T = ConditionsSpec;
    static const auto k = record<T>(
        "ConditionsSpec", defaulted("squad_count", &T::squad_count), defaulted("army_strength", &T::army_strength),
        defaulted("army_inactive", &T::army_inactive), defaulted("stats_check", &T::stats_check),
        defaulted("level", &T::level), defaulted("gold", &T::gold), defaulted("holiness_mana", &T::holiness_mana),
        defaulted("buildings_check", &T::buildings_check), defaulted("buildings", &T::buildings),
        defaulted("buildings_owner", &T::buildings_owner), defaulted("units_check", &T::units_check),
        defaulted("units", &T::units), defaulted("units_named", &T::units_named),
        defaulted("units_owner", &T::units_owner), defaulted("artifacts_check", &T::artifacts_check),
        defaulted("artifacts", &T::artifacts), defaulted("artifacts_owner", &T::artifacts_owner),
        defaulted("defeated_check", &T::defeated_check), defaulted("defeated_armies", &T::defeated_armies),
        defaulted("happened_yes_check", &T::happened_yes_check), defaulted("happened_yes", &T::happened_yes),
        defaulted("not_happened_check", &T::not_happened_check), defaulted("not_happened", &T::not_happened),
        defaulted("beaten_check", &T::beaten_check), defaulted("beaten_armies", &T::beaten_armies),
        defaulted("happened_no_check", &T::happened_no_check), defaulted("happened_no", &T::happened_no),
        defaulted("meet_army", &T::meet_army), defaulted("army_active", &T::army_active),
        defaulted("confirm_question", &T::confirm_question), defaulted("army_at_home", &T::army_at_home));
    return k;
}

inline const auto& keys(read::Of<ResultsSpec>) {
    using namespace read;
    using T = ResultsSpec;
    static const auto k = record<T>(
        "ResultsSpec", defaulted("patrol_army", &T::patrol_army), defaulted("patrol_delta", &T::patrol_delta),
        defaulted("relative_event", &T::relative_event), defaulted("relative_delay_hours", &T::relative_delay_hours),
        defaulted("cast_spell", &T::cast_spell), defaulted("picture", &T::picture),
        defaulted("experience", &T::experience), defaulted("gold", &T::gold), defaulted("mana", &T::mana),
        defaulted("spells_learned", &T::spells_learned), defaulted("units_add", &T::units_add),
        defaulted("units_add_named", &T::units_add_named), defaulted("units_remove", &T::units_remove),
        defaulted("units_remove_named", &T::units_remove_named), defaulted("artifacts_add", &T::artifacts_add),
        defaulted("artifacts_remove", &T::artifacts_remove), defaulted("activate_armies", &T::activate_armies),
        defaulted("deactivate_army", &T::deactivate_army), defaulted("completes_quest", &T::completes_quest),
        defaulted("delay_hours", &T::delay_hours), defaulted("light_lanterns", &T::light_lanterns),
        defaulted("removed_units_to_army", &T::removed_units_to_army), defaulted("new_hero_class", &T::new_hero_class),
        defaulted("chained_event", &T::chained_event), defaulted("units_from_army", &T::units_from_army),
        defaulted("move_to_hero", &T::move_to_hero), defaulted("show_army", &T::show_army),
        defaulted("hero_one_hp", &T::hero_one_hp), defaulted("start_battle_with", &T::start_battle_with),
        defaulted("no_meeting", &T::no_meeting), defaulted("repeat_after_yes", &T::repeat_after_yes));
    return k;
}

inline const auto& keys(read::Of<FlagsSpec>) {
    static const auto k = read::record<FlagsSpec>("FlagsSpec", read::defaulted("raw", &FlagsSpec::raw));
    return k;
}

inline const auto& keys(read::Of<EventSpec>) {
    using namespace read;
    using T = EventSpec;
    static const auto k = record<T>(
        "EventSpec", defaulted("group_colour", &T::group_colour), defaulted("kind", &T::kind),
        defaulted("start_time", &T::start_time), defaulted("repeat", &T::repeat), defaulted("duration", &T::duration),
        defaulted("archetype", &T::archetype), defaulted("conditions", &T::conditions),
        defaulted("results", &T::results), defaulted("subordinate", &T::subordinate), defaulted("once", &T::once),
        defaulted("unknown_23", &T::unknown_23), defaulted("unknown_27", &T::unknown_27),
        defaulted("unknown_87", &T::unknown_87), defaulted("unknown_91", &T::unknown_91),
        defaulted("generate_battle_army", &T::generate_battle_army), defaulted("unknown_151", &T::unknown_151),
        defaulted("unknown_165", &T::unknown_165), defaulted("flags", &T::flags));
    return k;
}

inline const auto& keys(read::Of<EventFile>) {
    static const auto k = read::record<EventFile>("EventFile", read::defaulted("event", &EventFile::event));
    return k;
}

}  // namespace pack::qmm_events

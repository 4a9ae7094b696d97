// A map event (171-byte record) with its title, question and message, the
// flag script derived from the title and its own picture. The condition and
// result members sit at their record offsets, scattered through the record;
// each block compares as a whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/qm/qmm/fields.hpp"
#include "formats/qm/qmm/flag_script.hpp"

namespace qm::qmm {

// What must hold for an event to fire (61 bytes of the record).
struct EventConditions {
    uint16_t squad_count = 0;
    uint16_t army_strength = 0;
    uint8_t army_inactive = 0;
    uint8_t stats_check = 0;
    uint16_t level = 0;
    uint16_t gold = 0;
    uint16_t holiness_mana = 0;
    uint8_t buildings_check = 0;
    std::array<uint8_t, 3> buildings{};
    std::array<uint8_t, 3> buildings_owner{};
    uint8_t units_check = 0;
    std::array<uint8_t, 3> units{};
    std::array<uint8_t, 3> units_named{};
    std::array<uint8_t, 3> units_owner{};
    uint8_t artifacts_check = 0;
    std::array<uint8_t, 3> artifacts{};
    std::array<uint8_t, 3> artifacts_owner{};
    uint8_t defeated_check = 0;
    std::array<uint8_t, 2> defeated_armies{};
    uint8_t happened_yes_check = 0;
    std::array<uint16_t, 2> happened_yes{};
    uint8_t not_happened_check = 0;
    std::array<uint16_t, 2> not_happened{};
    uint8_t beaten_check = 0;
    std::array<uint8_t, 2> beaten_armies{};
    uint8_t happened_no_check = 0;
    std::array<uint16_t, 2> happened_no{};
    uint8_t meet_army = 0;
    uint8_t army_active = 0;
    uint8_t confirm_question = 0;
    uint8_t army_at_home = 0;

    // Offsets are those of the whole event record.
    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(11, r.squad_count);
        f(13, r.army_strength);
        f(15, r.army_inactive);
        f(18, r.stats_check);
        f(19, r.level);
        f(21, r.gold);
        f(25, r.holiness_mana);
        f(29, r.buildings_check);
        f(30, r.buildings);
        f(33, r.buildings_owner);
        f(36, r.units_check);
        f(37, r.units);
        f(40, r.units_named);
        f(43, r.units_owner);
        f(46, r.artifacts_check);
        f(47, r.artifacts);
        f(50, r.artifacts_owner);
        f(53, r.defeated_check);
        f(54, r.defeated_armies);
        f(56, r.happened_yes_check);
        f(57, r.happened_yes);
        f(61, r.not_happened_check);
        f(62, r.not_happened);
        f(66, r.beaten_check);
        f(67, r.beaten_armies);
        f(69, r.happened_no_check);
        f(70, r.happened_no);
        f(74, r.meet_army);
        f(75, r.army_active);
        f(76, r.confirm_question);
        f(146, r.army_at_home);
    }

    bool operator==(const EventConditions&) const = default;
};

// What an event does when it fires (68 bytes of the record).
struct EventResults {
    uint8_t patrol_army = 0;
    uint8_t patrol_delta = 0;
    uint16_t relative_event = 0;
    uint16_t relative_delay_hours = 0;
    uint8_t cast_spell = 0;
    uint8_t picture = 0;
    uint16_t experience = 0;
    uint16_t gold = 0;
    uint16_t mana = 0;
    std::array<uint8_t, 4> spells_learned{};
    std::array<uint8_t, 4> units_add{};
    std::array<uint8_t, 4> units_add_named{};
    std::array<uint8_t, 4> units_remove{};
    std::array<uint8_t, 4> units_remove_named{};
    std::array<uint8_t, 4> artifacts_add{};
    std::array<uint8_t, 4> artifacts_remove{};
    std::array<uint8_t, 2> activate_armies{};
    uint8_t deactivate_army = 0;
    uint16_t completes_quest = 0;
    uint16_t delay_hours = 0;
    std::array<uint16_t, 4> light_lanterns{};
    uint8_t removed_units_to_army = 0;
    uint8_t new_hero_class = 0;
    uint16_t chained_event = 0;
    uint8_t units_from_army = 0;
    uint8_t move_to_hero = 0;
    uint8_t show_army = 0;
    uint8_t hero_one_hp = 0;
    uint8_t start_battle_with = 0;
    uint8_t no_meeting = 0;
    uint8_t repeat_after_yes = 0;

    // Offsets are those of the whole event record.
    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(16, r.patrol_army);
        f(17, r.patrol_delta);
        f(77, r.relative_event);
        f(79, r.relative_delay_hours);
        f(81, r.cast_spell);
        f(82, r.picture);
        f(83, r.experience);
        f(85, r.gold);
        f(89, r.mana);
        f(93, r.spells_learned);
        f(97, r.units_add);
        f(101, r.units_add_named);
        f(105, r.units_remove);
        f(109, r.units_remove_named);
        f(113, r.artifacts_add);
        f(117, r.artifacts_remove);
        f(121, r.activate_armies);
        f(123, r.deactivate_army);
        f(124, r.completes_quest);
        f(126, r.delay_hours);
        f(128, r.light_lanterns);
        f(136, r.removed_units_to_army);
        f(137, r.new_hero_class);
        f(138, r.chained_event);
        f(142, r.units_from_army);
        f(143, r.move_to_hero);
        f(144, r.show_army);
        f(145, r.hero_one_hp);
        f(147, r.start_battle_with);
        f(148, r.no_meeting);
        f(149, r.repeat_after_yes);
    }

    bool operator==(const EventResults&) const = default;
};

struct Event {
    static constexpr size_t SIZE = 171;
    // Where the length of the event's picture sits (not a field in memory:
    // the writer takes it from the picture).
    static constexpr size_t PICTURE_LENGTH_AT = 163;

    uint8_t group_colour = 0;
    uint8_t kind = 0;  // 1 global, 2 local, 3 quest, 4 rumour
    uint32_t start_time = 0;
    uint16_t repeat = 0;
    uint16_t duration = 0;
    uint8_t archetype = 0;
    uint8_t subordinate = 0;
    uint8_t once = 0;
    uint8_t generate_battle_army = 0;
    EventConditions conditions;
    EventResults results;
    // The upper halves of the 32-bit gold, holiness-and-mana and mana fields.
    uint16_t unknown_23 = 0;
    uint16_t unknown_27 = 0;
    uint16_t unknown_87 = 0;
    uint16_t unknown_91 = 0;
    std::array<uint8_t, 12> unknown_151{};
    std::array<uint8_t, 6> unknown_165{};

    std::string title;
    std::string question;
    std::string message;
    std::optional<FlagScript> flags;  // derived from the title on reading
    std::optional<std::vector<uint8_t>> picture;

    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(0, r.group_colour);
        f(1, r.kind);
        f(2, r.start_time);
        f(6, r.repeat);
        f(8, r.duration);
        f(10, r.archetype);
        f(23, r.unknown_23);
        f(27, r.unknown_27);
        f(87, r.unknown_87);
        f(91, r.unknown_91);
        f(140, r.subordinate);
        f(141, r.once);
        f(150, r.generate_battle_army);
        f(151, r.unknown_151);
        f(165, r.unknown_165);
        EventConditions::layout(r.conditions, f);
        EventResults::layout(r.results, f);
    }

    struct Read;
    // The record's fields (texts empty, no picture) and its picture length.
    static Read read(std::span<const uint8_t, SIZE> rec);
    // The record's bytes, with the picture length taken from the picture.
    void write(std::span<uint8_t, SIZE> rec) const;

    // The title up to its first "%".
    std::string title_text() const;
    // What the player sees: the title up to its first "%", then up to the
    // first "#", without trailing spaces.
    std::string display_title() const;
    // A copy for the event interpreter: runs of spaces collapsed in the three
    // texts, the flag script derived again from the collapsed title.
    Event for_play() const;

    bool operator==(const Event&) const = default;
};

struct Event::Read {
    Event event;
    uint16_t picture_length = 0;
};

}  // namespace qm::qmm

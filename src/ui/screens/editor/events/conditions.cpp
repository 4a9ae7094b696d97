// The tabs of when an event may fire: "Event and player" (type, time,
// repetition, links, flag test, question, armies, the hero's stats) and
// "Event and heroes" (buildings, artefacts, named squads, armies).
#include <algorithm>

#include "authoring/editor/events.hpp"
#include "authoring/editor/validate.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "ui/screens/editor/events/clock.hpp"
#include "ui/screens/editor/events/tabs.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"

namespace ui::editor::events::tabs {

namespace {

using form::Column;
using form::Form;
namespace ev = ::editor::events;

form::Options owner_options() {
    return form::fixed(0, {"(any)", "The player", "Green", "Blue", "Yellow", "Red", "Not the player"});
}

// A condition threshold over a stored word.
void threshold_of(Form& f, std::string_view key, std::string_view label, uint16_t& stored, uint16_t max) {
    int16_t v = int16_t(stored);
    f.threshold(key, label, v, max);
    stored = uint16_t(v);
}

}  // namespace

namespace {

// Made on the first ask of the frame.
template <class Make>
const form::Options& lazy_options(std::optional<form::Options>& list, Make&& make) {
    if (!list) list = make();
    return *list;
}

}  // namespace

const form::Options& Ctx::events() const {
    return lazy_options(events_, [&] { return form::event_options_none(s); });
}
const form::Options& Ctx::armies() const {
    return lazy_options(armies_, [&] { return form::army_options(s); });
}
const form::Options& Ctx::units() const {
    return lazy_options(units_, [&] { return form::unit_options(names); });
}
const form::Options& Ctx::named() const {
    return lazy_options(named_, [&] { return form::named_options(s); });
}
const form::Options& Ctx::artefacts() const {
    return lazy_options(artefacts_, [&] { return form::artefact_options(names); });
}
const form::Options& Ctx::spells() const {
    return lazy_options(spells_, [&] { return form::spell_options(names); });
}
const form::Options& Ctx::buildings() const {
    return lazy_options(buildings_, [&] { return form::building_options(s); });
}
const form::Options& Ctx::fields() const {
    return lazy_options(fields_, [] {
        form::Options out;
        for (const auto& fd : ::editor::validate::event_fields())
            out.emplace_back(fd.offset, std::string(i18n::tr(fd.name)) + " (" + std::to_string(fd.offset) + ")");
        return out;
    });
}

void event_pair(Form& f, const Ctx& c, std::string_view key, std::string_view label, uint8_t& check,
                std::array<uint16_t, 2>& events) {
    f.flag(std::string(key) + "c", label, check);
    picks<uint16_t, 2>(f, key, {&events[0], &events[1]}, {&c.events(), &c.events()}, {1, 1});
}

void four_picks(Form& f, std::string_view key, std::array<uint8_t, 4>& values, const form::Options& options) {
    picks<uint8_t, 2>(f, key, {&values[0], &values[1]}, {&options, &options}, {1, 1});
    picks<uint8_t, 2>(f, std::string(key) + "b", {&values[2], &values[3]}, {&options, &options}, {1, 1});
}

void event_and_player(Form& f, qm::qmm::Event& e, const Ctx& c) {
    auto& co = e.conditions;
    f.section("Event");
    f.pick("kind", "Event type", e.kind, form::fixed(1, {"Global", "Local", "Quest", "Rumour"}));
    f.pick("group", "Group (list colour)", e.group_colour, form::groups(0, 5));
    f.pick("archetype", "For which hero", e.archetype, form::fixed(0, {"Every hero", "Knight", "Archmage", "Ranger"}));

    f.section("When");
    bool relative = e.start_time == RELATIVE_ONLY;
    const bool was_relative = relative;
    f.flag("relative", "Relative time only (another event sets its start)", relative);
    // Switched off, the event starts when the scenario's clock does.
    if (relative != was_relative) e.start_time = relative ? RELATIVE_ONLY : c.s.header.start_value;
    if (!relative) date_rows(f, e.start_time, 2999, {"Start: year", "Month", "Day (0-29)", "Hour"});
    uint32_t hours = e.duration / 60;
    f.num("duration", "Open for (hours)", hours, 0, 1092);
    if (hours != e.duration / 60u) ev::set_duration_hours(e, hours);
    if (e.duration != 0)
        f.note(i18n::fill(i18n::tr("As the game reads it: {hours} hours (it takes the stored minutes as hours)."),
                          {{"hours", e.duration}}),
               look::TEXT);
    uint32_t days = e.repeat / DAY_MINUTES;
    f.num("repeat", "Repeat every (days, 0 = no)", days, 0, 31);
    if (days != e.repeat / DAY_MINUTES) ev::set_repeat_days(e, days);
    bool many = e.once == 0;
    const bool was_many = many;
    f.flag("many", "Can happen many times", many);
    if (many != was_many) e.once = many ? 0 : 1;
    f.flag("subordinate", "Subordinate (runs only when another event chains it)", e.subordinate);

    f.section("Other events");
    event_pair(f, c, "yes", "Happened, answered yes", co.happened_yes_check, co.happened_yes);
    event_pair(f, c, "no", "Happened, answered no", co.happened_no_check, co.happened_no);
    event_pair(f, c, "not", "Not happened", co.not_happened_check, co.not_happened);
    const ev::TitleParts parts = ev::split_title(e.title);
    std::string test = parts.test;
    f.text("test_flag", "Check flag (X, or /X = not set)", test);
    if (test != parts.test) e.title = ev::with_flags(e.title, parts.action, test);
    for (const std::string& m : ev::flag_problems(e.title))
        f.note(i18n::fill(i18n::tr("Flag script: {m}"), {{"m", m}}), look::WARNING);

    f.section("Question");
    f.flag("ask", "Ask a yes/no question first", co.confirm_question);
    f.flag("repeat_yes", "Ask again after a yes", e.results.repeat_after_yes);
    f.memo("question", "Question text", e.question, 3);

    f.section("Armies");
    f.flag("defeated_c", "The player beat these armies", co.defeated_check);
    picks<uint8_t, 2>(f, "defeated", {&co.defeated_armies[0], &co.defeated_armies[1]}, {&c.armies(), &c.armies()},
                      {1, 1});
    f.pick("meet", "Meeting this army", co.meet_army, c.armies());
    f.note(i18n::tr("Needed to talk to a friendly army instead of fighting it."), look::DIM);

    f.section("The hero");
    f.flag("stats", "Check the current stats", co.stats_check);
    threshold_of(f, "level", "Level (from 0)", co.level, 99);
    threshold_of(f, "gold", "Gold", co.gold, 32767);
    threshold_of(f, "mana", "Holiness and mana", co.holiness_mana, 32767);
    threshold_of(f, "squads", "Squads in the army", co.squad_count, 12);
    threshold_of(f, "strength", "Army strength", co.army_strength, 32767);
    f.note(i18n::tr("A value of 0 is not checked; the switch picks at least or at most."), look::DIM);
    f.flag("one_hp", "Condition: the hero has exactly 1 HP", e.results.hero_one_hp);
}

void event_and_heroes(Form& f, qm::qmm::Event& e, const Ctx& c) {
    auto& co = e.conditions;
    const form::Options who = owner_options();
    f.section("Buildings");
    f.flag("bld_c", "These buildings belong to", co.buildings_check);
    for (size_t i = 0; i < 3; ++i)
        picks<uint8_t, 2>(f, "bld" + std::to_string(i), {&co.buildings[i], &co.buildings_owner[i]},
                          {&c.buildings(), &who}, {2, 1});
    f.section("Artefacts");
    f.flag("art_c", "These artefacts are held by", co.artifacts_check);
    for (size_t i = 0; i < 3; ++i)
        picks<uint8_t, 2>(f, "art" + std::to_string(i), {&co.artifacts[i], &co.artifacts_owner[i]},
                          {&c.artefacts(), &who}, {2, 1});
    f.section("Named squads");
    f.flag("unit_c", "Squads of this unit and name are in the army of", co.units_check);
    for (size_t i = 0; i < 3; ++i)
        picks<uint8_t, 3>(f, "unit" + std::to_string(i), {&co.units[i], &co.units_named[i], &co.units_owner[i]},
                          {&c.units(), &c.named(), &who}, {1.4f, 1.2f, 1});
    f.section("Armies");
    f.flag("beaten_c", "Beaten by anyone", co.beaten_check);
    picks<uint8_t, 2>(f, "beaten", {&co.beaten_armies[0], &co.beaten_armies[1]}, {&c.armies(), &c.armies()}, {1, 1});
    f.pick("active", "Army is active", co.army_active, c.armies());
    f.pick("inactive", "Army is not active", co.army_inactive, c.armies());
    f.pick("home", "Army is in its home building", co.army_at_home, c.armies());
}

}  // namespace ui::editor::events::tabs

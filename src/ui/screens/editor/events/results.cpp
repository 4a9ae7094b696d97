// The tabs of what an event does: "Result 1" (message, chains, resources,
// time, the flag action, units, spells and artefacts gained), "Result 2"
// (units and artefacts lost, lanterns, armies, patrol, battle, hero, picture)
// and "Hearthmend", the opcode the update edition reads from an event whose
// "No meeting" is set with a patrol change of 1 to 20.
#include <algorithm>

#include "authoring/editor/events.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/screens/editor/events/tabs.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"

namespace ui::editor::events::tabs {

namespace {

using form::Form;
namespace ev = ::editor::events;

bool opcode_mode(const qm::qmm::Event& e) { return ev::opcode_of(e).has_value(); }

// A signed word of the record edited as a number.
void signed_word(Form& f, std::string_view key, std::string_view label, uint16_t& stored, int64_t min, int64_t max) {
    int16_t v = int16_t(stored);
    f.num(key, label, v, min, max);
    stored = uint16_t(v);
}

// The three opcode parameters, in order.
std::array<uint16_t*, 3> params_of(qm::qmm::Event& e) {
    return {&e.results.experience, &e.results.gold, &e.results.mana};
}

uint16_t shifted(uint16_t event, int32_t shift) {
    return uint16_t(std::clamp<int32_t>(int32_t(event) + shift, 0, 65535));
}

}  // namespace

void result1(Form& f, qm::qmm::Event& e, const Ctx& c) {
    auto& r = e.results;
    f.memo("message", "Message (empty: the event happens silently)", e.message, 5);
    f.pick("chained", "Chained event (runs at once)", r.chained_event, c.events());
    form::Options quests{c.events().front()};
    for (const auto& o : c.events())
        if (o.first > 0 && (c.s.events[size_t(o.first) - 1].kind == 3 || o.first == r.completes_quest))
            quests.push_back(o);
    f.pick("quest", "Quest completed", r.completes_quest, quests);
    f.section("Resources");
    if (opcode_mode(e))
        f.note(i18n::tr("This event runs a Hearthmend opcode: these three fields are its arguments (see Hearthmend)."),
               look::ACCENT);
    signed_word(f, "xp", "Experience", r.experience, -32000, 32000);
    signed_word(f, "gold", "Gold", r.gold, -32000, 32000);
    signed_word(f, "mana", "Mana", r.mana, -32000, 32000);
    f.section("Time");
    f.pick("rel_event", "Relative event", r.relative_event, c.events());
    f.num("relative_h", "... starts in (hours)", r.relative_delay_hours, 0, 5000);
    f.num("delay", "The hero waits (hours)", r.delay_hours, 0, 65535);
    const ev::TitleParts parts = ev::split_title(e.title);
    std::string action = parts.action;
    f.text("set_flag", "Flag (+X sets, -X clears)", action);
    if (action != parts.action) e.title = ev::with_flags(e.title, action, parts.test);
    if (!action.empty() && action[0] != '+' && action[0] != '-')
        f.note(i18n::tr("Start the flag with + or -, or it is not saved (as in the original)."), look::WARNING);
    f.section("Units joining the army");
    for (size_t i = 0; i < 4; ++i)
        picks<uint8_t, 2>(f, "add" + std::to_string(i), {&r.units_add[i], &r.units_add_named[i]},
                          {&c.units(), &c.named()}, {1, 1});
    f.pick("from_army", "Taken from army", r.units_from_army, c.armies());
    f.section("Spells learned");
    four_picks(f, "spells", r.spells_learned, c.spells());
    f.section("Artefacts gained");
    four_picks(f, "arts_add", r.artifacts_add, c.artefacts());
}

std::optional<EventsAction> result2(Form& f, qm::qmm::Event& e, const Ctx& c) {
    auto& r = e.results;
    f.section("Units leaving the army");
    f.note(i18n::tr("The last to join leaves first."), look::DIM);
    form::Options leaving = c.units();
    leaving.emplace_back(254, std::string(i18n::tr("A unit an event added")));
    leaving.emplace_back(255, std::string(i18n::tr("Any unit")));
    for (size_t i = 0; i < 4; ++i)
        picks<uint8_t, 2>(f, "rem" + std::to_string(i), {&r.units_remove[i], &r.units_remove_named[i]},
                          {&leaving, &c.named()}, {1, 1});
    f.pick("to_army", "They go to army", r.removed_units_to_army, c.armies());
    f.flag("to_hero", "Move that army to the hero", r.move_to_hero);
    f.section("Artefacts lost");
    four_picks(f, "arts_rem", r.artifacts_remove, c.artefacts());
    f.section("Lanterns lit");
    const form::Options points = form::point_options(c.s);
    picks<uint16_t, 2>(f, "lamps", {&r.light_lanterns[0], &r.light_lanterns[1]}, {&points, &points}, {1, 1});
    picks<uint16_t, 2>(f, "lampsb", {&r.light_lanterns[2], &r.light_lanterns[3]}, {&points, &points}, {1, 1});
    f.section("Armies");
    f.pick("show", "Show army", r.show_army, c.armies());
    picks<uint8_t, 2>(f, "activate", {&r.activate_armies[0], &r.activate_armies[1]}, {&c.armies(), &c.armies()},
                      {1, 1});
    f.pick("deactivate", "Deactivate army", r.deactivate_army, c.armies());
    if (opcode_mode(e)) {
        f.note(i18n::tr("Patrol change: this event's patrol value selects a Hearthmend opcode (see Hearthmend)."),
               look::ACCENT);
    } else {
        f.pick("patrol_army", "Change the patrol of", r.patrol_army, c.armies());
        int8_t by = int8_t(r.patrol_delta);
        f.num("patrol", "... by", by, -120, 120);
        r.patrol_delta = uint8_t(by);
    }
    f.pick("battle", "Start a battle with", r.start_battle_with, c.armies());
    f.flag("generate", "Generate that army to match the player", e.generate_battle_army);
    f.flag("no_meeting", "No meeting with the army (for later checks)", r.no_meeting);
    if (r.no_meeting != 0 && e.conditions.meet_army != 0)
        f.note(i18n::tr("! This event also needs a meeting with an army."), look::ACCENT);
    f.section("Hero");
    f.pick("class", "New hero class", r.new_hero_class, c.units());
    f.pick("spell", "Spell on the player's army", r.cast_spell, c.spells());

    f.section("Picture");
    form::Options standard{{0, std::string(i18n::tr("(none)"))},
                           {201, std::string(i18n::tr("Victory"))},
                           {200, std::string(i18n::tr("Defeat"))}};
    for (auto& p : form::portraits(c.names)) standard.push_back(std::move(p));
    f.pick("picture", "Standard picture", r.picture, standard);
    if (!e.picture) {
        f.note(i18n::tr("No own picture."), look::DIM);
    } else {
        const auto& pic = *e.picture;
        const size_t n = pic.size();
        const uint32_t w = n >= 4 ? uint32_t(pic[0] | pic[1] << 8) : 0, h = n >= 4 ? uint32_t(pic[2] | pic[3] << 8) : 0;
        if (n > 3 && uint64_t(n) == uint64_t(w) * h * 2 + 4)
            f.note(i18n::fill(i18n::tr("Own picture: {w} x {h} (shown instead of the standard one)."),
                              {{"w", w}, {"h", h}}),
                   look::TEXT);
        else f.note(i18n::tr("Own picture: stored, but its size does not match its data."), look::WARNING);
    }
    f.text("pic_path", "Import a PNG (path)", c.state.picture_path);
    const float s = form::scale();
    bool import = false, remove = false;
    if (f.shows(26 * s + 4)) {
        const float w = (f.width - 4) / 2;
        import = widgets::small_button(i18n::tr("Import picture"), true, {f.x, f.y, w, 26 * s});
        remove = widgets::small_button(i18n::tr("Remove own picture"), true, {f.x + w + 4, f.y, w, 26 * s});
    }
    f.y += 26 * s + 4;
    f.note(i18n::tr("Imported pictures are scaled to 128 x 128 and stored as 16-bit colour."), look::DIM);
    if (remove) {
        e.picture.reset();
        f.mark("picture_file");
    } else if (import) {
        const std::string path(search::unicode::trim(c.state.picture_path));
        Imported got = import_picture(path);
        if (auto* failed = std::get_if<std::string>(&got)) return action::Status{std::move(*failed)};
        e.picture = std::move(std::get<std::vector<uint8_t>>(got));
        f.mark("picture_file");
    }
    return std::nullopt;
}

void hearthmend(Form& f, qm::qmm::Event& e, const Ctx& c) {
    f.note(i18n::tr(
               "The Hearthmend reads \"no meeting\" with a patrol change of 1-20 as an opcode; its arguments are the "
               "experience, gold and mana changes of Result 1, which are then not given."),
           look::DIM);
    form::Options codes{{0, std::string(i18n::tr("(none)"))}};
    for (const auto& info : ev::opcode_table())
        codes.emplace_back(info.code, std::to_string(info.code) + " " + std::string(i18n::tr(info.name)));
    const std::optional<uint8_t> now = ev::opcode_of(e);
    uint8_t code = now.value_or(0);
    f.pick("opcode", "Opcode", code, codes);
    if (code != now.value_or(0)) ev::set_opcode(e, code != 0, code);
    const std::optional<uint8_t> op = ev::opcode_of(e);
    const auto info = op ? ev::opcode_info(*op) : std::nullopt;
    if (!info) {
        if (e.results.no_meeting != 0 && e.results.cast_spell != 0)
            f.note(i18n::tr("\"No meeting\" + a spell: the spell is lifted from the player instead of cast."),
                   look::TEXT);
        if (e.results.no_meeting != 0 && e.conditions.units_check != 0)
            f.note(i18n::tr("\"No meeting\" + named squads: the named unit's class is checked too."), look::TEXT);
        return;
    }
    f.section(info->name);
    if (info->check) f.note(i18n::tr("A condition: the event fires only when the check holds."), look::DIM);
    const auto params = params_of(e);
    for (size_t i = 0; i < 3; ++i) {
        const ev::Param& p = info->params[i];
        if (p.kind == ev::ParamKind::Unused) continue;
        const std::string key = "arg" + std::to_string(i);
        int16_t v = int16_t(*params[i]);
        switch (p.kind) {
            case ev::ParamKind::EventField: f.pick(key, p.label, v, c.fields()); break;
            case ev::ParamKind::NamedCharacter: f.pick(key, p.label, v, c.named()); break;
            case ev::ParamKind::Unit: f.pick(key, p.label, v, c.units()); break;
            default:
                f.num(key, p.label, v, -32000, 32000);
                if (p.kind == ev::ParamKind::ArmyOrBuilding || (p.kind == ev::ParamKind::Army && v > 0))
                    f.note("= " + holder_label(c.s, v), look::DIM);
                else if (p.kind == ev::ParamKind::RelativeEvent)
                    f.note("= " + ev::event_label(c.s, shifted(c.event, v)), look::DIM);
                break;
        }
        *params[i] = uint16_t(v);
    }
    if (info->note) f.note(i18n::fill(i18n::tr("Also uses {uses}."), {{"uses", i18n::tr(*info->note)}}), look::TEXT);
    if (info->code >= 1 && info->code <= 5) {
        f.section("Second setting");
        const std::optional<ev::Edit> stored = ev::second_edit(e);
        bool on = stored.has_value();
        f.flag("second", "Also a second edit (in the conditions)", on);
        if (on != stored.has_value()) f.mark("second");
        std::optional<ev::Edit> edit;
        if (on) {
            ev::Edit d = stored.value_or(ev::Edit{1, 0, 85, 0});
            form::Options actions;
            for (uint8_t k = 1; k <= 5; ++k)
                actions.emplace_back(k, std::string(i18n::tr(ev::opcode_table()[k - 1].name)));
            f.pick("second_action", "Action (squad count)", d.opcode, actions);
            f.num("second_shift", "Target event (gold)", d.shift, -32000, 32000);
            f.note("= " + ev::event_label(c.s, shifted(c.event, d.shift)), look::DIM);
            f.pick("second_field", "Field (level)", d.field, c.fields());
            f.num("second_value", "Value (holiness and mana)", d.value, -32000, 32000);
            edit = d;
        }
        ev::set_second_edit(e, edit);
    }
    if (info->code == 19) {
        f.section("Position check");
        f.num("pos_army", "Army (strength field)", e.conditions.army_strength, 0, 255);
        f.num("pos_x", "X (gold field)", e.conditions.gold, 0, 32000);
        f.num("pos_y", "Y (holiness field)", e.conditions.holiness_mana, 0, 32000);
        f.note(i18n::tr("0 = no check."), look::DIM);
    }
}

}  // namespace ui::editor::events::tabs

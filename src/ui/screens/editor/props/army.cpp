// The army's panel: its leader, troops, AI and faction.
#include <algorithm>

#include "authoring/editor/palette.hpp"
#include "authoring/editor/records.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/world/map_bytes.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/screens/editor/props/panel_kit.hpp"

namespace ui::editor::props {

namespace {

namespace ab = rules::world::map_bytes::army;
using rules::world::map_bytes::Field;
using form::Form;

void army_leader_tab(Form& f, qm::qmm::Army& a, const qm::qmm::Scenario& s, const Context& ctx,
                     const form::Options& units) {
    f.text("name", "Army name", a.name);
    f.text("leader_name", "Leader's name", a.leader_name);
    f.pick("leader", "Leader", a.leader, units);
    kit::edit_byte<uint8_t>(a, ab::LEADER_LEVEL, [&](uint8_t& stored) {
        uint8_t shown = uint8_t(std::min(stored + 1, 255));
        f.num("leader_level", "Leader's level", shown, 1, 10);
        if (shown != std::min(stored + 1, 255)) stored = uint8_t(shown - 1);
    });
    kit::edit_byte<uint8_t>(a, ab::NAMED,
                            [&](uint8_t& v) { f.pick("named", "Named character", v, form::named_options(s)); });
    f.pick("home", "Home building", a.home_building, form::building_options(s));
    f.pick("model", "Map figure", a.model,
           form::fixed(1, {"Hero: knight", "Hero: archmage", "Hero: ranger", "Feudal lord", "Bandits", "Peasants",
                           "Inactive", "Lantern", "Event point", "Necromancer", "Ghosts", "Zombies"}));
    kit::edit_byte<uint8_t>(a, ab::SHIP, [&](uint8_t& v) {
        f.pick("ship", "Ship", v, form::fixed(0, {"No ship", "Hero ship", "Pirates", "Merchant"}));
    });
    f.num("x", "X", a.x, 0, int64_t(s.header.width) - 1);
    f.num("y", "Y", a.y, 0, int64_t(s.header.height) - 1);
    f.section("Carries");
    const form::Options arts = form::artefact_options(*ctx.names);
    for (size_t i = 0; i < 3; ++i)
        f.pick("art" + std::to_string(i), i18n::fill(i18n::tr("Artefact {n}"), {{"n", i + 1}}), a.artefacts[i], arts);
    f.pick("spell", "Spell on the army", a.spell, form::spell_options(*ctx.names));
}

void army_troops_tab(Form& f, qm::qmm::Army& a, const Context& ctx, const form::Options& units) {
    f.memo("description", "Description", a.description, 3);
    f.section("Troops");
    f.troops("t", units, a.troops);
    if (ctx.content)
        f.note(i18n::fill(i18n::tr("Strength (tactical cost): {n}"),
                          {{"n", ::editor::records::army_strength(a, *ctx.content)}}),
               look::TEXT);
    namespace mb = rules::world::map_bytes;
    f.note(i18n::fill(i18n::tr("Stored editor values: {a} / {b}"),
                      {{"a", mb::get(a, ab::STORED_A)}, {"b", mb::get(a, ab::STORED_B)}}),
           look::DIM);
    // The game reads the gold as a signed word: above 32767 it would be a debt.
    kit::edit_byte<int16_t>(a, ab::GOLD, [&](int16_t& v) { f.num("gold", "Starting gold", v, 0, 32767); });
    f.section("Hiring and garrison");
    kit::edit_byte<uint16_t>(a, ab::HIRE_XP,
                             [&](uint16_t& v) { f.num("hire_xp", "Experience for hired units", v, 0, 65535); });
    kit::edit_byte<uint8_t>(a, ab::XP_LIKE_PLAYER,
                            [&](uint8_t& v) { f.flag("xp_like", "Hired units get the player's experience", v); });
    kit::edit_byte<uint8_t>(a, ab::GARRISON, [&](uint8_t& v) { f.num("garrison", "Garrison strength", v, 0, 255); });
}

void army_ai_tab(Form& f, qm::qmm::Army& a) {
    kit::edit_byte<uint8_t>(a, ab::BEHAVIOUR, [&](uint8_t& v) {
        f.pick("behaviour", "Behaviour", v, form::fixed(0, {"Feudal", "Rogue", "Peasant"}));
    });
    f.pick("target", "Target choice", a.target_model,
           form::fixed(0, {"Standard", "Aggressive", "Passive", "Hoarding", "Trading"}));
    kit::edit_byte<int8_t>(a, ab::AGGRESSION, [&](int8_t& v) { f.num("aggression", "Aggression", v, -128, 127); });
    f.section("Movement");
    const auto flag = [&](Field fl, std::string_view key, std::string_view label) {
        kit::edit_byte<uint8_t>(a, fl, [&](uint8_t& v) { f.flag(key, label, v); });
    };
    flag(ab::INACTIVE, "inactive", "Inactive at the start");
    flag(ab::PATROLS, "patrols", "Patrols");
    kit::edit_byte<uint8_t>(a, ab::PATROL_RADIUS, [&](uint8_t& v) { f.num("radius", "Patrol radius", v, 0, 255); });
    kit::edit_byte<int8_t>(a, ab::SPEED, [&](int8_t& v) { f.num("speed", "Speed correction", v, -10, 10); });
    f.section("Targets");
    flag(ab::IGNORED, "ignored", "Ignored by the AI");
    flag(ab::PLAYER_ONLY, "hunts", "Hunts only the player");
    flag(ab::NO_RANDOM, "no_random", "No random targets");
    flag(ab::NO_SOCIAL, "no_social", "Does not meet other armies");
    flag(ab::NO_BUILDINGS, "no_buildings", "No interest in buildings");
    f.section("Respawn and spoils");
    kit::edit_byte<uint8_t>(a, ab::RESPAWN_DAYS,
                            [&](uint8_t& v) { f.num("respawn", "Respawn after (days)", v, 0, 255); });
    flag(ab::RESPAWN_ALL, "respawn_all", "Respawn the whole army");
    kit::edit_byte<uint8_t>(a, ab::EXP_CORRECTION,
                            [&](uint8_t& v) { f.num("exp", "Experience correction (%)", v, 0, 255); });
    flag(ab::NO_MONEY, "no_money", "Units carry no money");
}

}  // namespace

PanelResult army_panel(PanelState& state, const qm::qmm::Scenario& s, uint8_t n, const Context& ctx,
                       shell::Rect panel) {
    if (n == 0 || n > s.armies.size() || !ctx.names) return std::nullopt;
    const qm::qmm::Army& record = s.armies[n - 1];
    qm::qmm::Army a = record;
    static constexpr std::string_view TABS[] = {"Leader", "Troops", "AI", "Faction"};
    const std::string title = i18n::fill(i18n::tr("Army {army}"), {{"army", form::army_label(s, n)}});
    kit::Body body = kit::begin(state, "a" + std::to_string(n), panel, title, TABS);
    Form& f = body.form;
    const form::Options units = form::unit_options(*ctx.names);
    switch (state.tab) {
        case 0: army_leader_tab(f, a, s, ctx, units); break;
        case 1: army_troops_tab(f, a, ctx, units); break;
        case 2: army_ai_tab(f, a); break;
        default: kit::faction_rows(f, a.faction, a.attitudes, s); break;
    }
    return kit::answer(
        state, body, panel, "Delete army", std::move(a), record,
        [n](qm::qmm::Army r) {
            return ::editor::command::EditArmy{std::move(r), n};
        },
        ::editor::command::DeleteArmy{n});
}

}  // namespace ui::editor::props

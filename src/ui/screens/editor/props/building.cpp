// The building's panel: what it is and where, its barracks and garrison, its
// trade, its faction and money, and the local events checked there.
#include <algorithm>

#include "authoring/editor/palette.hpp"
#include "authoring/editor/records.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/world/map_bytes.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/screens/editor/props/panel_kit.hpp"

namespace ui::editor::props {

namespace {

namespace bb = rules::world::map_bytes::building;
using rules::world::map_bytes::Field;
using form::Form;

constexpr uint8_t BUILDING_RUINS = 12;

void building_general_tab(Form& f, qm::qmm::Building& b, const qm::qmm::Scenario& s, const Context& ctx) {
    f.text("name", "Name", b.name);
    f.text("owner_name", "Neutral owner", b.owner_name);
    f.memo("description", "Description", b.description, 4);
    form::Options kinds;
    for (uint8_t t = 0; t < 16; ++t) kinds.emplace_back(t, ::editor::palette::building_type_label(t));
    f.pick("kind", "Building type", b.type_code, kinds);
    form::Options pictures;
    if (ctx.palette)
        for (const auto& p : ctx.palette->buildings)
            if (p.picture_type == b.picture_type)
                pictures.emplace_back(
                    p.variant,
                    i18n::fill(i18n::tr("Picture {n} ({w}x{h})"),
                               {{"n", unsigned(p.variant)}, {"w", unsigned(p.width)}, {"h", unsigned(p.height)}}));
    const uint8_t variant = b.picture_variant;
    if (pictures.empty()) f.num("variant", "Picture", b.picture_variant, 0, 255);
    else f.pick("variant", "Picture", b.picture_variant, pictures);
    // A new picture brings its own footprint.
    if (b.picture_variant != variant && ctx.palette) {
        const auto [w, h] = ctx.palette->footprint(b.picture_type, b.picture_variant);
        b.width = w, b.height = h;
    }
    f.num("picture_type", "Picture type", b.picture_type, 0, 15);
    f.num("x", "X (bottom-right)", b.x, 0, int64_t(s.header.width) - 1);
    f.num("y", "Y (bottom-right)", b.y, 0, int64_t(s.header.height) - 1);
    f.num("size_x", "Footprint width", b.width, 1, 12);
    f.num("size_y", "Footprint height", b.height, 1, 12);
    form::Options owners{{qm::qmm::Building::NO_OWNER, std::string(i18n::tr("(none: the neutral owner)"))}};
    for (size_t i = 1; i <= std::min<size_t>(s.armies.size(), 254); ++i)
        owners.emplace_back(int64_t(i), form::army_label(s, uint32_t(i)));
    f.pick("owner", "Owner army", b.owner, owners);
    f.pick("linked", "Linked building", b.linked_building, form::building_options(s));
    f.note(i18n::tr("A village's castle; a dungeon's other end."), look::DIM);
    f.section("Starts as the player's for");
    static constexpr std::string_view CLASSES[] = {"Knight", "Archmage", "Ranger"};
    for (size_t k = 0; k < 3; ++k)
        kit::edit_byte<uint8_t>(b, bb::STARTS_FOR[k],
                                [&](uint8_t& v) { f.flag("start" + std::to_string(k), CLASSES[k], v); });
}

void building_troops_tab(Form& f, qm::qmm::Building& b, const form::Options& units) {
    f.section("Barracks");
    kit::edit_byte<uint8_t>(b, bb::HAS_BARRACKS, [&](uint8_t& v) { f.flag("has_barracks", "Has barracks", v); });
    kit::edit_byte<uint8_t>(b, bb::ALL_TYPES,
                            [&](uint8_t& v) { f.flag("all_types", "Recruits all types (bandits too)", v); });
    f.slot_header("Unit", "At start", "Most");
    for (size_t i = 0; i < 6; ++i) {
        auto& slot = b.barracks[i];
        uint8_t unit = slot.unit, at_start = slot.start, most = slot.most;
        f.slot("bar" + std::to_string(i), units, unit, at_start, 9, most, 9);
        if (unit == slot.unit && at_start == slot.start && most == slot.most) continue;
        // An emptied slot keeps no numbers.
        slot = unit == 0 ? qm::qmm::HireSlot{} : qm::qmm::HireSlot{unit, at_start, most};
    }
    f.section("Garrison");
    f.troops("gar", units, b.garrison);
    kit::edit_byte<uint8_t>(b, bb::EXTRA_DEFENCE,
                            [&](uint8_t& v) { f.num("defence", "Extra defence (%)", v, 0, 255); });
    kit::edit_byte<uint8_t>(b, bb::GARRISON_AI_ONLY,
                            [&](uint8_t& v) { f.flag("ai_only", "Garrison serves the AI only", v); });
}

void building_trade_tab(Form& f, qm::qmm::Building& b, const Context& ctx) {
    const bool ruins = b.type_code == BUILDING_RUINS;
    f.section(ruins ? "Treasure (artefacts)" : "Goods always for sale");
    const form::Options arts = form::artefact_options(*ctx.names);
    for (size_t i = 0; i < 6; ++i) {
        uint16_t item = b.goods[i];
        f.pick("goods" + std::to_string(i), i18n::fill(i18n::tr("Slot {n}"), {{"n", i + 1}}), item, arts);
        if (item != b.goods[i]) ::editor::records::set_goods(b, i, item);
    }
    if (ruins) {
        f.num("treasure", "Treasure gold", b.highest_price, 0, 50000);
    } else {
        f.section("Random goods");
        f.num("random", "How many", b.prices_in_use, 0, 12);
        f.num("price_min", "Lowest price", b.lowest_price, 0, 50000);
        f.num("price_max", "Highest price", b.highest_price, 0, 50000);
    }
    f.section("Spells to learn");
    const form::Options spells = form::spell_options(*ctx.names);
    for (size_t i = 0; i < 6; ++i)
        f.pick("spell" + std::to_string(i), i18n::fill(i18n::tr("Spell {n}"), {{"n", i + 1}}), b.spells[i], spells);
}

void building_money_rows(Form& f, qm::qmm::Building& b) {
    f.section("Gold");
    kit::edit_byte<uint16_t>(b, bb::GOLD_INCOME, [&](uint16_t& v) { f.num("gold", "Income per day", v, 0, 2500); });
    kit::edit_byte<uint16_t>(b, bb::GOLD_MAX,
                             [&](uint16_t& v) { f.num("gold_max", "Most kept (villages)", v, 0, 25000); });
    f.section("Mana");
    kit::edit_byte<uint8_t>(b, bb::MANA_INCOME, [&](uint8_t& v) { f.num("mana", "Income per day", v, 0, 255); });
    kit::edit_byte<uint8_t>(b, bb::MANA_MAX, [&](uint8_t& v) { f.num("mana_max", "Most kept", v, 0, 255); });
}

void building_events_tab(Form& f, qm::qmm::Building& b, const qm::qmm::Scenario& s) {
    f.section("Local events");
    f.note(i18n::tr("Local events, quests and rumours checked here, in this order (edit them with the Events button)."),
           look::DIM);
    const auto used = ::editor::records::used_events(b.local_events, b.local_event_count);
    const form::ListAction act = f.event_list("events", used, form::event_options(s));
    if (const auto* add = std::get_if<form::list_action::Add>(&act)) {
        if (::editor::records::add_event(b.local_events, b.local_event_count, add->event)) f.mark("events");
    } else if (const auto* rm = std::get_if<form::list_action::Remove>(&act)) {
        if (::editor::records::remove_event(b.local_events, b.local_event_count, rm->position)) f.mark("events");
    }
}

}  // namespace

PanelResult building_panel(PanelState& state, const qm::qmm::Scenario& s, uint16_t n, const Context& ctx,
                           shell::Rect panel) {
    if (n == 0 || n > s.buildings.size() || !ctx.names) return std::nullopt;
    const qm::qmm::Building& record = s.buildings[n - 1];
    qm::qmm::Building b = record;
    static constexpr std::string_view TABS[] = {"General", "Troops", "Trade", "Faction", "Events"};
    const std::string title = ::editor::palette::building_type_label(record.type_code) + " #" + std::to_string(n) +
                              "  " + std::string(search::unicode::trim(record.name));
    kit::Body body = kit::begin(state, "b" + std::to_string(n), panel, title, TABS);
    Form& f = body.form;
    switch (state.tab) {
        case 0: building_general_tab(f, b, s, ctx); break;
        case 1: building_troops_tab(f, b, form::unit_options(*ctx.names)); break;
        case 2: building_trade_tab(f, b, ctx); break;
        case 3:
            kit::faction_rows(f, b.faction, b.attitudes, s);
            building_money_rows(f, b);
            break;
        default: building_events_tab(f, b, s); break;
    }
    return kit::answer(
        state, body, panel, "Delete building", std::move(b), record,
        [n](qm::qmm::Building r) {
            return ::editor::command::EditBuilding{std::move(r), n};
        },
        ::editor::command::DeleteBuilding{n});
}

}  // namespace ui::editor::props

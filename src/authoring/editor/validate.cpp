#include "authoring/editor/validate.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "authoring/editor/events.hpp"
#include "authoring/editor/geometry.hpp"
#include "authoring/editor/palette.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "formats/qm/text/text.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace editor::validate {

namespace {

using qm::qmm::Scenario;
using i18n::fill;
using i18n::tr;

const std::vector<EventField> FIELDS{
    {0, "Group"},
    {1, "Event type"},
    {2, "Start time"},
    {6, "Repeat period"},
    {8, "Active duration"},
    {10, "Hero archetype"},
    {11, "Squad count"},
    {13, "Army strength"},
    {15, "Army inactive"},
    {16, "Patrol army"},
    {17, "Patrol change"},
    {18, "Check current stats"},
    {19, "Level"},
    {21, "Gold (condition)"},
    {25, "Holiness and mana (condition)"},
    {29, "Check buildings"},
    {30, "Building 1"},
    {31, "Building 2"},
    {32, "Building 3"},
    {33, "Building 1 owner"},
    {34, "Building 2 owner"},
    {35, "Building 3 owner"},
    {36, "Check named squads"},
    {37, "Squad 1 unit"},
    {38, "Squad 2 unit"},
    {39, "Squad 3 unit"},
    {40, "Squad 1 name"},
    {41, "Squad 2 name"},
    {42, "Squad 3 name"},
    {43, "Squad 1 owner"},
    {44, "Squad 2 owner"},
    {45, "Squad 3 owner"},
    {46, "Check artefacts"},
    {47, "Artefact 1"},
    {48, "Artefact 2"},
    {49, "Artefact 3"},
    {50, "Artefact 1 owner"},
    {51, "Artefact 2 owner"},
    {52, "Artefact 3 owner"},
    {53, "Check defeated armies"},
    {54, "Defeated army 1"},
    {55, "Defeated army 2"},
    {56, "Check happened (yes)"},
    {57, "Happened (yes) 1"},
    {59, "Happened (yes) 2"},
    {61, "Check not happened"},
    {62, "Not happened 1"},
    {64, "Not happened 2"},
    {66, "Check beaten armies"},
    {67, "Beaten army 1"},
    {68, "Beaten army 2"},
    {69, "Check happened (no)"},
    {70, "Happened (no) 1"},
    {72, "Happened (no) 2"},
    {74, "Meet army"},
    {75, "Army active"},
    {76, "Ask a question"},
    {77, "Relative event"},
    {79, "Relative delay (hours)"},
    {81, "Spell on the player"},
    {82, "Picture"},
    {83, "Experience change"},
    {85, "Gold change"},
    {89, "Mana change"},
    {93, "Spell learned 1"},
    {97, "Unit added 1"},
    {101, "Added unit 1 name"},
    {105, "Unit removed 1"},
    {109, "Removed unit 1 name"},
    {113, "Artefact gained 1"},
    {117, "Artefact lost 1"},
    {121, "Army activated 1"},
    {122, "Army activated 2"},
    {123, "Army deactivated"},
    {124, "Quest completed"},
    {126, "Delay (hours)"},
    {128, "Lantern 1"},
    {136, "Removed units go to"},
    {137, "New hero class"},
    {138, "Chained event"},
    {140, "Subordinate"},
    {141, "Once"},
    {142, "Added units come from"},
    {143, "Move to the hero"},
    {144, "Show army"},
    {145, "Hero has 1 HP"},
    {146, "Army at home"},
    {147, "Battle with army"},
    {148, "No meeting"},
    {149, "Repeat after yes"},
};

constexpr uint32_t MAX_SIDE = 800, MAX_RECORDS = 255, MAX_EVENTS = 5000, MAX_GOLD = 32767;

class Checker {
public:
    Checker(const Scenario& s, const palette::Names* names) : s_(s), names_(names) {}

    std::vector<Issue> issues;

    void add(Place p, Severity sev, std::string text) { issues.push_back({std::move(text), p, sev}); }
    void error(Place p, std::string text) { add(p, Severity::Error, std::move(text)); }
    void warning(Place p, std::string text) { add(p, Severity::Warning, std::move(text)); }

    void building_ref(Place p, std::string_view what, uint32_t id) {
        if (id > s_.buildings.size())
            error(p,
                  fill(tr("{what} refers to building {id}, which does not exist"), {{"what", tr(what)}, {"id", id}}));
    }
    void army_ref(Place p, std::string_view what, uint32_t id) {
        if (id > s_.armies.size())
            error(p, fill(tr("{what} refers to army {id}, which does not exist"), {{"what", tr(what)}, {"id", id}}));
    }
    void event_ref(Place p, std::string_view what, uint32_t id) {
        if (id > s_.events.size())
            error(p, fill(tr("{what} refers to event {id}, which does not exist"), {{"what", tr(what)}, {"id", id}}));
    }
    // `what` already translated and filled.
    void unit_filled(Place p, std::string_view what, uint32_t id) {
        if (names_ && id != 0 && !palette::Names::has(names_->units, id))
            error(p, fill(tr("{what}: unit {id} is not in the game's unit list"), {{"what", what}, {"id", id}}));
    }
    void unit(Place p, std::string_view what, uint32_t id) { unit_filled(p, tr(what), id); }
    void artefact(Place p, std::string_view what, uint32_t id) {
        if (names_ && id != 0 && !palette::Names::has(names_->items, id))
            error(p, fill(tr("{what}: artefact {id} is not in the game's artefact list"),
                          {{"what", tr(what)}, {"id", id}}));
    }
    void spell(Place p, std::string_view what, uint32_t id) {
        if (names_ && id != 0 && !palette::Names::has(names_->spells, id))
            error(p, fill(tr("{what}: spell {id} is not in the game's spell list"), {{"what", tr(what)}, {"id", id}}));
    }
    void faction(Place p, uint8_t f) {
        if (f < 1 || f > 4)
            error(p, fill(tr("faction {f} is not one of 1-4 (player, ally, neighbour, enemy)"), {{"f", unsigned(f)}}));
    }
    void relations(Place p, std::string_view what, const std::array<int8_t, 4>& r) {
        if (std::any_of(r.begin(), r.end(), [](int8_t v) { return v < -3 || v > 3; }))
            error(p, fill(tr("{what} must lie between -3 and 3"), {{"what", tr(what)}}));
    }
    void string(Place p, std::string_view what, std::string_view text) { string_filled(p, tr(what), text); }
    void string_filled(Place p, std::string_view what, std::string_view text) {
        if (text.find('\0') != std::string_view::npos) {
            error(p, fill(tr("the {what} contains a NUL character"), {{"what", what}}));
            return;
        }
        // The writer keeps such a text as UTF-8 rather than losing characters.
        std::string bad;
        int found = 0;
        for (size_t i = 0; i < text.size() && found < 5;) {
            const size_t at = i;
            const char32_t c = text::next_utf8(text, i);
            if (qm::text::in_cp1251(c)) continue;
            bad.append(text.substr(at, i - at));
            ++found;
        }
        if (found)
            warning(p, fill(tr("the {what} has characters Windows-1251 cannot store ({bad}); it is saved as UTF-8, "
                               "which the original game shows garbled"),
                            {{"what", what}, {"bad", bad}}));
    }

    const palette::Names* names() const { return names_; }

private:
    const Scenario& s_;
    const palette::Names* names_;
};

bool outside(const Scenario& s, int64_t x, int64_t y) { return x >= s.header.width || y >= s.header.height; }

Place at(Place::Kind k, size_t n, size_t cap) { return {k, uint32_t(std::min(n, cap))}; }

void check_map(Checker& c, const Scenario& s, const palette::Palette* pal) {
    const auto& h = s.header;
    const Place m = Place::map();
    if (h.width < 1 || h.width > MAX_SIDE || h.height < 1 || h.height > MAX_SIDE)
        c.error(m, fill(tr("map size {w}x{h}: each side must be 1-{max}"),
                        {{"w", h.width}, {"h", h.height}, {"max", MAX_SIDE}}));
    const uint64_t need = uint64_t(h.width) * h.height;
    if (s.terrain.size() != need)
        c.error(m, fill(tr("the terrain has {cells} cells, the size needs {need}"),
                        {{"cells", s.terrain.size()}, {"need", need}}));
    if (h.width != h.height) c.warning(m, std::string(tr("the map is not square; every shipped map is")));
    for (uint8_t code : s.terrain)
        if (code > 15) {
            c.error(m, fill(tr("terrain code {c} is not one of the 16 surfaces"), {{"c", unsigned(code)}}));
            break;
        }
    for (size_t i = 0; i < s.objects.size(); ++i) {
        const auto& o = s.objects[i];
        const Place p{Place::Kind::Object, uint32_t(i)};
        if (outside(s, o.x, o.y))
            c.error(p, fill(tr("object at ({x}, {y}) is outside the map"), {{"x", o.x}, {"y", o.y}}));
        if (pal && !pal->has_object(o.object_class, o.sprite))
            c.error(p, fill(tr("the game has no picture for object class {class} sprite {sprite}"),
                            {{"class", unsigned(o.object_class)}, {"sprite", unsigned(o.sprite)}}));
    }
}

void check_settings(Checker& c, const Scenario& s) {
    const Place p = Place::scenario();
    static constexpr std::array<std::string_view, 4> WHAT{"title", "description", "campaign name", "next map"};
    for (size_t i = 0; i < 4; ++i) c.string(p, WHAT[i], s.texts[i]);
    const std::string& next = s.texts[3];
    if (!next.empty()) {
        std::string low = next;
        for (char& ch : low)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        if (low.size() < 4 || low.compare(low.size() - 4, 4, ".qmm") != 0)
            c.warning(p, fill(tr("the next map \"{file}\" should be a .QMm file name"), {{"file", next}}));
    }
    c.event_ref(p, "the victory event", s.header.victory_event);
    c.event_ref(p, "the defeat event", s.header.defeat_event);
    for (const auto& row : s.header.relations) c.relations(p, "the faction relations", row);
    if (s.header.scenario_kind > 2)
        c.error(p, fill(tr("scenario kind {kind} is not one of 0-2"), {{"kind", unsigned(s.header.scenario_kind)}}));
    if (s.named_characters.size() > 32)
        c.error(p, fill(tr("{n} named characters; at most 32 fit"), {{"n", s.named_characters.size()}}));
    for (size_t k = 0; k < s.named_characters.size(); ++k) {
        const auto& nc = s.named_characters[k];
        c.unit_filled(p, fill(tr("named character {n}"), {{"n", k + 1}}), nc.unit);
        c.string_filled(p, fill(tr("name of named character {n}"), {{"n", k + 1}}), nc.name);
    }
}

void check_classes(Checker& c, const Scenario& s) {
    for (size_t k = 0; k < 3; ++k) {
        const auto& hc = s.header.hero_classes[k];
        const Place p{Place::Kind::ClassStart, uint32_t(k)};
        if (outside(s, hc.start_x, hc.start_y))
            c.error(p, fill(tr("the start ({x}, {y}) is outside the map"), {{"x", hc.start_x}, {"y", hc.start_y}}));
        c.building_ref(p, "the start building", hc.start_building);
        for (const auto& t : hc.troops) c.unit(p, "starting troops", t.unit);
        for (uint8_t a : hc.artefacts) c.artefact(p, "starting artefacts", a);
        for (uint8_t sp : hc.spells) c.spell(p, "starting spells", sp);
        if (hc.gold > MAX_GOLD || hc.mana > MAX_GOLD)
            c.error(p, fill(tr("gold and mana must be at most {max} (the game reads 16 bits)"), {{"max", MAX_GOLD}}));
    }
}

geometry::CellRect covered(const qm::qmm::Building& b) {
    return geometry::Footprint::of(b.x, b.y, b.width, b.height).bounds();
}

bool is_bridge(uint8_t type) { return type == 13 || type == 14; }

void check_buildings(Checker& c, const Scenario& s, const palette::Palette* pal) {
    if (s.buildings.size() > MAX_RECORDS)
        c.error(Place::map(), fill(tr("{n} buildings; at most {max} can be referred to"),
                                   {{"n", s.buildings.size()}, {"max", MAX_RECORDS}}));
    for (size_t i = 0; i < s.buildings.size(); ++i) {
        const auto& b = s.buildings[i];
        const Place p = at(Place::Kind::Building, i + 1, 65535);
        if (b.type_code > 15)
            c.error(p, fill(tr("building type {kind} is not one of 0-15"), {{"kind", unsigned(b.type_code)}}));
        if (b.width == 0 || b.height == 0) c.error(p, std::string(tr("the footprint size must be at least 1x1")));
        const auto r = covered(b);
        if (r.x0 < 0 || r.y0 < 0 || outside(s, b.x, b.y))
            c.error(p, fill(tr("the footprint of the {kind} at ({x}, {y}) reaches outside the map"),
                            {{"kind", palette::building_type_label(b.type_code)}, {"x", b.x}, {"y", b.y}}));
        if (!is_bridge(b.type_code))
            for (size_t j = 0; j < i; ++j)
                if (!is_bridge(s.buildings[j].type_code) && covered(s.buildings[j]).intersects(r)) {
                    c.warning(p, fill(tr("overlaps building {n}"), {{"n", j + 1}}));
                    break;
                }
        if (pal) {
            const auto pic = pal->picture(b.picture_type, b.picture_variant);
            if (!pic)
                c.error(p, fill(tr("the game has no picture {variant} of type {kind}"),
                                {{"variant", unsigned(b.picture_variant)}, {"kind", unsigned(b.picture_type)}}));
            else if (pic->width != b.width || pic->height != b.height)
                c.warning(p, fill(tr("footprint {w}x{h} differs from its picture's {pw}x{ph}"),
                                  {{"w", unsigned(b.width)},
                                   {"h", unsigned(b.height)},
                                   {"pw", unsigned(pic->width)},
                                   {"ph", unsigned(pic->height)}}));
        }
        if (b.local_event_count > 64)
            c.error(p, fill(tr("{n} local events; at most {max} fit"),
                            {{"n", unsigned(b.local_event_count)}, {"max", 64}}));
        for (size_t k = 0; k < std::min<size_t>(b.local_event_count, 64); ++k)
            if (b.local_events[k] != 0) c.event_ref(p, "a local event", b.local_events[k]);
        if (b.owner >= 1 && b.owner <= 254) c.army_ref(p, "the owner", b.owner);
        c.building_ref(p, "the linked building", b.linked_building);
        if (b.linked_building == i + 1) c.warning(p, std::string(tr("is linked to itself")));
        c.faction(p, b.faction);
        c.relations(p, "attitudes", b.attitudes);
        for (const auto& g : b.garrison) c.unit(p, "garrison", g.unit);
        for (const auto& h : b.barracks) {
            c.unit(p, "barracks", h.unit);
            if (h.unit != 0 && h.most < h.start)
                c.warning(p, fill(tr("barracks start with {start} units but hold at most {max}"),
                                  {{"start", unsigned(h.start)}, {"max", unsigned(h.most)}}));
        }
        for (uint16_t g : b.goods) c.artefact(p, "goods", g);
        for (uint8_t sp : b.spells) c.spell(p, "spells for sale", sp);
        if (b.type_code != 12 && b.prices_in_use != 0 && b.lowest_price > b.highest_price)
            c.warning(p, fill(tr("the lowest price {low} is above the highest {high}"),
                              {{"low", b.lowest_price}, {"high", b.highest_price}}));
        c.string(p, "name", b.name);
        c.string(p, "owner name", b.owner_name);
        c.string(p, "description", b.description);
    }
}

void check_armies(Checker& c, const Scenario& s) {
    if (s.armies.size() > MAX_RECORDS)
        c.error(Place::map(),
                fill(tr("{n} armies; at most {max} fit"), {{"n", s.armies.size()}, {"max", MAX_RECORDS}}));
    for (size_t i = 0; i < s.armies.size(); ++i) {
        const auto& a = s.armies[i];
        const Place p = at(Place::Kind::Army, i + 1, 255);
        if (a.id != i + 1)
            c.error(p, fill(tr("stores id {id}; armies must be numbered in order"), {{"id", unsigned(a.id)}}));
        if (outside(s, a.x, a.y)) c.error(p, fill(tr("({x}, {y}) is outside the map"), {{"x", a.x}, {"y", a.y}}));
        if (a.model < 1 || a.model > 12)
            c.error(p, fill(tr("map model {model} is not one of 1-12"), {{"model", unsigned(a.model)}}));
        c.building_ref(p, "the home building", a.home_building);
        const uint8_t named = a.unknown_53[58 - 53];
        if (named > s.named_characters.size())
            c.error(p, fill(tr("named character {n} does not exist"), {{"n", unsigned(named)}}));
        c.unit(p, "the leader", a.leader);
        bool any = a.leader != 0;
        for (const auto& t : a.troops) {
            c.unit(p, "troops", t.unit);
            any = any || t.unit || t.level || t.count;
        }
        if (!any) c.warning(p, std::string(tr("has neither a leader nor troops")));
        for (uint8_t art : a.artefacts) c.artefact(p, "carried artefacts", art);
        c.spell(p, "the spell on the army", a.spell);
        c.faction(p, a.faction);
        c.relations(p, "attitudes", a.attitudes);
        if (a.target_model > 4)
            c.error(p, fill(tr("target model {model} is not one of 0-4"), {{"model", unsigned(a.target_model)}}));
        c.string(p, "name", a.name);
        c.string(p, "leader name", a.leader_name);
        c.string(p, "description", a.description);
    }
}

void check_points(Checker& c, const Scenario& s) {
    if (s.points.size() > MAX_RECORDS)
        c.error(Place::map(),
                fill(tr("{n} points; at most {max} fit"), {{"n", s.points.size()}, {"max", MAX_RECORDS}}));
    for (size_t i = 0; i < s.points.size(); ++i) {
        const auto& pt = s.points[i];
        const Place p = at(Place::Kind::Point, i + 1, 255);
        if (pt.id != i + 1)
            c.error(p, fill(tr("stores id {id}; points must be numbered in order"), {{"id", unsigned(pt.id)}}));
        if (outside(s, pt.x, pt.y)) c.error(p, fill(tr("({x}, {y}) is outside the map"), {{"x", pt.x}, {"y", pt.y}}));
        if (pt.model != 8 && pt.model != 9)
            c.error(p, fill(tr("model {model} is neither 8 (lantern) nor 9 (event point)"),
                            {{"model", unsigned(pt.model)}}));
        if (pt.event_count > 10)
            c.error(p, fill(tr("{n} events; at most {max} fit"), {{"n", unsigned(pt.event_count)}, {"max", 10}}));
        for (uint16_t e : pt.events)
            if (e != 0) c.event_ref(p, "an attached event", e);
        if (pt.radius > 24)
            c.warning(p, fill(tr("radius {r} is above the original's 24"), {{"r", unsigned(pt.radius)}}));
    }
}

bool trimmed_empty(std::string_view t) { return search::unicode::trim(t).empty(); }

void check_opcode(Checker& c, const Scenario& s, const qm::qmm::Event& e, size_t number, Place p, uint8_t op) {
    const auto info = events::opcode_info(op);
    const std::array<int16_t, 3> values{int16_t(e.results.experience), int16_t(e.results.gold),
                                        int16_t(e.results.mana)};
    const int64_t armies = s.armies.size(), buildings = s.buildings.size(), evs = s.events.size();
    for (size_t k = 0; k < 3; ++k) {
        const int64_t v = values[k];
        bool bad = false;
        switch (info->params[k].kind) {
            case events::ParamKind::ArmyOrBuilding: bad = (v > 0 && v > armies) || (v < 0 && -v > buildings); break;
            case events::ParamKind::Army: bad = v < 0 || v > armies; break;
            case events::ParamKind::RelativeEvent: bad = int64_t(number) + v < 1 || int64_t(number) + v > evs; break;
            case events::ParamKind::EventField: bad = !is_event_field(int32_t(v)); break;
            case events::ParamKind::NamedCharacter: bad = v < 1 || v > int64_t(s.named_characters.size()); break;
            case events::ParamKind::Unit:
                bad = v < 1 || (c.names() && !palette::Names::has(c.names()->units, uint32_t(v)));
                break;
            case events::ParamKind::Number:
            case events::ParamKind::Unused: break;
        }
        if (bad)
            c.warning(p, fill(tr("opcode {code} ({name}): {label} = {v} names nothing on this map"),
                              {{"code", unsigned(op)},
                               {"name", tr(info->name)},
                               {"label", tr(info->params[k].label)},
                               {"v", v}}));
    }
    if (const auto second = events::second_edit(e)) {
        const int64_t target = int64_t(number) + second->shift;
        if (target < 1 || target > evs) {
            const std::string shift = (second->shift < 0 ? "" : "+") + std::to_string(second->shift);
            c.warning(p, fill(tr("opcode {code}: the second setting's target event ({shift}) does not exist"),
                              {{"code", unsigned(op)}, {"shift", shift}}));
        }
        if (!is_event_field(second->field))
            c.warning(p, fill(tr("opcode {code}: the second setting's field {field} is not a field"),
                              {{"code", unsigned(op)}, {"field", second->field}}));
    }
}

void check_events(Checker& c, const Scenario& s) {
    if (s.events.size() > MAX_EVENTS)
        c.error(Place::map(), fill(tr("{n} events; the original editor holds at most {max}"),
                                   {{"n", s.events.size()}, {"max", MAX_EVENTS}}));
    const size_t nb = s.buildings.size(), na = s.armies.size(), ne = s.events.size(), np = s.points.size();
    const size_t nn = s.named_characters.size();
    for (size_t k = 0; k < s.events.size(); ++k) {
        const auto& e = s.events[k];
        const auto& co = e.conditions;
        const auto& re = e.results;
        const Place p = at(Place::Kind::Event, k + 1, 65535);
        const auto op = events::opcode_of(e);
        if (e.kind < 1 || e.kind > 4)
            c.error(p, fill(tr("type {kind} is not one of 1-4 (global, local, quest, rumour)"),
                            {{"kind", unsigned(e.kind)}}));
        if (e.archetype > 3)
            c.error(p, fill(tr("hero archetype {n} is not one of 0-3"), {{"n", unsigned(e.archetype)}}));
        for (uint8_t b : co.buildings)
            if (b > nb) c.building_ref(p, "a building condition", b);
        const auto army_list = [&](std::initializer_list<uint8_t> ids, std::string_view what) {
            for (uint8_t a : ids)
                if (a > na) c.army_ref(p, what, a);
        };
        army_list({co.meet_army, co.army_active, co.army_inactive, co.army_at_home, co.defeated_armies[0],
                   co.defeated_armies[1], co.beaten_armies[0], co.beaten_armies[1]},
                  "a condition");
        army_list({re.activate_armies[0], re.activate_armies[1], re.deactivate_army, re.show_army, re.start_battle_with,
                   re.removed_units_to_army, re.units_from_army},
                  "a result");
        if (!op) c.army_ref(p, "the patrol change", re.patrol_army);
        for (uint16_t l :
             {re.relative_event, re.completes_quest, re.chained_event, co.happened_yes[0], co.happened_yes[1],
              co.not_happened[0], co.not_happened[1], co.happened_no[0], co.happened_no[1]})
            c.event_ref(p, "a condition or result", l);
        if (re.completes_quest != 0 && re.completes_quest <= ne && s.events[re.completes_quest - 1].kind != 3)
            c.error(p, fill(tr("completes event {id}, which is not a quest"), {{"id", re.completes_quest}}));
        for (uint16_t l : re.light_lanterns)
            if (l > np) c.error(p, fill(tr("lights point {l}, which does not exist"), {{"l", l}}));
        const auto named = [&](std::span<const uint8_t> ids, std::string_view what) {
            for (uint8_t n : ids)
                if (n > nn)
                    c.error(p, fill(tr("{what}: named character {n} does not exist"),
                                    {{"what", tr(what)}, {"n", unsigned(n)}}));
        };
        named(co.units_named, "named squads");
        named(re.units_add_named, "units added");
        named(re.units_remove_named, "units removed");
        const auto owners = [&](std::span<const uint8_t> os) {
            for (uint8_t o : os)
                if (o >= 7) c.error(p, fill(tr("owner code {o} is not one of 0-6"), {{"o", unsigned(o)}}));
        };
        owners(co.buildings_owner);
        owners(co.units_owner);
        owners(co.artifacts_owner);
        for (uint8_t u : co.units) c.unit(p, "the event", u);
        for (uint8_t u : re.units_add) c.unit(p, "the event", u);
        for (uint8_t u : re.units_remove)
            if (u != 254 && u != 255) c.unit(p, "the event", u);
        c.unit(p, "the event", re.new_hero_class);
        if (re.picture != 0 && re.picture != 200 && re.picture != 201) c.unit(p, "the picture", re.picture);
        for (uint8_t a : co.artifacts) c.artefact(p, "the event", a);
        for (uint8_t a : re.artifacts_add) c.artefact(p, "the event", a);
        for (uint8_t a : re.artifacts_remove) c.artefact(p, "the event", a);
        for (uint8_t sp : re.spells_learned) c.spell(p, "the event", sp);
        c.spell(p, "the event", re.cast_spell);
        for (const auto& m : events::flag_problems(e.title)) c.error(p, fill(tr("flag script: {m}"), {{"m", m}}));
        if (co.confirm_question != 0 && trimmed_empty(e.question) && trimmed_empty(e.message))
            c.warning(p, std::string(tr("asks a question but has neither a question nor a message text")));
        if (op) check_opcode(c, s, e, k + 1, p, *op);
        if (e.picture) {
            const auto& pic = *e.picture;
            if (pic.size() >= 65536) {
                c.error(p, std::string(tr("the event picture is larger than 65535 bytes")));
            } else if (pic.size() < 4 ||
                       pic.size() != 2 * size_t(pic[0] | pic[1] << 8) * size_t(pic[2] | pic[3] << 8) + 4) {
                c.warning(p, std::string(tr("the event picture's size does not match its data")));
            }
        }
        c.string(p, "title", e.title);
        c.string(p, "question", e.question);
        c.string(p, "message", e.message);
    }
}

uint32_t u32le(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;  // little-endian hosts only, as the rest of the reader
}

}  // namespace

std::string Place::text() const {
    switch (kind) {
        case Kind::Map: return std::string(tr("Map"));
        case Kind::Scenario: return std::string(tr("Scenario settings"));
        case Kind::ClassStart: {
            static constexpr std::array<std::string_view, 3> CLASSES{"Knight", "Archmage", "Ranger"};
            return fill(tr("{class} start"), {{"class", tr(n < 3 ? CLASSES[n] : "Hero")}});
        }
        case Kind::Object: return fill(tr("Object {n}"), {{"n", uint64_t(n) + 1}});
        case Kind::Building: return fill(tr("Building {id}"), {{"id", n}});
        case Kind::Army: return fill(tr("Army {id}"), {{"id", n}});
        case Kind::Point: return fill(tr("Point {id}"), {{"id", n}});
        case Kind::Event: return fill(tr("Event {id}"), {{"id", n}});
    }
    return {};
}

std::string Issue::display() const {
    return place.text() + " (" + std::string(tr(severity == Severity::Error ? "error" : "warning")) + "): " + text;
}

const std::vector<EventField>& event_fields() { return FIELDS; }

bool is_event_field(int32_t offset) {
    return std::any_of(FIELDS.begin(), FIELDS.end(), [&](const EventField& f) { return f.offset == offset; });
}

std::vector<uint8_t> default_writer(const Scenario& s) { return s.to_payload(); }

bool has_errors(const std::vector<Issue>& issues) {
    return std::any_of(issues.begin(), issues.end(), [](const Issue& i) { return i.severity == Severity::Error; });
}

base::Result<std::vector<uint8_t>, std::string> self_check(const Scenario& s, Writer writer,
                                                           const std::vector<uint8_t>* read_from) {
    auto payload = writer(s);
    const bool read_before = read_from && payload == *read_from;
    std::optional<Scenario> back;
    if (!read_before) {
        auto b = Scenario::parse_payload(payload);
        if (!b) return base::err(fill(tr("the written map does not read back: {e}"), {{"e", b.error().text()}}));
        back = std::move(*b);
        if (back->buildings.size() != s.buildings.size() || back->events.size() != s.events.size() ||
            back->armies.size() != s.armies.size() || back->points.size() != s.points.size())
            return base::err(std::string(tr("the written map has a different number of records")));
    }
    const Scenario& r = read_before ? s : *back;
    const auto texts_bad = [&] {
        if (payload.size() < 288) return true;
        const uint64_t text_start = u32le(payload, qm::qmm::Frame::TEXT_OFFSET_AT);
        uint64_t pictures = u32le(payload, qm::qmm::Frame::PICTURE_LENGTH_AT);
        for (const auto& e : r.events)
            if (e.picture) pictures += e.picture->size();
        if (pictures > payload.size()) return true;
        const uint64_t pictures_at = payload.size() - pictures;
        if (text_start > pictures_at) return true;
        const auto nuls = std::count(payload.begin() + text_start, payload.begin() + pictures_at, uint8_t(0));
        return uint64_t(nuls) !=
               3 * (r.buildings.size() + r.armies.size() + r.events.size()) + r.named_characters.size() + 4;
    };
    if (texts_bad())
        return base::err(std::string(tr("the written map has a different number of texts than its records need")));
    if (read_before) return payload;
    // Equal counts can still hide a changed field or text.
    if (!(r == s)) return base::err(std::string(tr("the written map reads back different")));
    if (writer(r) != payload)
        return base::err(std::string(tr("the written map does not serialise back to the same bytes")));
    return payload;
}

std::vector<Issue> validate(const Scenario& s, const palette::Names* names, const palette::Palette* palette,
                            Writer writer, const std::vector<uint8_t>* read_from) {
    Checker c(s, names);
    const palette::Palette* pal = palette && palette->from_sprites ? palette : nullptr;
    check_map(c, s, pal);
    check_settings(c, s);
    check_classes(c, s);
    check_buildings(c, s, pal);
    check_armies(c, s);
    check_points(c, s);
    check_events(c, s);
    if (!has_errors(c.issues)) {
        if (auto r = self_check(s, writer, read_from); !r) c.error(Place::map(), std::move(r).error());
    }
    std::stable_sort(c.issues.begin(), c.issues.end(),
                     [](const Issue& a, const Issue& b) { return a.severity > b.severity; });
    return std::move(c.issues);
}

}  // namespace editor::validate

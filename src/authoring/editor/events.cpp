#include "authoring/editor/events.hpp"

#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/events/engine.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace editor::events {

namespace {

using K = ParamKind;
constexpr std::string_view TARGET = "Target event (+ down, - up)";
constexpr std::string_view FIELD = "Field (byte offset)";
constexpr std::string_view ARMY_OR_BUILDING = "Army (0 = player, -N = building N)";
constexpr Param NONE{"", K::Unused};

constexpr std::array<OpcodeInfo, 20> TABLE{{
    {std::nullopt,
     "Edit an event: add",
     {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value added", K::Number}}},
     1,
     false},
    {std::nullopt,
     "Edit an event: set",
     {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value set", K::Number}}},
     2,
     false},
    {std::nullopt,
     "Check an event: field at most",
     {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value", K::Number}}},
     3,
     true},
    {std::nullopt,
     "Check an event: field equal",
     {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value", K::Number}}},
     4,
     true},
    {std::nullopt,
     "Check an event: field at least",
     {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value", K::Number}}},
     5,
     true},
    {"the four artefacts gained",
     "Equip a unit",
     {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (0 = leader)", K::Number}, NONE}},
     6,
     false},
    {std::nullopt,
     "Replace a unit",
     {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (0 = leader)", K::Number}, {"New unit", K::Unit}}},
     7,
     false},
    {std::nullopt,
     "Set an army's speed",
     {{{"Army (0 = player)", K::Army}, {"Speed (1 = +5 ... 8 = -3)", K::Number}, NONE}},
     8,
     false},
    {std::nullopt,
     "Change faction",
     {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Faction (1 player ... 4 enemy)", K::Number}, NONE}},
     9,
     false},
    {std::nullopt,
     "Change an attitude",
     {{{ARMY_OR_BUILDING, K::ArmyOrBuilding},
       {"Towards (0 player ... 3 enemy)", K::Number},
       {"Attitude (-3 to 3)", K::Number}}},
     10,
     false},
    {"the spells learned",
     "Lasting spells",
     {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (-1 = every unit)", K::Number}, NONE}},
     11,
     false},
    {std::nullopt,
     "Place a named character",
     {{{ARMY_OR_BUILDING, K::ArmyOrBuilding},
       {"Unit slot (0 = leader)", K::Number},
       {"Named character", K::NamedCharacter}}},
     12,
     false},
    {std::nullopt,
     "Give experience",
     {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (-1 = every unit)", K::Number}, {"Experience", K::Number}}},
     13,
     false},
    {"the spells learned",
     "Check spells",
     {{{"Army (0 = player)", K::Army}, {"Unit slot (-1 = every unit)", K::Number}, NONE}},
     14,
     true},
    {"the chained event (the victory event)",
     "Campaign branch",
     {{{"Map number", K::Number}, {"Variant", K::Number}, NONE}},
     15,
     false},
    {"the spells learned", "Forget spells", {{NONE, NONE, NONE}}, 16, false},
    {std::nullopt, "Change the map figure", {{{"Army", K::Army}, {"Figure (0-12)", K::Number}, NONE}}, 17, false},
    {std::nullopt,
     "Random digit of its counter flag",
     {{{"Lowest character code", K::Number}, {"Highest character code", K::Number}, NONE}},
     18,
     false},
    {"strength, gold and mana conditions: army and cell to check",
     "AI army target / position check",
     {{{"Army to send (1-255)", K::Army}, {"Target X", K::Number}, {"Target Y", K::Number}}},
     19,
     false},
    {std::nullopt, "Teleport the player", {{{"X", K::Number}, {"Y", K::Number}, NONE}}, 20, false},
}};

constexpr std::array<std::string_view, 4> TYPE_LABELS{"Global", "Local", "Quest", "Rumour"};

bool has_white_space(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (search::unicode::is_white_space(text::next_utf8(s, i))) return true;
    return false;
}

}  // namespace

const std::array<OpcodeInfo, 20>& opcode_table() { return TABLE; }

std::optional<OpcodeInfo> opcode_info(uint8_t code) {
    if (code < 1 || code > 20) return std::nullopt;
    return TABLE[code - 1];
}

std::optional<uint8_t> opcode_of(const qm::qmm::Event& e) {
    const uint8_t op = e.results.patrol_delta;
    if (e.results.no_meeting == 1 && op >= 1 && op <= 20) return op;
    return std::nullopt;
}

std::string kind_label(uint8_t type) {
    return std::string(i18n::tr(type >= 1 && type <= 4 ? TYPE_LABELS[type - 1] : "Unknown type"));
}

std::string event_label(const qm::qmm::Scenario& s, uint16_t number) {
    std::string out = "#" + std::to_string(number);
    if (number == 0 || number > s.events.size()) return out + " " + std::string(i18n::tr("(missing)"));
    const std::string text = s.events[number - 1].title_text();
    const std::string_view shown = search::unicode::trim(text);
    if (!shown.empty()) out.append(" ").append(shown);
    return out;
}

TitleParts split_title(std::string_view title) {
    const size_t pct = title.find('%');
    if (pct == std::string_view::npos) return {std::string(title), {}, {}};
    const std::string_view rest = title.substr(pct + 1);
    const size_t eq = rest.find('=');
    if (eq == std::string_view::npos) return {std::string(title.substr(0, pct)), std::string(rest), {}};
    return {std::string(title.substr(0, pct)), std::string(rest.substr(0, eq)), std::string(rest.substr(eq + 1))};
}

std::string compose_title(const TitleParts& p) {
    std::string out = p.text;
    if (!p.action.empty() && (p.action[0] == '+' || p.action[0] == '-')) {
        out.append("%").append(p.action);
        if (!p.test.empty()) out.append("=").append(p.test);
    } else if (!p.test.empty()) {
        out.append("%=").append(p.test);
    }
    return out;
}

std::string with_flags(std::string_view title, std::string_view action, std::string_view test) {
    return compose_title({split_title(title).text, std::string(action), std::string(test)});
}

std::string with_name(std::string_view title, std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != '%') out.push_back(c);
    if (const size_t pct = title.find('%'); pct != std::string_view::npos) out.append(title.substr(pct));
    return out;
}

int16_t Threshold::raw(uint16_t magnitude, bool at_least) {
    const int16_t m = int16_t(std::min<uint16_t>(magnitude, 32767));
    return at_least ? m : int16_t(-m);
}

std::optional<std::string> bad_flag_name(std::string_view name) {
    if (name.empty()) return std::string(i18n::tr("a flag name is empty"));
    if (name.find_first_of("%=") != std::string_view::npos)
        return i18n::fill(i18n::tr("the flag name \"{n}\" contains % or ="), {{"n", name}});
    if (has_white_space(name)) return i18n::fill(i18n::tr("the flag name \"{n}\" contains a space"), {{"n", name}});
    return std::nullopt;
}

std::vector<std::string> flag_problems(std::string_view title) {
    std::vector<std::string> out;
    const size_t pct = title.find('%');
    if (pct == std::string_view::npos) return out;
    const std::string_view rest = title.substr(pct + 1);
    if (rest.find('%') != std::string_view::npos) out.emplace_back(i18n::tr("the title has more than one %"));
    if (rest.empty()) {
        out.emplace_back(i18n::tr("the title ends with % but has no flag script"));
        return out;
    }
    const size_t eq = rest.find('=');
    const std::string_view action = rest.substr(0, eq);
    if (!action.empty()) {
        if (action[0] == '+' || action[0] == '-') {
            if (auto p = bad_flag_name(action.substr(1))) out.push_back(std::move(*p));
        } else {
            out.push_back(i18n::fill(i18n::tr("the flag action \"{set}\" must start with + (set) or - (clear)"),
                                     {{"set", action}}));
        }
    }
    if (eq != std::string_view::npos) {
        std::string_view test = rest.substr(eq + 1);
        if (!test.empty() && test[0] == '/') test.remove_prefix(1);
        if (auto p = bad_flag_name(test)) out.push_back(std::move(*p));
    }
    return out;
}

void set_opcode(qm::qmm::Event& e, bool on, uint8_t code) {
    if (on) {
        e.results.no_meeting = 1;
        e.results.patrol_delta = std::clamp<uint8_t>(code, 1, 20);
    } else if (opcode_of(e)) {
        e.results.patrol_delta = 0;
    }
}

std::optional<Edit> second_edit(const qm::qmm::Event& e) {
    const auto edits = rules::events::event_edits(e);
    if (edits.size() != 2) return std::nullopt;
    const auto& r = edits[1];
    return Edit{r[0], int16_t(r[1]), int16_t(r[2]), int16_t(r[3])};
}

void set_second_edit(qm::qmm::Event& e, const std::optional<Edit>& edit) {
    auto& c = e.conditions;
    if (edit) {
        c.squad_count = std::clamp<uint16_t>(edit->opcode, 1, 5);
        c.gold = uint16_t(edit->shift);
        c.level = uint16_t(edit->field);
        c.holiness_mana = uint16_t(edit->value);
    } else if (c.squad_count >= 1 && c.squad_count <= 5) {
        c.squad_count = 0;
    }
}

void set_repeat_days(qm::qmm::Event& e, uint32_t days) { e.repeat = uint16_t(std::min<uint32_t>(days, 45) * 1440); }
void set_duration_hours(qm::qmm::Event& e, uint32_t hours) {
    e.duration = uint16_t(std::min<uint32_t>(hours, 1092) * 60);
}

std::vector<Link> event_links(uint16_t number, const qm::qmm::Event& e) {
    const auto& c = e.conditions;
    const auto& r = e.results;
    const std::array<Link, 9> fields{{
        {c.happened_yes[0], "happened with yes"},
        {c.happened_yes[1], "happened with yes"},
        {c.happened_no[0], "happened with no"},
        {c.happened_no[1], "happened with no"},
        {c.not_happened[0], "not happened"},
        {c.not_happened[1], "not happened"},
        {r.relative_event, "relative event"},
        {r.completes_quest, "quest completed"},
        {r.chained_event, "chained event"},
    }};
    std::vector<Link> out;
    for (const auto& l : fields)
        if (l.event != 0) out.push_back(l);
    for (const auto& edit : rules::events::event_edits(e)) {
        const int16_t shift = int16_t(edit[1]);
        const int32_t target = int32_t(number) + shift;
        if (shift != 0 && target >= 1 && target <= 65535) out.push_back({uint16_t(target), "edited by its opcode"});
    }
    return out;
}

std::string RefSite::text() const {
    const std::string n = std::to_string(id);
    switch (kind) {
        case Kind::Event: return i18n::fill(i18n::tr("event {id} ({what})"), {{"id", n}, {"what", i18n::tr(what)}});
        case Kind::Building: return i18n::fill(i18n::tr("building {id}"), {{"id", n}});
        case Kind::Point: return i18n::fill(i18n::tr("point {id}"), {{"id", n}});
        case Kind::Victory: return std::string(i18n::tr("the victory event"));
        case Kind::Defeat: return std::string(i18n::tr("the defeat event"));
    }
    return {};
}

namespace {

bool holds(std::span<const uint16_t> slots, uint16_t number) {
    return number != 0 && std::find(slots.begin(), slots.end(), number) != slots.end();
}

std::span<const uint16_t> used_slots(const qm::qmm::Building& b) {
    return std::span<const uint16_t>(b.local_events)
        .first(std::min<size_t>(b.local_event_count, b.local_events.size()));
}

}  // namespace

std::vector<RefSite> references_to(const qm::qmm::Scenario& s, uint16_t number) {
    std::vector<RefSite> out;
    if (number == 0) return out;
    for (size_t i = 0; i < s.events.size() && i < 65535; ++i)
        for (const auto& l : event_links(uint16_t(i + 1), s.events[i]))
            if (l.event == number) out.push_back({RefSite::Kind::Event, uint16_t(i + 1), l.label});
    const Places at = places_of(s, number);
    for (uint16_t b : at.buildings) out.push_back({RefSite::Kind::Building, b, {}});
    for (uint8_t p : at.points) out.push_back({RefSite::Kind::Point, p, {}});
    if (s.header.victory_event == number) out.push_back({RefSite::Kind::Victory, 0, {}});
    if (s.header.defeat_event == number) out.push_back({RefSite::Kind::Defeat, 0, {}});
    return out;
}

Places places_of(const qm::qmm::Scenario& s, uint16_t number) {
    Places out;
    for (size_t i = 0; i < s.buildings.size(); ++i)
        if (holds(used_slots(s.buildings[i]), number)) out.buildings.push_back(uint16_t(i + 1));
    // A point is looked at in all ten slots, whatever its count says.
    for (const auto& p : s.points)
        if (holds(p.events, number)) out.points.push_back(p.id);
    return out;
}

bool EventFilter::matches(const qm::qmm::Event& e) const {
    if (type && *type != e.kind) return false;
    if (group && *group != e.group_colour) return false;
    const std::string wanted = search::unicode::lower(search::unicode::trim(search));
    return wanted.empty() || search::unicode::lower(e.title_text()).find(wanted) != std::string::npos;
}

std::vector<uint16_t> filtered(const qm::qmm::Scenario& s, const EventFilter& filter) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < s.events.size() && i < 65535; ++i)
        if (filter.matches(s.events[i])) out.push_back(uint16_t(i + 1));
    return out;
}

qm::qmm::Event new_event(const qm::qmm::Scenario& s, uint8_t type) {
    qm::qmm::Event e;
    const std::string kind = search::unicode::lower(kind_label(type));
    e.title = i18n::fill(i18n::tr("New {kind} event"), {{"kind", kind}});
    e.kind = type;
    e.start_time = s.header.start_value;
    e.once = 1;
    e.flags = qm::qmm::FlagScript::from_title(e.title);
    return e;
}

std::optional<std::vector<uint8_t>> picture_from_rgba(uint32_t width, uint32_t height, std::span<const uint8_t> rgba) {
    constexpr uint32_t SIDE = 128;
    if (width == 0 || height == 0 || rgba.size() / 4 / width < height) return std::nullopt;
    std::vector<uint8_t> out(4 + SIDE * SIDE * 2);
    out[0] = out[2] = SIDE;
    for (uint32_t r = 0; r < SIDE; ++r) {
        const uint64_t sy = uint64_t(height) * r / SIDE;
        for (uint32_t c = 0; c < SIDE; ++c) {
            const uint64_t sx = uint64_t(width) * c / SIDE;
            const uint8_t* p = rgba.data() + (sy * width + sx) * 4;
            const uint16_t v = uint16_t(0xF000 | (p[0] >> 4) << 8 | (p[1] & 0xF0) | (p[2] >> 4));
            uint8_t* o = out.data() + 4 + (size_t(r) * SIDE + c) * 2;
            o[0] = uint8_t(v);
            o[1] = uint8_t(v >> 8);
        }
    }
    return out;
}

}  // namespace editor::events

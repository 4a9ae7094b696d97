#include "editor/events.hpp"

#include "i18n/fill.hpp"
#include "i18n/tr.hpp"
#include "qm/qmm/scenario.hpp"
#include "rules/events/engine.hpp"
#include "search/unicode.hpp"
#include "text/utf8.hpp"

namespace editor::events {

namespace {

using K = ParamKind;
constexpr std::string_view TARGET = "Target event (+ down, - up)";
constexpr std::string_view FIELD = "Field (byte offset)";
constexpr std::string_view ARMY_OR_BUILDING = "Army (0 = player, -N = building N)";
constexpr Param NONE{"", K::Unused};

constexpr std::array<OpcodeInfo, 20> TABLE{{
    {std::nullopt, "Edit an event: add", {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value added", K::Number}}}, 1, false},
    {std::nullopt, "Edit an event: set", {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value set", K::Number}}}, 2, false},
    {std::nullopt, "Check an event: field at most", {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value", K::Number}}}, 3, true},
    {std::nullopt, "Check an event: field equal", {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value", K::Number}}}, 4, true},
    {std::nullopt, "Check an event: field at least", {{{TARGET, K::RelativeEvent}, {FIELD, K::EventField}, {"Value", K::Number}}}, 5, true},
    {"the four artefacts gained", "Equip a unit", {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (0 = leader)", K::Number}, NONE}}, 6, false},
    {std::nullopt, "Replace a unit", {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (0 = leader)", K::Number}, {"New unit", K::Unit}}}, 7, false},
    {std::nullopt, "Set an army's speed", {{{"Army (0 = player)", K::Army}, {"Speed (1 = +5 ... 8 = -3)", K::Number}, NONE}}, 8, false},
    {std::nullopt, "Change faction", {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Faction (1 player ... 4 enemy)", K::Number}, NONE}}, 9, false},
    {std::nullopt, "Change an attitude", {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Towards (0 player ... 3 enemy)", K::Number}, {"Attitude (-3 to 3)", K::Number}}}, 10, false},
    {"the spells learned", "Lasting spells", {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (-1 = every unit)", K::Number}, NONE}}, 11, false},
    {std::nullopt, "Place a named character", {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (0 = leader)", K::Number}, {"Named character", K::NamedCharacter}}}, 12, false},
    {std::nullopt, "Give experience", {{{ARMY_OR_BUILDING, K::ArmyOrBuilding}, {"Unit slot (-1 = every unit)", K::Number}, {"Experience", K::Number}}}, 13, false},
    {"the spells learned", "Check spells", {{{"Army (0 = player)", K::Army}, {"Unit slot (-1 = every unit)", K::Number}, NONE}}, 14, true},
    {"the chained event (the victory event)", "Campaign branch", {{{"Map number", K::Number}, {"Variant", K::Number}, NONE}}, 15, false},
    {"the spells learned", "Forget spells", {{NONE, NONE, NONE}}, 16, false},
    {std::nullopt, "Change the map figure", {{{"Army", K::Army}, {"Figure (0-12)", K::Number}, NONE}}, 17, false},
    {std::nullopt, "Random digit of its counter flag", {{{"Lowest character code", K::Number}, {"Highest character code", K::Number}, NONE}}, 18, false},
    {"strength, gold and mana conditions: army and cell to check", "AI army target / position check", {{{"Army to send (1-255)", K::Army}, {"Target X", K::Number}, {"Target Y", K::Number}}}, 19, false},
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

std::optional<Edit> second_edit(const qm::qmm::Event& e) {
    const auto edits = rules::events::event_edits(e);
    if (edits.size() != 2) return std::nullopt;
    const auto& r = edits[1];
    return Edit{r[0], int16_t(r[1]), int16_t(r[2]), int16_t(r[3])};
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

}  // namespace editor::events

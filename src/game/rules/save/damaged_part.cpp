#include "game/rules/save/damaged_part.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace rules::save {

namespace {

// The game's keys the player has a name for; the rest is "the game's state".
constexpr std::array<std::pair<std::string_view, std::string_view>, 35> GAME_PARTS{{
    {"squad", "the hero's army"},
    {"world", "the world's places and armies"},
    {"pos", "the hero's place on the map"},
    {"path", "the hero's place on the map"},
    {"location", "the hero's place on the map"},
    {"bridge_stood_on", "the hero's place on the map"},
    {"back_to", "the hero's place on the map"},
    {"facing", "the hero's place on the map"},
    {"hero_figure", "the hero's place on the map"},
    {"next_step_cost", "the hero's place on the map"},
    {"clock", "the calendar"},
    {"start_day", "the calendar"},
    {"map_start", "the calendar"},
    {"noon_due", "the calendar"},
    {"noon_from", "the calendar"},
    {"gold", "the treasury"},
    {"mana", "the treasury"},
    {"stored_income", "the treasury"},
    {"mana_short", "the treasury"},
    {"pack", "the hero's bag"},
    {"held_item", "the hero's bag"},
    {"carried", "the hero's bag"},
    {"spells", "the spells"},
    {"effects", "the spells"},
    {"fog", "the explored map"},
    {"script", "the scenario's events"},
    {"pending", "the scenario's events"},
    {"effect_events", "the scenario's events"},
    {"pending_reveals", "the scenario's events"},
    {"triggers", "the scenario's events"},
    {"journal", "the journal"},
    {"chronicle", "the journal"},
    {"ship", "the ship"},
    {"ship_bought", "the ship"},
    {"ship_yard", "the ship"},
}};

std::string_view name_of(const record::Tokens& t, std::size_t key) {
    return std::string_view(t.arena).substr(t.list[key].s.at, t.list[key].s.len);
}

// The key token, in the object opening at token `at`, whose value holds the offset.
std::optional<std::size_t> key_at(const record::Tokens& t, std::size_t at, std::size_t offset) {
    if (at >= t.list.size() || t.list[at].kind != record::Kind::BeginObject) return std::nullopt;
    const std::size_t close = t.list[at].close;
    for (std::size_t i = at + 1; i + 1 < close && t.list[i].kind == record::Kind::Key;) {
        const record::Token& value = t.list[i + 1];
        const bool nested = value.kind == record::Kind::BeginObject || value.kind == record::Kind::BeginArray;
        const std::size_t end = nested ? value.close : i + 1;
        if (offset > t.list[i].pos && offset <= t.list[end].pos) return i;
        i = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::string damaged_part(const record::Tokens& tokens, std::size_t offset) {
    const std::optional<std::size_t> top = key_at(tokens, 0, offset);
    const std::string_view name = top ? name_of(tokens, *top) : std::string_view();
    if (name == "meta") return "its description (name, scenario and time)";
    if (name == "map") return "the map it carries";
    if (name != "game") return "its contents";
    if (const auto part = key_at(tokens, *top + 1, offset))
        for (const auto& [key, words] : GAME_PARTS)
            if (key == name_of(tokens, *part)) return std::string(words);
    return "the game's state";
}

}  // namespace rules::save

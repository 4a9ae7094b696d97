// The typed cheat console: the command table, the parser and the runner.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/playthrough/event.hpp"

namespace rules::content {
class Content;
}
namespace rules::playthrough {
class Game;
}
namespace rules::battle {
struct Battle;
}

namespace rules::cheats {

struct Row {
    std::string_view command;
    std::string_view help;
};
inline constexpr size_t ROWS = 19;
extern const Row TABLE[ROWS];

struct Help {};
struct Gold {
    int32_t amount = 0;
};
struct Mana {
    int32_t amount = 0;
};
struct Reveal {};
struct Heal {};
struct Xp {
    int32_t amount = 0;
};
struct Level {
    int32_t level = 0;
};
struct Item {
    std::string query;
};
struct Spell {
    std::string query;
};
struct UnitCheat {
    std::string name;
    std::optional<int32_t> level;
};
struct Time {
    int32_t hours = 0;
};
struct EventCheat {
    uint16_t number = 0;
};
struct Win {};
struct Lose {};
// The switches: "on" or "off" sets, no word flips.
struct Switch {
    std::optional<bool> set;
};
struct God : Switch {};
struct Speed {
    int32_t factor = 0;
};
struct Noclip : Switch {};
struct Peace : Switch {};
struct Routes : Switch {};

struct Cheat {
    std::variant<Help, Gold, Mana, Reveal, Heal, Xp, Level, Item, Spell, UnitCheat, Time, EventCheat, Win, Lose, God,
                 Speed, Noclip, Peace, Routes>
        v;
    // The command's name: "gold", "unit", ...
    std::string_view name() const;
};

struct ParseError {
    enum class Kind : uint8_t { Empty, Unknown, Usage };
    Kind kind = Kind::Empty;
    std::string text;  // the word as typed, or the row's command text
    // The message in the language in force.
    std::string message() const;
};

base::Result<Cheat, ParseError> parse(std::string_view line);

struct Done {
    std::vector<std::string> lines;
    std::vector<playthrough::Event> events;
    static Done line(std::string text) { return Done{{std::move(text)}, {}}; }
};

struct Found {
    std::string name;
    uint32_t id = 0;
    size_t hits = 0;
};
base::Result<Found, std::string> find_item(const content::Content& c, std::string_view query);
base::Result<Found, std::string> find_spell(const content::Content& c, std::string_view query);
base::Result<Found, std::string> find_unit(const content::Content& c, std::string_view query);
std::string among(std::string_view name, size_t hits);

// A refusal is the single text instead of a Done.
base::Result<Done, std::string> run(const Cheat& cheat, playthrough::Game* game, battle::Battle* battle);

// The display names the suggestions draw on, built once per content.
struct Names {
    std::vector<std::string> items, spells, units;
    static Names of(const content::Content& c);
};

struct Suggestion {
    std::string line;  // what goes into the input line
    std::string shown;
    std::string help;
    bool complete = false;  // the command needs no argument
    bool operator==(const Suggestion&) const = default;
};
std::vector<Suggestion> suggestions(std::string_view input, const Names& names);

// One enemy army's planned path and where it stands.
struct Route {
    std::vector<std::array<int32_t, 2>> path;
    std::pair<int32_t, int32_t> at;
};
std::vector<Route> routes(const playthrough::Game& g);

std::optional<size_t> cycle(bool has_current, size_t current, size_t count, bool forward);

}  // namespace rules::cheats

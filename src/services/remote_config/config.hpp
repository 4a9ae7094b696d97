// The remote configuration: where the release feed, the hub mirrors, the
// services and the game archive are, and which switches the program may
// use, read from a schema-1 JSON document or built in. Every field of a
// Config always holds a usable value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/marks/date.hpp"

namespace remote_config {

using Date = rules::marks::CivilDate;

struct Game {
    std::vector<std::string> links;  // at least one, each a good address
    std::uint64_t size = 0;          // 1 to 256 MiB
    std::string sha256;              // 64 lower-case hexadecimal digits
    std::string name;                // a file name the hub accepts
    bool operator==(const Game&) const = default;
};

struct Config {
    std::optional<std::pair<Date, Date>> holiday_window;  // from not after to
    bool holiday_on = true;
    std::vector<std::string> update_feed;
    std::vector<std::string> hub;
    Game game;
    std::vector<std::string> api;
    std::uint32_t cloud_saves_per_device = 100;  // 1 to 100
    bool telemetry = false;
    bool cloud = false;
    bool operator==(const Config&) const = default;

    // The document's configuration, or the error text; every repaired
    // value is logged.
    static base::Result<Config, std::string> parse(std::string_view document);
    static Config builtin();
};

// The addresses the configuration itself is fetched from, in order.
std::vector<std::string> config_addresses();

// An "https://" address with something after the scheme and no white
// space, control character or backslash.
bool good_address(std::string_view text);
// "YYYY-MM-DD" with an optional "+" before each part; month 1..12, day
// 1..31, not checked against the month's length.
std::optional<Date> parse_date(std::string_view text);

// The current configuration: the installed one, else the built-in one.
Config current();
// Makes the configuration current.
void set_current(Config config);
std::vector<std::string> update_feed();
std::vector<std::string> hub();
std::vector<std::string> api();
Game game_info();
bool telemetry_allowed();
// Yes also whenever MORVEK_SCENE_CLOUD_ALLOWED is set, even empty.
bool cloud_allowed();
std::uint32_t cloud_saves_per_device();

}  // namespace remote_config

// The two per-step values beside the state record: the screen view (what
// the player sees and can pick from) and the fighters' statistics of a
// battle on screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/record/value.hpp"

namespace difftest {

namespace view {
struct Book {
    uint64_t slot = 0;
    uint32_t id = 0;
    std::string name;
    int32_t mana = 0;
    bool enemy = false;
    bool operator==(const Book&) const = default;
};
struct Pack {
    uint64_t slot = 0;
    uint32_t id = 0;
    std::string name;
    bool operator==(const Pack&) const = default;
};
struct Good {
    uint64_t slot = 0;
    uint32_t id = 0;
    std::string name;
    int32_t price = 0;
    bool operator==(const Good&) const = default;
};
struct Sell {
    uint64_t slot = 0;
    uint32_t id = 0;
    uint32_t price = 0;
    bool operator==(const Sell&) const = default;
};
struct Recruit {
    uint64_t slot = 0;
    uint32_t type = 0;
    std::string name;
    int32_t price = 0;
    bool operator==(const Recruit&) const = default;
};
struct Service {
    uint64_t unit = 0;
    std::string op;  // "heal" or "resurrect"
    int32_t price = 0;
    bool operator==(const Service&) const = default;
};
// A package story's dialog on screen, its texts in the game's language.
struct StoryDialog {
    std::string id, title, text;
    std::vector<std::string> choices;
    bool operator==(const StoryDialog&) const = default;
};
struct Hall {
    uint64_t slot = 0;
    uint16_t event = 0;
    bool operator==(const Hall&) const = default;
};
struct Spell {
    uint64_t slot = 0;
    int32_t id = 0;
    std::string name;
    int32_t price = 0;
    bool known = false;
    bool operator==(const Spell&) const = default;
};
struct Building {
    uint16_t id = 0;
    std::string kind;
    bool operator==(const Building&) const = default;
};
}  // namespace view

// Members that are none are left out.
struct Look {
    std::string screen;
    int32_t income = 0;
    int32_t wages = 0;
    std::optional<uint16_t> event;
    std::vector<view::Book> book;
    std::vector<view::Pack> pack;
    std::optional<std::string> offer;
    std::optional<view::Building> building;
    std::optional<std::vector<std::string>> tabs;
    std::optional<std::vector<view::Good>> goods;
    std::optional<std::vector<view::Sell>> sell;
    std::optional<std::vector<view::Recruit>> recruits;
    std::optional<std::vector<view::Service>> services;
    std::optional<std::vector<view::Hall>> hall;
    std::optional<std::vector<view::Spell>> spells;
    std::optional<view::StoryDialog> story;
    std::optional<std::string> ended;  // "Victory" or "Defeat", once a package story ends
    bool operator==(const Look&) const = default;
};

// One fighter's current statistics.
struct RawFighter {
    int32_t ab = 0, as = 0, mp = 0, db = 0, ds = 0, maxhp = 0, manevres = 0, init = 0;
    int32_t atk_mod = 0, def_mod = 0, init_mod = 0, bld_def = 0;
    bool operator==(const RawFighter&) const = default;
};

// The player's fighters on the field, then the enemy's.
struct RawBattle {
    std::array<std::vector<RawFighter>, 2> sides;
    bool operator==(const RawBattle&) const = default;
};

record::Value to_value(const Look& l);
// {"battle_raw": {"sides": [...]}}
record::Value to_value(const RawBattle& b);

}  // namespace difftest

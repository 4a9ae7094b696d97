// What the end-of-map page shows of a chronicle: totals, map marks, the
// route and the highlights, computed on request and never saved.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "game/rules/chronicle/chronicle.hpp"

namespace rules::chronicle {

struct Totals {
    std::uint64_t days = 0;
    std::uint32_t battles_won = 0;
    std::uint32_t battles_lost = 0;
    std::uint32_t own_losses = 0;
    std::uint32_t foe_losses = 0;
    std::uint32_t captured = 0;
    std::uint32_t artefacts = 0;
    std::uint32_t quests_done = 0;
    bool operator==(const Totals&) const = default;
};

namespace map_mark {
struct Battle {
    Cell at;
    bool won = false;
    bool operator==(const Battle&) const = default;
};
struct Captured {
    std::uint16_t location = 0;
    bool operator==(const Captured&) const = default;
};
}  // namespace map_mark
using MapMark = std::variant<map_mark::Battle, map_mark::Captured>;

struct Highlights {
    std::optional<std::pair<std::uint64_t, std::uint32_t>> longest_walk;  // day index, steps
    std::optional<Entry> biggest_battle;
    std::optional<Entry> most_hired;
    std::optional<Entry> richest;
    bool operator==(const Highlights&) const = default;
};

struct Summary {
    Highlights highlights;
    std::string title;
    Totals totals;
    std::vector<MapMark> map_marks;
    std::vector<Cell> route;
    std::size_t first_chapter = 0;
    std::uint64_t from_minutes = 0;
    bool defeat = false;
    bool operator==(const Summary&) const = default;
};

// Counts over a run of consecutive chapters up to now.
Totals totals_of(std::span<const Chapter> run, std::uint64_t now);

}  // namespace rules::chronicle

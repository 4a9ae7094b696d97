// What the army sheet and the hero window keep between frames inside the
// App's screen value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace ui::items_view {

// The picked unit (moved or swapped) and the opened one (its panel shows
// when not the hero).
struct ArmySelection {
    std::optional<size_t> picked;
    std::optional<size_t> opened;
    bool operator==(const ArmySelection&) const = default;
};

inline constexpr uint64_t LAST = std::numeric_limits<uint64_t>::max();

// Tab 0 quests, 1 done, 2 rumours, 3 messages, 4 the chronicle.
struct HeroWindowState {
    uint64_t pack_scroll = 0;
    uint64_t selected = 0;
    uint64_t list_scroll = 0;
    uint64_t entry_scroll = 0;
    uint8_t tab = 0;
    // The journal's readers over the list and the entry box: the selected
    // entry alone, or every entry of the tab one after another.
    bool reader = false;
    bool list_reader = false;
    bool operator==(const HeroWindowState&) const = default;
};

}  // namespace ui::items_view

// The journal window's rows: the four tabs built from the journal and the
// map-event interpreter's quest lists, with their texts ready to show.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/rules/events/engine.hpp"
#include "game/rules/journal/history.hpp"

namespace rules::journal {

struct Row {
    std::optional<double> minutes;         // when its entry was written
    std::optional<std::uint64_t> elapsed;  // minutes since then (quest tab)
    std::string title;
    std::string text;
    std::uint32_t chapter = 0;
    bool operator==(const Row&) const = default;
};

// What the rows read of the game in play.
struct GameView {
    const History* journal = nullptr;
    const events::EventEngine* script = nullptr;  // none without map events
    std::string hero_name;
    std::function<std::string(std::string_view)> story_text;  // empty: no package story
    std::uint64_t now = 0;                                    // the clock's whole minutes

    // "#HERONAME" replaced by the hero's name, carriage returns removed.
    std::string fill_text(std::string_view text) const;
    // The package story's text of a key, or the key itself.
    std::string story(std::string_view key) const;
    // The title trimmed and filled, or the translated "Event" when blank.
    std::string fill_title(std::string_view title) const;
    // The event's trimmed display title and its message text.
    std::pair<std::string, std::string> event_texts(std::uint16_t event) const;
    // The event's trimmed, filled display title, or the fallback.
    std::string event_title_or(std::uint16_t event, std::string_view fallback) const;
    Row quest_row(std::uint16_t event) const;
    // Tab 0 quests, 1 done, 2 rumours, 3 or more messages.
    std::vector<Row> journal_rows(std::uint8_t tab) const;
};

// Every occurrence of `from` replaced, left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);


}  // namespace rules::journal

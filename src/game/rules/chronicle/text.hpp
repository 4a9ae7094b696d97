// What the player reads of the chronicle: one line (and for a story message
// its full text) per entry, the hero window's rows, and the highlight lines
// of the end-of-map page. Every text is an English template, translated and
// then filled, so both interface languages share the code.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/chronicle/chronicle.hpp"
#include "game/rules/chronicle/summary.hpp"
#include "game/rules/journal/rows.hpp"

namespace rules::chronicle {

// What the texts read of the game in play. A lookup gives none for an id it
// does not know; names are the stored ones, not translated.
struct GameView {
    const chronicle::Chronicle* chronicle = nullptr;
    journal::GameView game;  // events, hero name, event titles
    std::function<std::optional<std::string>(std::uint32_t)> unit_name;
    std::function<std::optional<std::string>(std::uint32_t)> spell_name;
    std::function<std::optional<std::string>(std::uint32_t)> item_name;
    std::function<std::optional<std::string>(std::uint16_t)> location_name;  // first location of that id
    std::function<std::optional<std::string>(std::uint8_t)> army_name;       // first active army of that id
};

// The text of a story message of a map event, without the source game's
// markup; none when the event does not exist.
std::optional<std::string> event_text(const GameView& g, std::uint16_t event, bool answered);

// The game's chronicle with its event messages turned into finished texts,
// for a campaign's next map.
chronicle::Chronicle with_texts(const GameView& g);

// The foe's stored name; none when not found or empty.
std::optional<std::string> foe_name(const GameView& g, const chronicle::FoeRef& foe);

// An entry's line and, for a story message, its whole text.
std::pair<std::string, std::optional<std::string>> body(const GameView& g, const chronicle::Entry& entry);

// One row per entry of every chapter, labelled "hh:mm. " and the line.
std::vector<journal::Row> rows(const GameView& g);

// Up to four lines: biggest battle, most hired, richest moment, longest walk.
std::vector<std::string> highlight_lines(const GameView& g, const chronicle::Summary& summary);

}  // namespace rules::chronicle

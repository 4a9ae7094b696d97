// Stand-in for ui::custom_battle: the session is real; the setup screen is a plain page of the two armies with their played-by switches, Start and Back.
// The custom battle's setup screen: the session of rounds and the screen's
// own fields, kept by the App while the player moves between the setup and
// the battle screen.
#pragma once

#include <cstdint>

#include "rules/custom/session.hpp"

namespace ui::custom_battle {

// What frame answers.
enum SetupAnswer : uint8_t { START = 0, BACK = 1, STAY = 2 };

struct SetupView {
    rules::custom::Session session;

    // A fresh session over the content, the screen's fields at their defaults.
    static SetupView create(const rules::content::Content& content);
};

// Draws the setup and answers START, BACK or STAY.
uint8_t frame(SetupView& view, const rules::content::Content& content);

// The played-by button's text for an army (0 or 1).
std::string_view played_by_label(const SetupView& view, size_t army);

}  // namespace ui::custom_battle

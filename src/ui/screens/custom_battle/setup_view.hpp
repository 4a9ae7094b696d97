// The custom battle set-up screen: two armies of freely chosen unit types
// with levels and items, who plays each, the AI's strength and the
// formation, the battle code row, and Fight. The App keeps the view while
// the custom battle mode lasts; `frame` answers 0 fight, 1 leave, 2 stay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/custom/session.hpp"

namespace rules::content {
class Content;
}
namespace ui::settings {
struct Settings;
}
namespace ui::assets {
class Assets;
}

namespace ui::custom_battle {

// One choice list's state: the row last clicked or jumped to, the filter,
// the first row shown.
struct ChoiceList {
    std::optional<size_t> marked;
    std::string filter;
    size_t top = 0;
};

// The last battle-code message; it shows for 10 seconds.
struct CodeNotice {
    std::string text;
    bool is_error = false;
    double since = 0;
};
inline constexpr double NOTICE_SECONDS = 10;
// Longer clipboard texts are refused as damaged before decoding.
inline constexpr size_t MAX_PASTE = 64 * 1024;

struct SetupView {
    rules::custom::Session session;
    std::optional<size_t> selected;
    ChoiceList unit_list;
    ChoiceList item_list;
    std::optional<CodeNotice> notice;
    uint8_t side = 0;         // 0 your army, 1 the enemy
    uint8_t tab = 0;          // 0 unit types, 1 items
    uint8_t price_order = 0;  // 0 any, 1 rising, 2 falling
    uint8_t category = 0;     // 0 all, 1 weapons, ... 6 amulets

    static SetupView create(const rules::content::Content& c);
};

// What `frame` answers: start the fight, leave the screen, or stay.
enum SetupAnswer : uint8_t { START = 0, BACK = 1, STAY = 2, FIGHT = START, LEAVE = BACK };

uint8_t frame(SetupView& view, const rules::content::Content& content, const assets::Assets* art,
              settings::Settings& settings);

// The played-by button's text for an army (0 or 1).
std::string_view played_by_label(const SetupView& view, size_t army);

// The parts of a frame that need no window.
// 0 normal, 1 improved, 2 maximum.
uint8_t ai_level(const settings::Settings& s);
// normal -> improved -> maximum -> normal, written into the settings.
void next_ai(settings::Settings& s);
void set_ai(settings::Settings& s, uint8_t level);
// Removes a member; the selection in the edited army follows.
void remove_member(SetupView& v, uint8_t side, size_t index);
void switch_formation(SetupView& v, const rules::content::Content& c);
// The code of the set-up; the notice says its length.
std::string copy_code(SetupView& v, const rules::content::Content& c, uint8_t ai, double now);
// Loads a code from the clipboard's text, or says why not.
void paste_code(SetupView& v, const rules::content::Content& c, settings::Settings& s, std::string_view text,
                double now);
// The notice's lines while it is young enough.
bool notice_shown(const SetupView& v, double now);
uint8_t result_of(bool fight_clicked, bool ready, bool enter, bool filter_used, bool back_or_close, bool escape);

// The choice lists' small operations.
void jump_to(ChoiceList& list, const std::vector<std::string>& names, const std::vector<char32_t>& typed, size_t rows);
// "{first}–{last} of {all} (wheel scrolls)", empty when everything shows.
std::string list_note_text(size_t top, size_t rows, size_t entries);

}  // namespace ui::custom_battle

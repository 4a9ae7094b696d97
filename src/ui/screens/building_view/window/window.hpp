// The town window: the screen shown while the hero stands in a building with
// services. One frame draws it over the map, runs the current tab's pane,
// calls the game's town services and answers the next screen, or none.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/screens/building_view/view.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::building_view {

// Where this frame put the window's controls, for tests and the scripted runs.
struct Layout {
    shell::Rect window;
    std::vector<std::pair<uint8_t, shell::Rect>> tabs;
    shell::Rect exit;
    std::vector<shell::Rect> hire;                       // barracks: each recruit's Hire button
    std::vector<shell::Rect> recruits;                   // barracks: each recruit card
    std::vector<std::pair<size_t, shell::Rect>> heal;    // barracks: member, its Heal or Raise button
    std::vector<std::pair<size_t, shell::Rect>> squad;   // member cells (barracks and garrison)
    std::vector<std::pair<size_t, shell::Rect>> guards;  // garrison cells
    std::vector<shell::Rect> rows;  // market or sanctuary list rows, shown order from the first shown
    shell::Rect trade, buy, take_quest, yes, no, popup_ok, popup_cancel;
    std::vector<shell::Rect> store_cells;
};
inline constinit local::Local<Layout> LAYOUT{[] { return Layout(); }};

// The hall list composed into one picture (its parchment, the selection and
// the rows the current face draws), kept while an equal key comes.
struct HallRowKey {
    std::string title;
    float y = 0;  // the row's top below the list's top
    std::array<uint8_t, 3> ink{};
    bool composed = true;  // drawn into the picture, else over it each frame
    bool operator==(const HallRowKey&) const = default;
};
struct HallListKey {
    uint32_t w = 0, h = 0;  // design units, rounded up
    float k = 0;
    std::optional<size_t> selected;
    std::vector<HallRowKey> rows;
    bool operator==(const HallListKey&) const = default;
};
struct HallList {
    HallListKey key;
    shell::RenderTarget target;
    uint64_t gpu = 0;
    uint64_t made = 0;  // pictures composed so far
    // The page in the source game's ink, in place of the target, when the
    // install has a bitmap face and the paper (0: none).
    shell::TextureId page = 0;
};
inline constinit local::Local<std::optional<HallList>> HALL_LIST{[] { return std::optional<HallList>(); }};

// Set by the market's search field when it held the keyboard this frame.
inline constinit local::Local<bool> ESCAPE_TAKEN{[] { return false; }};
// A confirming key pressed while a popup showed; its release confirms.
inline constinit local::Local<bool> OK_ARMED{[] { return false; }};

// The App's layout kind of a tab: Barracks and Garrison 2, Market 3, else 0.
uint8_t layout_kind(uint8_t tab);
// The tab the App lays out: the view's when the building still has it, else the first.
uint8_t tab_to_lay_out(const rules::playthrough::Game& game, const BuildingView& view);

ScreenResult frame(rules::playthrough::Game& game, const assets::Assets& assets, BuildingView& view,
                   std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs);

// None stays none; the army sheet carries a copy of the view to come back to.
ScreenResult with_back(ScreenResult next, const BuildingView& view);

// The army sheet's way back: the town window as it was, else the map.
Screen back_from_army(const screen::Army& army);

// A popup button's size from its window art (180 by 40 without it) at the
// scale and the text-size factor, with the height that factor added.
struct PopupButton {
    float w = 0, h = 0, extra = 0;
};
PopupButton popup_button(std::string_view art, float scale);

// The answer to the village offer put at `location`: an answer for another
// location (or none pending) changes nothing.
ScreenResult answer_offer(rules::playthrough::Game& game, bool accept, std::deque<dialog::Dialog>& dialogs,
                          std::optional<uint64_t> location);

// One click or drop in the garrison tab (G the garrison's hover, S the squad's).
struct GridHover {
    uint8_t kind = 2;  // 0 a unit's card, 1 an empty cell, 2 nothing
    uint8_t row = 0, column = 0;
    size_t index = 0;
    bool operator==(const GridHover&) const = default;
};
void garrison_act(rules::playthrough::Game& game, BuildingView& view, Picked from, GridHover garrison, GridHover squad,
                  std::optional<std::string>& notice);

// Panes, each drawn inside the window rectangle.
struct Pane {
    rules::playthrough::Game& game;
    const assets::Assets& assets;
    shell::Rect win;
    BuildingView& view;
    std::optional<std::string>& notice;
    std::deque<dialog::Dialog>& dialogs;
};
ScreenResult barracks(Pane& p);
// Whether the barracks paint the upper pane whole and opaque.
bool barracks_covers_upper(const Pane& p);
void garrison_pane(Pane& p);
void store_pane(Pane& p);
ScreenResult market_pane(Pane& p);
ScreenResult sanctuary_pane(Pane& p);
ScreenResult hall_offers_in_face(Pane& p);
// A scrolling box of text in the source game's markup, in the current face.
void description_box_in_face(std::string_view text, size_t& scroll, shell::Rect box);
ScreenResult ships_popup(Pane& p);
ScreenResult tribute_popup(Pane& p);

// The barracks tooltip of squad member i: its title and up to eight lines.
widgets::TipLines member_tip(const rules::playthrough::Game& game, size_t i);

// The accounts strip's wages: "- 120", or "- 120 / 3 mana" with mana wages.
std::string wages_text(int32_t gold, int32_t mana);

// A spell can be bought: unknown, paid for, and room in the book.
bool spell_buyable(const rules::playthrough::Game& game, uint32_t spell, int64_t price);
// A price as the lists show it, a negative one with its minus.
std::string price_text(int64_t price);

// The tribute text box and the gold and mana pictures at a popup's origin.
void village_texts(const rules::playthrough::Game& game, const BuildingView& view, float x, float y, float k,
                   float text_size, float line_height);
// The design x of the tribute's gold (0) and mana (1) picture: 131 and 342.
int village_picture_x(int i);

// Shared pieces of the panes. A left press this frame the widgets take:
// the rows, cells and cards that answer the press itself.
bool fresh_press();
// A press this frame on the button at r.
bool pressed_on(shell::Rect r);
bool button_clicked(shell::Rect r, bool enabled);
void marble(shell::Rect r, std::string_view label, bool enabled);
shell::Color label_colour(bool enabled);
// A source text of the install in a Russian interface, else the English one.
std::string source_text(std::string_view section, std::string_view key, std::string_view english);
// The pane's point (design units from the window's origin) on this screen.
shell::Rect design(shell::Rect win, float x, float y, float w, float h);
void hint_strip(shell::Rect win, std::string_view hint, shell::Color colour);

}  // namespace ui::building_view

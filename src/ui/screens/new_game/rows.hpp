// The scenario list as the picker shows it: the entries grouped into
// campaign and single rows, each row's facts, the show and language filters,
// the four orders, the "Base game maps" folder, and the one-shot pick of a
// named scenario. Rebuilt every frame from the App's entries; draws nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/marks/records.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"

namespace ui::new_game {

// One row: its representative entry and, for a campaign, its chapters in
// chain order (the first map first).
struct Group {
    size_t index = 0;
    std::vector<size_t> chapters;
    bool operator==(const Group&) const = default;
};

// The picker's remembered choices and the run marks.
struct Marks {
    std::optional<int64_t> lang;
    std::vector<std::string> favourites;
    language::WonScenarios completed;
    int64_t show = 0;
    int64_t order = 0;
    rules::marks::Records records;
};
inline constinit local::Local<std::optional<Marks>> MARKS{[] { return std::optional<Marks>(); }};

struct Facts {
    std::optional<rules::marks::Record> mark;
    std::string title;
    uint32_t width = 0;
    bool campaign = false;
    bool own = false;
    bool completed = false;
    bool favourite = false;
    uint8_t lang = LANG_UNKNOWN;
};

// The source game's own maps by name; empty until the names are supplied.
std::vector<std::string> own_map_table();
inline constinit local::Local<std::vector<std::string>> OWN_MAPS{[] { return own_map_table(); }};

inline constexpr size_t SHOW_CHOICES = 8, ORDER_CHOICES = 4, LANG_CHOICES = 3;
// The options in English (show and order translated where drawn).
extern const std::string_view SHOW_OPTIONS[SHOW_CHOICES];
extern const std::string_view ORDER_OPTIONS[ORDER_CHOICES];
// A stored number out of range reads as the first choice.
int64_t show_choice(const Marks& m);
int64_t order_choice(const Marks& m);
// Absent or out of range: Russian (1) in a Russian interface, else English (2).
int64_t lang_choice(const Marks& m, bool russian);

bool listed(const std::vector<std::string>& names, std::string_view name);
uint32_t list_key(std::string_view name, uint32_t width, std::string_view tutorial);
Facts facts_of(const std::vector<ScenarioEntry>& entries, const Group& row, const Marks& marks,
               std::optional<std::string_view> mod);
bool keeps(int64_t show, int64_t lang, const Facts& f);

// Campaigns follow their next-map links; later chapters start no row.
std::vector<Group> group_entries(const std::vector<ScenarioEntry>& entries);
// The chapters shown under a row: none when the campaign's name is its
// shown title.
std::vector<size_t> listed_chapters(const std::vector<ScenarioEntry>& entries, const Group& row);

struct Row {
    bool folder = false;  // the "Base game maps" row
    bool base = false;    // a row of the base-game part
    Group group;
    Facts facts;
};
struct Visible {
    std::vector<Row> rows;
    size_t main_rows = 0;
    bool folder = false;
};
struct ListChoices {
    int64_t show = 0, order = 0, lang = 0;
    std::string tutorial;
    bool base_open = false;
    std::optional<std::string_view> mod;
};
Visible build_list(const std::vector<ScenarioEntry>& entries, const Marks& marks, const ListChoices& choices);

// The row a name selects: an exact name (letter case ignored) first, then
// the first row whose entry or a chapter begins with it.
std::optional<size_t> pick_row(const std::vector<ScenarioEntry>& entries, const Visible& list, std::string_view name);

// Reads "settings.json" and "marks.json".
Marks load_marks();
// Writes the choices into "settings.json" (keeping every other key) and
// installs them; a file there that does not parse is left alone.
void keep_marks(const Marks& marks);
// Writes the house rules when they differ from the stored ones.
void keep_rules(const rules::content::ExperimentalRules& rules);
// False, logged once, when "settings.json" exists but does not parse.
bool settings_writable();

}  // namespace ui::new_game

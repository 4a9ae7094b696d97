#include "ui/screens/hotkeys/rows.hpp"

#include <array>

#include "ui/screens/hotkeys/allowed.hpp"
#include "ui/shell/keys.hpp"

namespace ui::hotkeys {

namespace {

using keymap::Action;

struct Own {
    uint8_t context;
    std::string_view keys, description;
};

constexpr std::array OWN{
    Own{0, "Click", "the menu's buttons; a scenario twice: go on"},
    Own{0, "{QuickLoad}", "load the quick save"},
    Own{0, "{LatestAutosave}", "load the latest autosave"},
    Own{0, "Esc", "in the main menu: quit the game"},
    Own{1, "Type", "the hero's name"},
    Own{1, "Backspace", "delete a letter"},
    Own{1, "Mouse, Shift + arrows", "move the cursor, select"},
    Own{1, "Ctrl+A / C / X / V", "select all, copy, cut, paste"},
    Own{2, "Click", "show the route; a second click on the spot: walk there"},
    Own{2, "Click / any key while walking", "stop after the step under way"},
    Own{2, "Right click / Space", "stop (a walk after its step, a wait at once); drop the route shown"},
    Own{2, "Right button held", "what stands there"},
    Own{2, "Right button held and moved", "drag the map"},
    Own{2, "Arrow keys, screen edges", "scroll the map"},
    Own{2, "Wheel, + / -", "zoom"},
    Own{2, "0", "back to the map's zoom from the settings"},
    // One part a key, so that each key's tile names its own wait.
    Own{2, "{Wait1} / {Wait4}", "wait 1 hour / wait 4 hours"},
    Own{2, "{EndlessWait} / {EndEndlessWait}", "wait without end / stop waiting"},
    Own{2, "Time panel", "hover its centre: buttons to wait 1 hour, see the hero, wait 4 hours"},
    Own{2, "Click / any key while waiting", "stop after the half hour under way"},
    Own{2, "Click where you stand", "the building again, or its garrison's battle"},
    Own{2, "{Minimap}", "minimap"},
    Own{2, "{Debug}", "debug: event points, lanterns, events of places"},
    Own{2, "{CentreHero}", "centre the camera on the hero"},
    Own{2, "{Journal}", "journal"},
    Own{2, "{SpellBook}", "spell book"},
    Own{2, "{HeroArmy}", "hero and army"},
    Own{2, "{QuickSave} / {QuickLoad}", "quick save / quick load"},
    Own{2, "Esc", "close the minimap, else the game menu"},
    Own{2, "{Console}", "cheat console (help lists its commands)"},
    Own{2, "{Photo}", "photo mode: the game stands still, the camera is free"},
    Own{3, "Click", "tabs and buttons"},
    Own{3, "Type, Ctrl+F", "market: filter the list (Enter picks the first, Esc clears)"},
    Own{3, "{QuickSave}", "quick save"},
    Own{3, "Esc", "back to the map"},
    Own{4, "Click", "a unit, an item"},
    Own{4, "Type, Ctrl+F", "filter the backpack (Enter: the first to the unit, Esc clears)"},
    Own{4, "{QuickSave}", "quick save"},
    Own{4, "{HeroArmy} / Esc", "close"},
    Own{5, "Click a framed card", "attack or cast"},
    Own{5, "Click a lit cell", "step there"},
    Own{5, "Click your own card", "pass one action"},
    Own{5, "Space", "as a click on the unit's own card"},
    Own{5, "Q", "finish the battle automatically"},
    Own{5, "Enter", "before the first move: quick battle"},
    Own{5, "W", "watch the AI play both sides / take control back"},
    Own{5, "S", "while watching: speed 1x, 2x, 4x"},
    Own{5, "Q while watching", "skip to the end (the same result)"},
    Own{5, "Esc", "ways out of the battle"},
    Own{5, "Enter", "OK on the result"},
    Own{5, "{Console}", "cheat console (help lists its commands)"},
    Own{6, "Click an item", "wear it or take it off"},
    Own{6, "Drag an item", "onto a slot of the hero"},
    Own{6, "Left / Right", "change the diary's tab"},
    Own{6, "Up / Down, click", "pick an entry"},
    Own{6, "{QuickSave}", "quick save"},
    Own{6, "{Journal} / Esc", "close"},
    Own{7, "Click", "pick a spell"},
    Own{7, "Enter", "cast on your army"},
    Own{7, "{QuickSave}", "quick save"},
    Own{7, "{SpellBook} / Esc", "close"},
    Own{8, "{QuickSave}", "quick save"},
    Own{8, "Esc", "back to the game"},
    Own{9, "Type", "the save's name"},
    Own{9, "Ctrl+A / C / X / V", "select all, copy, cut, paste"},
    Own{9, "Enter", "save"},
    Own{9, "Esc", "cancel"},
    Own{10, "Click", "pick a save"},
    Own{10, "Enter", "load it"},
    Own{10, "Esc", "cancel"},
    Own{11, "Click", "the buttons"},
    Own{11, "{QuickLoad}", "load the quick save"},
    Own{11, "{LatestAutosave}", "load the latest autosave"},
    Own{13, "Click a unit type", "add it to the army picked"},
    Own{13, "Click an army's name", "pick that army"},
    Own{13, "Click a unit", "pick it, to give it items"},
    Own{13, "- / + / ×", "level down, level up, remove"},
    Own{13, "Enter", "fight"},
    Own{13, "Esc", "back to the main menu"},
    Own{14, "Space", "play or pause"},
    Own{14, "Esc", "exit the record"},
    Own{14, "Click the bar", "seek to its day or mark"},
};

constexpr std::array<Row, 8> COMMON{{
    {"{Help}", "this list (F1 or Esc closes it)", false},
    {"{Language}", "the next language of the list", false},
    {"Alt+Enter", "screen: windowed, borderless, full screen", false},
    {"{QuickLoad}", "load the quick save", false},
    {"{LatestAutosave}", "load the latest autosave", false},
    {"{Music}", "music off / on", false},
    {"Y / Enter", "\"Yes\" in a question (Enter: OK)", false},
    {"N / Esc", "\"No\" in a question", false},
}};

constexpr std::array<std::string_view, CONTEXTS> NAMES{
    "Title screen", "Hero choice",   "World map",         "Building", "Hero and army", "Battle",
    "Hero",         "Spell book",    "Game menu",         "Save",     "Load",          "End of the game",
    "Map editor",   "Custom battle", "Watching a record",
};

constexpr std::string_view SEP = " / ";

std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = s.find(SEP);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + SEP.size());
    }
}

constexpr uint64_t flag_bit(unsigned n) { return uint64_t(1) << n; }

bool free_keyboard(uint64_t flags, bool bench) { return !bench && !(flags & (flag_bit(0) | flag_bit(8))); }

}  // namespace

std::string_view place_name(uint8_t context) { return context < CONTEXTS ? NAMES[context] : std::string_view{}; }

std::vector<Row> all_rows(uint8_t context) {
    std::vector<Row> rows;
    for (const Own& o : OWN)
        if (o.context == context) rows.push_back({o.keys, o.description, true});
    rows.insert(rows.end(), COMMON.begin(), COMMON.end());
    return rows;
}

std::string fill_keys(std::string_view text) {
    std::string out(text);
    for (int i = 0; i < keymap::ACTIONS; ++i) {
        const Action a = Action(i);
        const std::string holder = "{" + std::string(keymap::action_name(a)) + "}";
        const std::string shown = keymap::display(keymap::key_for(a));
        for (size_t at = out.find(holder); at != std::string::npos; at = out.find(holder, at + shown.size()))
            out.replace(at, holder.size(), shown);
    }
    return out;
}

std::vector<Tile> row_tiles(std::string_view keys, std::string_view description, bool own) {
    const auto parts = split(keys);
    const auto descs = split(description);
    const bool paired = parts.size() == descs.size();
    std::vector<Tile> out;
    for (size_t n = 0; n < parts.size(); ++n) {
        const std::string_view part = parts[n];
        const std::string_view desc = paired ? descs[n] : description;
        if (part.size() > 2 && part.front() == '{' && part.back() == '}') {
            const auto a = keymap::action_by_name(part.substr(1, part.size() - 2));
            if (!a || *a == Action::EndlessWait || *a == Action::Help) continue;
            const uint16_t key = keymap::key_for(*a);
            if (*a == Action::EndEndlessWait && key == keymap::key_for(Action::QuickSave)) continue;
            out.push_back({keymap::display(key), desc, key, *a});
            continue;
        }
        if (!own) continue;
        std::optional<uint16_t> key;
        if (part == "Esc") key = uint16_t(shell::Key::Escape);
        else if (part == "Enter") key = uint16_t(shell::Key::Enter);
        else if (part == "Backspace") key = uint16_t(shell::Key::Backspace);
        else if (part.size() == 1 && part[0] >= 'A' && part[0] <= 'Z') {
            if (parts.size() == 1) key = keymap::key_by_name(part);
        } else key = keymap::key_by_name(part);
        if (key) out.push_back({std::string(part), desc, *key, std::nullopt});
    }
    return out;
}

std::vector<Tile> tiles(uint8_t context) {
    std::vector<Tile> out;
    for (const Row& r : all_rows(context))
        for (Tile& t : row_tiles(r.keys, r.description, r.own)) {
            bool seen = false;
            for (const Tile& o : out) seen = seen || o.key == t.key;
            if (!seen) out.push_back(std::move(t));
        }
    return out;
}

std::vector<Row> text_rows(uint8_t context) {
    std::vector<Row> out;
    for (const Row& r : all_rows(context))
        if (row_tiles(r.keys, r.description, r.own).empty()) out.push_back(r);
    return out;
}

bool tile_enabled(uint8_t context, const Tile& tile, uint64_t flags, bool bench_running) {
    if (!tile.action) return true;
    switch (*tile.action) {
        case Action::Language: return free_keyboard(flags, bench_running);
        case Action::QuickSave: return allowed(context, QUICK_SAVE, flags, bench_running);
        case Action::QuickLoad:
        case Action::LatestAutosave: return free_keyboard(flags, bench_running) && context != 12;
        case Action::Music: return !(flags & (flag_bit(0) | flag_bit(8)));
        default: return true;  // the first twelve actions and Photo
    }
}

bool secondary(uint8_t context, const Tile& tile) {
    if (context == 5)
        return !tile.action && (tile.key == uint16_t(shell::Key::Space) || tile.key == uint16_t(shell::Key::Escape) ||
                                tile.key == keymap::key_by_name("Q") || tile.key == keymap::key_by_name("W"));
    if (context == 2) {
        if (!tile.action) return tile.key == uint16_t(shell::Key::Escape);
        switch (*tile.action) {
            case Action::Wait1:
            case Action::Wait4:
            case Action::Minimap:
            case Action::Journal:
            case Action::SpellBook:
            case Action::HeroArmy:
            case Action::CentreHero: return true;
            default: return false;
        }
    }
    return false;
}

}  // namespace ui::hotkeys

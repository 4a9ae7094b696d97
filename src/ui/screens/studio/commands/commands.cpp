#include "ui/screens/studio/commands/commands.hpp"


#include <variant>

#include "core/diag/panic.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/icons/icons.hpp"

namespace ui::studio::commands {

namespace {

namespace ic = icons;
using shell::Key;

// clang-format off
constexpr std::array<CommandDef, 55> TABLE{{
    {"save", "Save", ic::FLOPPY, "Ctrl+S", "", "", false, false},
    {"save-all", "Save all", ic::FLOPPY_SECOND, "Ctrl+Shift+S", "", "", false, false},
    {"undo", "Undo", ic::ARROW_CCW, "Ctrl+Z", "", "", false, false},
    {"redo", "Redo", ic::ARROW_CW, "Ctrl+Shift+Z", "Ctrl+Y", "", false, false},
    {"check", "Check", ic::SHIELD_CHECK, "F7", "", "", false, false},
    {"play", "Play", ic::PLAY, "F5", "", "", false, false},
    {"palette", "Command palette", ic::MAGNIFIER, "Ctrl+Shift+P", "", "", false, false},
    {"ws-map", "Map workspace", ic::FOLDED_MAP, "Alt+1", "", "", false, false},
    {"ws-story", "Story workspace", ic::OPEN_BOOK, "Alt+2", "", "", false, false},
    {"drawer", "Bottom panel", ic::CARET_UP, "Ctrl+J", "", "", false, false},
    {"side-panels", "Hide side panels", ic::SIDE_BAR, "Tab", "", "", false, false},
    {"cancel", "Cancel", ic::CROSS, "Esc", "", "", false, false},
    {"settings", "Settings", ic::GEAR, "Ctrl+,", "", "", false, false},
    {"copy", "Copy", ic::TWO_SQUARES, "Ctrl+C", "", "", true, true},
    {"cut", "Cut", ic::SCISSORS, "Ctrl+X", "", "", true, true},
    {"paste", "Paste", ic::CLIPBOARD, "Ctrl+V", "", "", true, true},
    {"paste-in-place", "Paste in place", ic::CLIPBOARD_LINES, "Ctrl+Shift+V", "", "", true, true},
    {"select-all", "Select all", ic::DASHED_SQUARE_INNER, "Ctrl+A", "", "", true, false},
    {"deselect", "Deselect", ic::DASHED_SQUARE_CORNER, "Ctrl+D", "", "", true, false},
    {"invert", "Invert selection", ic::DIAGONAL_SPLIT, "Ctrl+Shift+I", "", "", true, false},
    {"save-stamp", "Save selection as stamp", ic::STAMP, "Ctrl+Alt+S", "", "", true, false},
    {"commit-paste", "Commit the paste", ic::CHECK, "Enter", "", "", true, false},
    {"tool-select", "Select and move", ic::POINTER, "V", "", "", true, false},
    {"tool-brush", "Brush", ic::BRUSH, "B", "", "", true, false},
    {"tool-eraser", "Eraser", ic::ERASER, "E", "", "", true, false},
    {"tool-fill", "Fill", ic::BUCKET, "G", "", "", true, false},
    {"tool-eyedrop", "Eyedropper", ic::EYEDROPPER, "I", "", "", true, false},
    {"tool-marquee", "Marquee", ic::DASHED_SQUARE, "M", "", "", true, false},
    {"tool-lasso", "Lasso", ic::LASSO, "L", "", "", true, false},
    {"tool-wand", "Magic wand", ic::WAND, "W", "", "", true, false},
    {"tool-stamp", "Stamp", ic::STAMP, "S", "", "", true, false},
    {"tool-army", "Army", ic::SWORD, "A", "", "", true, false},
    {"tool-building", "Building", ic::BUILDINGS, "U", "", "", true, false},
    {"tool-point", "Point", ic::MAP_PIN, "P", "", "", true, false},
    {"tool-trigger", "Trigger zone", ic::NODES, "R", "", "not in the package format yet", true, false},
    {"tool-hand", "Hand", ic::HAND, "H", "", "", true, false},
    {"brush-smaller", "Brush smaller", ic::MINUS, "[", "", "", true, false},
    {"brush-larger", "Brush larger", ic::PLUS, "]", "", "", true, false},
    {"density-less", "Density less", ic::MINUS, "Shift+[", "", "", true, false},
    {"density-more", "Density more", ic::PLUS, "Shift+]", "", "", true, false},
    {"size-1", "Brush size 1", ic::CIRCLE, "1", "", "", true, false},
    {"size-2", "Brush size 2", ic::CIRCLE, "2", "", "", true, false},
    {"size-3", "Brush size 3", ic::CIRCLE, "3", "", "", true, false},
    {"size-4", "Brush size 4", ic::CIRCLE, "4", "", "", true, false},
    {"size-5", "Brush size 5", ic::CIRCLE, "5", "", "", true, false},
    {"size-6", "Brush size 6", ic::CIRCLE, "6", "", "", true, false},
    {"size-9", "Brush size 9", ic::CIRCLE, "9", "", "", true, false},
    {"swap-picks", "Swap the last two picks", ic::OPPOSED_ARROWS, "X", "", "", true, false},
    {"zoom-in", "Zoom in", ic::ZOOM_IN, "Ctrl+=", "", "", true, false},
    {"zoom-out", "Zoom out", ic::ZOOM_OUT, "Ctrl+-", "", "", true, false},
    {"zoom-fit", "Fit the map", ic::FOUR_CORNERS, "Ctrl+0", "", "", true, false},
    {"zoom-100", "Zoom 100 %", ic::CROP_MARKS, "Ctrl+1", "", "", true, false},
    {"delete", "Delete", ic::BIN, "Delete", "Backspace", "", false, false},
    {"reset-layout", "Reset layout", ic::CIRCLE_ARROWS, "", "", "", false, false},
    {"exit", "Exit", ic::LEAVE_BOX, "", "", "", false, false},
}};
// clang-format on

bool f_key(Key k) { return uint16_t(k) >= uint16_t(Key::F1) && uint16_t(k) <= uint16_t(Key::F12); }

// While a text field has the keyboard only chords and function keys count:
// plain letters, Esc, Tab and Delete belong to the field.
bool counts(const Binding& b, bool text_focus) { return !text_focus || b.ctrl || b.alt || f_key(b.key); }

std::optional<std::string_view> match(const Binding& b, const Overrides& overrides, bool story, bool text_focus) {
    for (const CommandDef& r : TABLE) {
        if (r.via_clipboard || !r.note.empty()) continue;
        if (r.map_only && (story || text_focus)) continue;
        if (binding_of(r, overrides) == b) return r.id;
        if (!r.alt_key.empty() && Binding::parse(r.alt_key) == b) return r.id;
    }
    return std::nullopt;
}

Binding of_event(const gui_host::Queued& q, Key key) { return Binding{q.mods.ctrl, q.mods.shift, q.mods.alt, key}; }

}  // namespace

const std::array<CommandDef, 55> COMMANDS = TABLE;

const CommandDef* find(std::string_view id) {
    for (const CommandDef& r : COMMANDS)
        if (r.id == id) return &r;
    return nullptr;
}

const CommandDef& row(std::string_view id) {
    const CommandDef* r = find(id);
    if (!r) diag::panic("a studio command: no row \"" + std::string(id) + "\"");
    return *r;
}

std::optional<Binding> binding_of(const CommandDef& r, const Overrides& overrides) {
    if (const auto it = overrides.find(std::string(r.id)); it != overrides.end()) {
        if (it->second.empty()) return std::nullopt;
        // A text that does not read (a hand-edited file, an old "Ctrl+?")
        // leaves the default in force rather than unbinding the command.
        if (std::optional<Binding> b = Binding::parse(it->second)) return b;
    }
    return Binding::parse(r.key);
}

std::vector<Binding> mq_presses() {
    const std::set<uint16_t> now = frame_input::get_keys_pressed();
    const auto down = [](Key a, Key b) {
        return frame_input::is_key_down(uint16_t(a)) || frame_input::is_key_down(uint16_t(b));
    };
    std::vector<Binding> out;
    for (uint16_t k = uint16_t(Key::F1); k <= uint16_t(Key::F12); ++k)
        if (now.count(k))
            out.push_back(Binding{down(Key::LeftControl, Key::RightControl), down(Key::LeftShift, Key::RightShift),
                                  down(Key::LeftAlt, Key::RightAlt), Key(k)});
    return out;
}

std::vector<std::string_view> pressed(gui_host::Queue& queue, const Overrides& overrides, bool story_workspace,
                                      bool text_focus, const std::vector<Binding>& shell_presses) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < queue.events().size();) {
        const shell::KeyEvent* key = queue.fresh_key_down(i);
        if (!key || f_key(key->key)) {
            ++i;
            continue;
        }
        const Binding b = of_event(queue.events()[i], key->key);
        const std::optional<std::string_view> id =
            counts(b, text_focus) ? match(b, overrides, story_workspace, text_focus) : std::nullopt;
        if (!id) {
            ++i;
            continue;
        }
        out.push_back(*id);
        queue.take(i);
    }
    for (const Binding& b : shell_presses)
        if (counts(b, text_focus))
            if (const auto id = match(b, overrides, story_workspace, text_focus)) out.push_back(*id);
    return out;
}

std::vector<uint8_t> clipboard_codes(gui_host::Queue& queue, bool text_focus) {
    std::vector<uint8_t> out;
    if (text_focus) return out;
    for (size_t i = 0; i < queue.events().size();) {
        const gui_host::Queued& q = queue.events()[i];
        std::optional<uint8_t> code;
        if (const shell::KeyEvent* key = queue.fresh_key_down(i); key && q.mods.ctrl) {
            if (key->key == Key::C) code = 0;
            else if (key->key == Key::X) code = 1;
            else if (key->key == Key::V) code = q.mods.shift ? 3 : 2;
        } else if (std::holds_alternative<shell::TextEvent>(q.event) && q.mods.ctrl) {
            code = q.mods.shift ? 3 : 2;
        }
        if (!code) {
            ++i;
            continue;
        }
        out.push_back(*code);
        queue.take(i);
    }
    return out;
}

std::string tip(const CommandDef& r, const Overrides& overrides) {
    std::string out(i18n::tr(r.label));
    if (const auto b = binding_of(r, overrides)) out += " · " + b->text();
    if (!r.note.empty()) out += " — " + std::string(i18n::tr(r.note));
    return out;
}

Rebound rebind(Overrides& overrides, std::string_view id, const std::optional<Binding>& binding) {
    const CommandDef* r = find(id);
    if (!r) return {};
    if (r->via_clipboard) return {false, std::nullopt};
    const std::string key(id);
    const std::optional<Binding> fallback = Binding::parse(r->key);
    if (!binding) {
        if (fallback) overrides[key] = "";
        else overrides.erase(key);
        return {};
    }
    // With this table every pair of rows shares a scope, so any other row
    // holding the key blocks it.
    for (const CommandDef& other : COMMANDS) {
        if (other.id == id) continue;
        if (binding_of(other, overrides) == binding ||
            (!other.alt_key.empty() && Binding::parse(other.alt_key) == binding))
            return {false, other.id};
    }
    if (fallback == binding) overrides.erase(key);
    else overrides[key] = binding->text();
    return {};
}

Captured capture(gui_host::Queue& queue, const std::vector<Binding>& shell_presses) {
    for (size_t i = 0; i < queue.events().size(); ++i) {
        const shell::KeyEvent* key = queue.fresh_key_down(i);
        // A key without a name would be stored as "…+?", which reads back
        // as no key at all: such keys (modifiers among them) are passed over.
        if (!key || f_key(key->key) || !key_name(key->key)) continue;
        const Binding b = of_event(queue.events()[i], key->key);
        queue.take(i);
        if (b.key == Key::Escape && !b.ctrl && !b.shift && !b.alt) return {Captured::Cancelled, {}};
        return {Captured::Bound, b};
    }
    for (const Binding& b : shell_presses)
        if (key_name(b.key)) return {Captured::Bound, b};
    return {};
}

std::vector<PaletteRow> palette_rows(const Overrides& overrides) {
    std::vector<PaletteRow> out;
    out.reserve(COMMANDS.size());
    for (const CommandDef& r : COMMANDS) {
        PaletteRow p;
        p.label = std::string(i18n::tr(r.label));
        p.group = std::string(i18n::tr(r.map_only ? "Map workspace" : "Everywhere"));
        if (const auto b = binding_of(r, overrides)) p.key = b->text();
        p.words = {std::string(r.id), std::string(r.label), p.label};
        p.icon = r.icon;
        p.id = r.id;
        p.enabled = r.note.empty();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace ui::studio::commands

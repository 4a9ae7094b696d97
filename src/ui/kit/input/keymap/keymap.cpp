#include "ui/kit/input/keymap/keymap.hpp"

#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"

namespace ui::keymap {

namespace {
using shell::Key;
struct Row {
    std::string_view name;
    Key key;
};
constexpr std::array<Row, ACTIONS> ACTION_ROWS{{
    {"Wait1", Key::Num1},
    {"Wait4", Key::Num4},
    {"EndlessWait", Key::F4},
    {"EndEndlessWait", Key::F5},
    {"Minimap", Key::M},
    {"Journal", Key::J},
    {"SpellBook", Key::B},
    {"HeroArmy", Key::A},
    {"CentreHero", Key::Tab},
    {"Debug", Key::F3},
    {"Console", Key::GraveAccent},
    {"Help", Key::F1},
    {"Language", Key::F2},
    {"QuickSave", Key::F5},
    {"QuickLoad", Key::F9},
    {"LatestAutosave", Key::F10},
    {"Music", Key::N},
    {"Photo", Key::P},
}};

constexpr std::array<std::string_view, BINDABLE> KEY_NAMES{
    "A",        "B",     "C",           "D",          "E",           "F",
    "G",        "H",     "I",           "J",          "K",           "L",
    "M",        "N",     "O",           "P",          "Q",           "R",
    "S",        "T",     "U",           "V",          "W",           "X",
    "Y",        "Z",     "0",           "1",          "2",           "3",
    "4",        "5",     "6",           "7",          "8",           "9",
    "F1",       "F2",    "F3",          "F4",         "F5",          "F6",
    "F7",       "F8",    "F9",          "F10",        "F11",         "F12",
    "Tab",      "Space", "GraveAccent", "Minus",      "Equal",       "Comma",
    "Period",   "Slash", "Semicolon",   "Apostrophe", "LeftBracket", "RightBracket",
    "Backslash"};
constexpr std::array<Key, 13> NAMED_KEYS{
    Key::Tab,   Key::Space,     Key::GraveAccent, Key::Minus,       Key::Equal,        Key::Comma,    Key::Period,
    Key::Slash, Key::Semicolon, Key::Apostrophe,  Key::LeftBracket, Key::RightBracket, Key::Backslash};

constexpr Key key_at(int i) {
    if (i < 26) return Key(uint16_t(Key::A) + i);
    if (i < 36) return Key(uint16_t(Key::Num0) + i - 26);
    if (i < 48) return Key(uint16_t(Key::F1) + i - 36);
    return NAMED_KEYS[size_t(i - 48)];
}

bool shares_f5(Action a, Action other) {
    return (a == Action::EndEndlessWait && other == Action::QuickSave) ||
           (a == Action::QuickSave && other == Action::EndEndlessWait);
}
}  // namespace

std::string_view action_name(Action a) { return ACTION_ROWS[size_t(a)].name; }

std::optional<Action> action_by_name(std::string_view name) {
    for (int i = 0; i < ACTIONS; ++i)
        if (ACTION_ROWS[size_t(i)].name == name) return Action(i);
    return std::nullopt;
}

uint16_t default_key(Action a) { return uint16_t(ACTION_ROWS[size_t(a)].key); }

uint16_t bindable_key(int index) { return uint16_t(key_at(index)); }

std::optional<uint16_t> key_by_name(std::string_view name) {
    for (int i = 0; i < BINDABLE; ++i)
        if (KEY_NAMES[size_t(i)] == name) return uint16_t(key_at(i));
    return std::nullopt;
}

std::optional<std::string_view> key_name(uint16_t key) {
    for (int i = 0; i < BINDABLE; ++i)
        if (uint16_t(key_at(i)) == key) return KEY_NAMES[size_t(i)];
    return std::nullopt;
}

std::string display(uint16_t key) {
    if (key == uint16_t(Key::GraveAccent)) return "~";
    auto n = key_name(key);
    return n ? std::string(*n) : "?";
}

void assign(Bindings& b, Action a, uint16_t key) {
    const uint16_t old = b[a];
    b[a] = key;
    for (int i = 0; i < ACTIONS; ++i) {
        const Action other = Action(i);
        if (other == a || shares_f5(a, other)) continue;
        if (b[other] == key) {
            b[other] = old;
            return;
        }
    }
}

uint16_t key_for(Action a) {
    return BINDINGS.with_borrow([&](const Bindings& b) {
        auto it = b.find(a);
        return it != b.end() ? it->second : default_key(a);
    });
}

void reset_bindings() {
    BINDINGS.with_borrow_mut([](Bindings& b) {
        b.clear();
        for (int i = 0; i < ACTIONS; ++i) b[Action(i)] = default_key(Action(i));
    });
}

void apply_bindings(const std::vector<std::pair<std::string, std::string>>& pairs) {
    for (const auto& [action, key] : pairs) {
        const std::optional<Action> found = action_by_name(action);
        const std::optional<uint16_t> code = key_by_name(key);
        if (!found || !code) continue;
        BINDINGS.with_borrow_mut([&](Bindings& b) { b[*found] = *code; });
    }
}

void load_from(const std::vector<std::pair<std::string, std::string>>& pairs) {
    reset_bindings();
    apply_bindings(pairs);
}

bool take_new_key(std::vector<std::pair<std::string, std::string>>& keys) {
    uint8_t& listening = LISTENING.slot();
    if (listening >= NONE) return false;
    if (frame_input::is_key_pressed(uint16_t(Key::Escape)) || frame_input::is_mouse_button_pressed(0) ||
        frame_input::is_mouse_button_pressed(2)) {
        listening = NONE;
        return false;
    }
    const std::set<uint16_t> pressed = frame_input::get_keys_pressed();
    for (int i = 0; i < BINDABLE; ++i) {
        const uint16_t k = bindable_key(i);
        if (!pressed.count(k)) continue;
        const Action a = Action(listening);
        BINDINGS.with_borrow_mut([&](Bindings& b) { assign(b, a, k); });
        listening = NONE;
        keys = settings_keys();
        return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> settings_keys() {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < ACTIONS; ++i) {
        const Action a = Action(i);
        const uint16_t k = key_for(a);
        if (k == default_key(a)) continue;
        // Every bound key comes from the table, so it has a name.
        if (auto n = key_name(k)) out.emplace_back(std::string(action_name(a)), std::string(*n));
    }
    return out;
}

}  // namespace ui::keymap

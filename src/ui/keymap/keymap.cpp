#include "ui/keymap/keymap.hpp"

#include <array>

#include "ui/shell/keys.hpp"

namespace ui::keymap {

namespace {
using shell::Key;
struct Row {
    std::string_view name;
    Key key;
};
constexpr std::array<Row, ACTIONS> ACTION_ROWS{{
    {"Wait1", Key::Num1},          {"Wait4", Key::Num4},         {"EndlessWait", Key::F4},
    {"EndEndlessWait", Key::F5},   {"Minimap", Key::M},          {"Journal", Key::J},
    {"SpellBook", Key::B},         {"HeroArmy", Key::A},         {"CentreHero", Key::Tab},
    {"Debug", Key::F3},            {"Console", Key::GraveAccent}, {"Help", Key::F1},
    {"Language", Key::F2},         {"QuickSave", Key::F5},       {"QuickLoad", Key::F9},
    {"LatestAutosave", Key::F10},  {"Music", Key::N},            {"Photo", Key::P},
}};
constexpr std::array<Row, 13> NAMED{{
    {"Tab", Key::Tab},
    {"Space", Key::Space},
    {"GraveAccent", Key::GraveAccent},
    {"Minus", Key::Minus},
    {"Equal", Key::Equal},
    {"Comma", Key::Comma},
    {"Period", Key::Period},
    {"Slash", Key::Slash},
    {"Semicolon", Key::Semicolon},
    {"Apostrophe", Key::Apostrophe},
    {"LeftBracket", Key::LeftBracket},
    {"RightBracket", Key::RightBracket},
    {"Backslash", Key::Backslash},
}};
}  // namespace

std::string_view action_name(Action a) { return ACTION_ROWS[size_t(a)].name; }
uint16_t default_key(Action a) { return uint16_t(ACTION_ROWS[size_t(a)].key); }

std::optional<uint16_t> key_by_name(std::string_view name) {
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return uint16_t(name[0]);
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (name[1] != '0' && n >= 1 && n <= 12) return uint16_t(uint16_t(Key::F1) + n - 1);
        return std::nullopt;
    }
    for (const Row& r : NAMED)
        if (r.name == name) return uint16_t(r.key);
    return std::nullopt;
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
        std::optional<Action> found;
        for (int i = 0; i < ACTIONS && !found; ++i)
            if (ACTION_ROWS[size_t(i)].name == action) found = Action(i);
        const std::optional<uint16_t> code = key_by_name(key);
        if (!found || !code) continue;
        BINDINGS.with_borrow_mut([&](Bindings& b) { b[*found] = *code; });
    }
}

}  // namespace ui::keymap

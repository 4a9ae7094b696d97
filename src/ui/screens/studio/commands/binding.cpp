#include "ui/screens/studio/commands/binding.hpp"

namespace ui::studio::commands {

namespace {

using shell::Key;

constexpr std::array<KeyName, 72> make_names() {
    std::array<KeyName, 72> out{};
    size_t n = 0;
    constexpr std::string_view LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", DIGITS = "0123456789";
    for (size_t i = 0; i < LETTERS.size(); ++i) out[n++] = {LETTERS.substr(i, 1), Key(uint16_t('A' + i))};
    for (size_t i = 0; i < DIGITS.size(); ++i) out[n++] = {DIGITS.substr(i, 1), Key(uint16_t('0' + i))};
    constexpr std::string_view F[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (size_t i = 0; i < 12; ++i) out[n++] = {F[i], Key(uint16_t(uint16_t(Key::F1) + i))};
    const KeyName named[] = {{"Tab", Key::Tab},
                             {"Esc", Key::Escape},
                             {"Enter", Key::Enter},
                             {"Space", Key::Space},
                             {"Backspace", Key::Backspace},
                             {"Delete", Key::Delete},
                             {"Insert", Key::Insert},
                             {"Home", Key::Home},
                             {"End", Key::End},
                             {"PageUp", Key::PageUp},
                             {"PageDown", Key::PageDown},
                             {"Up", Key::Up},
                             {"Down", Key::Down},
                             {"Left", Key::Left},
                             {"Right", Key::Right},
                             {"[", Key::LeftBracket},
                             {"]", Key::RightBracket},
                             {",", Key::Comma},
                             {".", Key::Period},
                             {"-", Key::Minus},
                             {"=", Key::Equal},
                             {";", Key::Semicolon},
                             {"\\", Key::Backslash},
                             {"`", Key::GraveAccent}};
    for (const KeyName& k : named) out[n++] = k;
    return out;
}

}  // namespace

const std::array<KeyName, 72> KEY_NAMES = make_names();

std::optional<std::string_view> key_name(shell::Key key) {
    for (const KeyName& k : KEY_NAMES)
        if (k.key == key) return k.name;
    return std::nullopt;
}

std::optional<Binding> Binding::parse(std::string_view text) {
    Binding b;
    for (;;) {
        const size_t plus = text.find('+');
        if (plus == std::string_view::npos) break;
        const std::string_view piece = text.substr(0, plus);
        if (piece == "Ctrl") b.ctrl = true;
        else if (piece == "Alt") b.alt = true;
        else if (piece == "Shift") b.shift = true;
        else return std::nullopt;
        text.remove_prefix(plus + 1);
    }
    for (const KeyName& k : KEY_NAMES)
        if (k.name == text) {
            b.key = k.key;
            return b;
        }
    return std::nullopt;
}

std::string Binding::text() const {
    std::string out;
    if (ctrl) out += "Ctrl+";
    if (alt) out += "Alt+";
    if (shift) out += "Shift+";
    const std::optional<std::string_view> name = key_name(key);
    out += name ? *name : "?";
    return out;
}

}  // namespace ui::studio::commands

// The rebindable keys: eighteen actions, each bound to one key. The bindings
// start at the defaults, are loaded from the settings' `keys` at start and
// when synced settings arrive, and are changed one action at a time by the
// key settings (assign); screens ask key_for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/local/local.hpp"

namespace ui::keymap {

enum class Action : uint8_t {
    Wait1,
    Wait4,
    EndlessWait,
    EndEndlessWait,
    Minimap,
    Journal,
    SpellBook,
    HeroArmy,
    CentreHero,
    Debug,
    Console,
    Help,
    Language,
    QuickSave,
    QuickLoad,
    LatestAutosave,
    Music,
    Photo,
};
inline constexpr int ACTIONS = 18;

std::string_view action_name(Action a);
std::optional<Action> action_by_name(std::string_view name);
uint16_t default_key(Action a);

// The 61 bindable keys in table order: "A" to "Z", "0" to "9", "F1" to
// "F12", then the named keys.
inline constexpr int BINDABLE = 61;
uint16_t bindable_key(int index);
// The window shell's key of a settings key name ("A", "F1", "GraveAccent").
std::optional<uint16_t> key_by_name(std::string_view name);
// The settings name of a bindable key; none for any other key.
std::optional<std::string_view> key_name(uint16_t key);
// What the key settings show: the name, "~" for the grave accent, "?" for a
// key outside the table.
std::string display(uint16_t key);

using Bindings = std::unordered_map<Action, uint16_t>;
inline constinit local::Local<local::Cell<Bindings>> BINDINGS{[] {
    Bindings b;
    for (int i = 0; i < ACTIONS; ++i) b[Action(i)] = default_key(Action(i));
    return local::Cell<Bindings>(std::move(b));
}};
// The action whose new key the key settings wait for; none is NONE.
inline constexpr uint8_t NONE = ACTIONS;
inline constinit local::Local<uint8_t> LISTENING{[] { return NONE; }};

// Binds the action to the key; an action already on that key moves to the
// action's old key (EndEndlessWait and QuickSave may share one).
void assign(Bindings& b, Action a, uint16_t key);

uint16_t key_for(Action a);
void reset_bindings();
// Binds each (action name, key name) pair; unknown names are skipped and no
// clash is checked.
void apply_bindings(const std::vector<std::pair<std::string, std::string>>& pairs);
// Resets, then applies the settings' pairs.
void load_from(const std::vector<std::pair<std::string, std::string>>& pairs);
// The key settings' step while LISTENING names an action: Esc or a click
// cancels; otherwise the first bindable key pressed this frame is assigned
// and `keys` rebuilt. Keys outside the table (Esc, Enter, arrows,
// modifiers) cannot be bound. True when the bindings changed.
bool take_new_key(std::vector<std::pair<std::string, std::string>>& keys);
// The settings' form of the bindings: one pair for each action off its
// default key, in action order.
std::vector<std::pair<std::string, std::string>> settings_keys();

}  // namespace ui::keymap

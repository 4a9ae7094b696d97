// The rebindable keys: eighteen actions, each bound to one key. The App fills
// the bindings from the player's settings; screens ask key_for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "local/local.hpp"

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
uint16_t default_key(Action a);
// The window shell's key of a settings key name ("A", "F1", "GraveAccent").
std::optional<uint16_t> key_by_name(std::string_view name);

using Bindings = std::unordered_map<Action, uint16_t>;
inline constinit local::Local<local::Cell<Bindings>> BINDINGS{[] {
    Bindings b;
    for (int i = 0; i < ACTIONS; ++i) b[Action(i)] = default_key(Action(i));
    return local::Cell<Bindings>(std::move(b));
}};

uint16_t key_for(Action a);
void reset_bindings();
// Binds each (action name, key name) pair; unknown names are skipped.
void apply_bindings(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace ui::keymap

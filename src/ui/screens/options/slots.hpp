// The options window's per-frame state: the page, its scroll, the help
// texts, the copy of the record taken when the window opened, and the key
// assignment's sub-state with its hand-over to the key help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/screens/options/rows.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::main_menu {

inline constinit local::Local<std::optional<Group>> GROUP{[] { return std::optional<Group>(); }};
inline constinit local::Local<float> ADV_SCROLL{[] { return 0.0f; }};
inline constinit local::Local<float> ADV_BOTTOM{[] { return 0.0f; }};
inline constinit local::Local<std::optional<shell::Rect>> ADV_VIEW{[] { return std::optional<shell::Rect>(); }};
inline constinit local::Local<float> TAB_SCROLL{[] { return 0.0f; }};
inline constinit local::Local<std::optional<std::string>> HELP_HOVER{[] { return std::optional<std::string>(); }};
inline constinit local::Local<std::optional<std::string>> HELP_PINNED{[] { return std::optional<std::string>(); }};
inline constinit local::Local<std::vector<shell::Rect>> HELP_SPOTS{[] { return std::vector<shell::Rect>(); }};
inline constinit local::Local<local::Cell<std::optional<settings::Settings>>> OPENED_WITH{
    [] { return local::Cell<std::optional<settings::Settings>>(); }};
// The language when the window opened (its data prefix), which lives
// beside the settings record and goes back with it on Cancel.
inline constinit local::Local<std::optional<std::optional<std::string>>> OPENED_LANGUAGE{
    [] { return std::optional<std::optional<std::string>>(); }};
inline constinit local::Local<std::optional<float>> CHECK_LABEL{[] { return std::optional<float>(); }};

inline constinit local::Local<bool> KEYS_OPEN{[] { return false; }};
inline constinit local::Local<bool> KEYS_FROM_HELP{[] { return false; }};
inline constinit local::Local<bool> BACK_TO_HELP{[] { return false; }};
inline constinit local::Local<float> KEYS_SCROLL{[] { return 0.0f; }};
// Set by the key help when the player asks to change the keys.
inline constinit local::Local<bool> KEYS_ASKED{[] { return false; }};

// Where this frame drew the window's controls (tests and the staging aim
// their clicks by it).
struct Drawn {
    std::vector<shell::Rect> tabs;
    shell::Rect apply, cancel, pane;
    std::vector<shell::Rect> key_buttons;
    shell::Rect defaults, ok;
};
inline constinit local::Local<Drawn> DRAWN{[] { return Drawn(); }};

// Whether the window is open (its snapshot is held).
bool options_open();

}  // namespace ui::main_menu

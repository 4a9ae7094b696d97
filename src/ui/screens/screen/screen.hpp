// The screen the App shows: one of 24 alternatives, each holding what its
// screen keeps between frames. A screen step answers with an optional Screen
// (the screen to switch to); the App's switch at the end of the frame is the
// one place that makes it current (see app/switch.cpp).
//
// Adding a screen's real state: replace its struct here (keeping the name and
// the position in the variant, which the play log, the crash report and the
// help contexts number by) and its branch in app/dispatch.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "ui/screens/items_view/states.hpp"

namespace ui {

struct Screen;

namespace summary {
struct Page;
}
namespace hub_view {
struct HubView;
}
namespace battle_view {
struct BattleView;
}
namespace watch {
class WatchView;
}
namespace building_view {
struct BuildingView;
}
namespace saves {
struct LoadView;
struct SaveView;
}  // namespace saves

namespace screen {

struct MainMenu {};
// When it opened, seconds of ui::clock::now.
struct Authors {
    double opened = 0;
};
struct Options {};
struct ScenarioSelect {};
struct TutorialOffer {};
// The index of the chosen scenario in the App's list; none for the demo.
struct ClassSelect {
    std::optional<size_t> scenario;
};
struct WorldMap {};
// The building window's state (made on its first frame when none) and the
// tab it opened on (rules::town's numbering).
struct Building {
    std::shared_ptr<building_view::BuildingView> view;
    uint8_t tab = 0;
};
// The army sheet: the picked and opened units, the pack's first row, and
// the town window to reopen as it was when it closes.
struct Army {
    items_view::ArmySelection selection;
    uint64_t pack_scroll = 0;
    std::shared_ptr<building_view::BuildingView> back;
};
// The battle screen's state (shared: a Screen is copied by value).
struct Battle {
    std::shared_ptr<battle_view::BattleView> view;
};
// The hero window's tab, selection and scroll positions.
struct Hero {
    items_view::HeroWindowState state;
};
// The spell book: the book index of the last spell clicked, the page (from
// 0) and the filter (0 all, 1 on the own army, 2 enemy spells).
struct SpellBook {
    uint64_t selected = 0;
    uint64_t page = 0;
    uint8_t filter = 0;
};
// The map's exit window, with its restart question's flag.
struct Menu {
    bool restart_ask = false;
};
struct Settings {};
// The save screen's state, made when the screen first draws.
struct Save {
    std::shared_ptr<saves::SaveView> view;
};
// The load view's opening flag (1 from the title screen) and its state,
// made when the screen first draws.
struct Load {
    uint8_t from = 1;
    std::shared_ptr<saves::LoadView> view;
};
struct Victory {};
// What follows the summary page (2 a victory, 3 a defeat, 0 neither) and
// whether it returns to the hero window.
struct Summary {
    uint8_t follows = 0;
    bool to_hero = false;
    std::shared_ptr<const summary::Page> page;  // none: the page's totals are not known
    items_view::HeroWindowState hero{};         // as the hero window was left
};
// The replay view; it keeps the screen to return to when watching ends.
struct Watch {
    std::shared_ptr<watch::WatchView> view;
};
struct Editor {};
struct Studio {};
struct CustomBattleSetup {};
// The round's battle screen; the setup lives in the App.
struct CustomBattle {
    std::shared_ptr<battle_view::BattleView> view;
};
// The hub view, opened on its mods tab or not; its state once drawn.
struct Hub {
    bool mods = false;
    std::shared_ptr<hub_view::HubView> view;
};

}  // namespace screen

using ScreenAlt =
    std::variant<screen::MainMenu, screen::Authors, screen::Options, screen::ScenarioSelect, screen::TutorialOffer,
                 screen::ClassSelect, screen::WorldMap, screen::Building, screen::Army, screen::Battle, screen::Hero,
                 screen::SpellBook, screen::Menu, screen::Settings, screen::Save, screen::Load, screen::Victory,
                 screen::Summary, screen::Watch, screen::Editor, screen::Studio, screen::CustomBattleSetup,
                 screen::CustomBattle, screen::Hub>;

inline constexpr size_t SCREENS = std::variant_size_v<ScreenAlt>;

struct Screen {
    ScreenAlt alt;

    Screen() = default;
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Screen> && std::is_constructible_v<ScreenAlt, T>) Screen(T&& s)
        : alt(std::forward<T>(s)) {}

    // The alternative's number, 0 (main menu) to 23 (hub).
    size_t index() const { return alt.index(); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(alt);
    }
    template <class T>
    T* get() {
        return std::get_if<T>(&alt);
    }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&alt);
    }
};

// What a screen step or handler answers: none keeps the current screen.
using ScreenResult = std::optional<Screen>;

// The screens' names in the play log ("SCREEN " lines), the crash report,
// the frame probe and the slow-frame log, by alternative.
inline constexpr std::array<std::string_view, SCREENS> SCREEN_NAMES = {"main menu",      "authors",
                                                                       "options",        "scenario select",
                                                                       "tutorial offer", "class select",
                                                                       "world map",      "building",
                                                                       "army",           "battle",
                                                                       "hero",           "spell book",
                                                                       "menu",           "settings",
                                                                       "save",           "load",
                                                                       "victory",        "summary",
                                                                       "watch",          "editor",
                                                                       "studio",         "custom battle setup",
                                                                       "custom battle",  "hub"};

inline std::string_view screen_name(const Screen& s) { return SCREEN_NAMES[s.index()]; }

// Whether drawing the screen needs a game in play (without one the step
// yields the main menu).
bool needs_game(const Screen& s);

// The help context of a screen for the key help and the global keys: 0 the
// title screens and the hub, 1 class select, 2 world map, 3 building, 4 army,
// 5 the battles, 6 hero, 7 spell book, 8 menu and settings, 9 save, 10 load,
// 11 victory, 12 the tools, 13 custom battle setup, 14 watch; the summary 6
// when it returns to the hero window, else 11.
uint8_t help_context(const Screen& s);

}  // namespace ui

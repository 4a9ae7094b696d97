// The hero window: the hero's card and pack, the item under the pointer,
// the gold and mana with the day's income and upkeep, and the five-tab
// diary; on a phone the whole window is the diary.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "core/local/local.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/screens/items_view/states.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui::assets {
class Assets;
}

namespace ui::items_view {

// The resource rows' figures: "0", "+ n" and "- n".
std::string income_text(int32_t income);
std::string upkeep_text(int32_t upkeep);
// The tab labels' shared size: shrunk to fit the widest, never below 0.6.
float tab_label_size(float size, float widest, float room);

// Where the last frame put things, for the tests and the scripted runs.
struct HeroLayout {
    shell::Rect window;
    std::array<shell::Rect, 5> tabs{};
    shell::Rect close, list;
    bool phone = false;
    std::optional<shell::Rect> watch;  // the phone's "Watch the record"
};
inline constinit local::Local<HeroLayout> HERO_LAYOUT{[] { return HeroLayout(); }};

// A record that cannot be watched is said through `dialogs`.
ScreenResult hero_window(rules::playthrough::Game& game, const assets::Assets& assets, HeroWindowState& st,
                         std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs);

}  // namespace ui::items_view

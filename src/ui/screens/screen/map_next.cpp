#include "ui/screens/screen/map_next.hpp"

#include "ui/screens/building_view/view.hpp"

namespace ui {

ScreenResult map_screen(const world_view::MapResult& next) {
    using world_view::NextKind;
    if (!next) return std::nullopt;
    switch (next->kind) {
        case NextKind::LeaveGame: return Screen(screen::Menu{});
        case NextKind::Options: return Screen(screen::Settings{});
        case NextKind::Save: return Screen(screen::Save{});
        case NextKind::Load: return Screen(screen::Load{0, {}});
        case NextKind::Hero: return Screen(screen::Hero{});
        case NextKind::Army: return Screen(screen::Army{});
        case NextKind::SpellBook: return Screen(screen::SpellBook{});
        case NextKind::WorldMap: return Screen(screen::WorldMap{});
        case NextKind::Building: {
            auto view = std::make_shared<building_view::BuildingView>();
            view->tab = next->tab;
            view->gold_given = next->gold_given;
            view->mana_given = next->mana_given;
            view->tribute_taken = next->tribute_taken;
            return Screen(screen::Building{std::move(view), next->tab});
        }
    }
    return std::nullopt;
}

}  // namespace ui

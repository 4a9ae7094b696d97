#include "ui/world_view/backdrop.hpp"

#include "ui/chrome/draw.hpp"
#include "ui/shell/shell.hpp"
#include "ui/widgets/state.hpp"

namespace ui::world_view {

void battle_backdrop(const rules::game::Game&, const assets::Assets&, BackdropCache& cache) {
    cache.key = 0;
    // Cleared rather than filled: cheaper on a software rasteriser.
    if (shell::Shell* sh = shell::active()) {
        sh->gpu().clear({0.09f, 0.085f, 0.07f, 1});
        return;
    }
    const shell::Size s = widgets::screen_size();
    chrome::fill({0, 0, float(s.w), float(s.h)}, {0.09f, 0.085f, 0.07f, 1});
}

}  // namespace ui::world_view

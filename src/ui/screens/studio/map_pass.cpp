// The studio's own drawing of the shown map under the toolkit's output.
#include "ui/screens/studio/screen.hpp"

namespace ui::studio {

// Stand-in for ui::studio: the map drawing pass draws nothing until the Map tab lays out a canvas to draw in.
void StudioScreen::draw_map(const Given&) {
    if (!canvas.canvas_shown && !canvas.minimap_shown) return;
}

}  // namespace ui::studio

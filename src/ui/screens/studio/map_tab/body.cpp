// The Minimap tab's body as far as the map drawing needs it: the minimap's
// rectangle.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/clock/clock.hpp"
#include "ui/kit/gui_host/items.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

void Viewer::minimap(const ::studio::map::Built& built) {
    const auto& h = built.compiled.scenario.header;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    if (h.width == 0 || h.height == 0 || avail.x < 1 || avail.y < 1) return;
    // The map's own proportions (cells 32 by 22), as large as the tab allows.
    const float aspect = float(h.width) * canvas::CELL_W / (float(h.height) * canvas::CELL_H);
    float w = avail.x, hh = avail.x / aspect;
    if (hh > avail.y) hh = avail.y, w = avail.y * aspect;
    ImGui::Dummy(ImVec2(w, hh));
    canvas.minimap_shown = true;
    canvas.minimap_x = at.x, canvas.minimap_y = at.y, canvas.minimap_w = w, canvas.minimap_h = hh;
}

}  // namespace ui::studio
